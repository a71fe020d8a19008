#pragma once

#include <exception>
#include <string>

#include <QString>

// Base of the exceptions that model code throws for failures a caller is expected to catch
// (damaged files, refused records, user cancellation).
class CException : public std::exception
{
public:
    CException() = default;
    explicit CException(QString strMessage)
        : m_strMessage(std::move(strMessage))
        , m_utf8(m_strMessage.toStdString())
    {
    }
    const char* what() const noexcept override { return m_utf8.c_str(); }
    // Text suitable for showing to the user; may be empty for exceptions already reported.
    const QString& GetErrorMessage() const { return m_strMessage; }

protected:
    void SetMessage(const QString& str)
    {
        m_strMessage = str;
        m_utf8 = str.toStdString();
    }

private:
    QString m_strMessage;
    std::string m_utf8;
};

// Failures of the archive: the causes of the MFC archive exception.
class CArchiveException : public CException
{
public:
    enum Cause
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull,
        tooDeep // objects nested deeper than an archive reads (CArchive::nMaxObjectDepth)
    };

    explicit CArchiveException(Cause cause, const QString& strDetail = {});
    Cause m_cause;
};

// File open, read or write failures.
class CFileException : public CException
{
public:
    enum Cause
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        accessDenied,
        diskFull,
        endOfFile
    };

    CFileException(Cause cause, const QString& strFileName, const QString& strDetail = {});
    Cause m_cause;
    QString m_strFileName;
};

// Thrown after the user has already been told what went wrong (or chose to stop): callers end the
// operation without a further message.
class CUserException : public CException
{
public:
    CUserException() = default;
};

// Allocation failure reported by model code (for example a huge size read from a file).
class CMemoryException : public CException
{
public:
    CMemoryException()
        : CException(QStringLiteral("Out of memory"))
    {
    }
};

// A bad index or argument handed to a container or table (MFC's invalid-argument exception): a fault
// of the calling code, never of input data, but thrown rather than aborting.
class CInvalidArgException : public CException
{
public:
    CInvalidArgException()
        : CException(QStringLiteral("Invalid argument"))
    {
    }
};
