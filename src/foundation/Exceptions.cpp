#include "Exceptions.h"

namespace
{
QString ArchiveCauseText(CArchiveException::Cause cause)
{
    switch (cause)
    {
    case CArchiveException::none:
        return QStringLiteral("No error");
    case CArchiveException::genericException:
        return QStringLiteral("Unexpected error reading the file");
    case CArchiveException::readOnly:
        return QStringLiteral("Tried to write into an archive opened for loading");
    case CArchiveException::endOfFile:
        return QStringLiteral("Unexpected end of file");
    case CArchiveException::writeOnly:
        return QStringLiteral("Tried to read from an archive opened for storing");
    case CArchiveException::badIndex:
        return QStringLiteral("Invalid object reference in the file");
    case CArchiveException::badClass:
        return QStringLiteral("Unknown or unexpected object class in the file");
    case CArchiveException::badSchema:
        return QStringLiteral("Unsupported object version in the file");
    case CArchiveException::bufferFull:
        return QStringLiteral("Archive buffer full");
    case CArchiveException::tooDeep:
        return QStringLiteral("Objects nested too deeply in the file");
    }
    return QStringLiteral("Archive error");
}

QString FileCauseText(CFileException::Cause cause)
{
    switch (cause)
    {
    case CFileException::none:
        return QStringLiteral("No error");
    case CFileException::fileNotFound:
        return QStringLiteral("File not found");
    case CFileException::badPath:
        return QStringLiteral("Invalid path");
    case CFileException::accessDenied:
        return QStringLiteral("Access denied");
    case CFileException::diskFull:
        return QStringLiteral("Disk full");
    case CFileException::endOfFile:
        return QStringLiteral("Unexpected end of file");
    case CFileException::genericException:
        break;
    }
    return QStringLiteral("File error");
}
} // namespace

CArchiveException::CArchiveException(Cause cause, const QString& strDetail)
    : m_cause(cause)
{
    SetMessage(strDetail.isEmpty() ? ArchiveCauseText(cause)
                                   : ArchiveCauseText(cause) + QStringLiteral(": ") + strDetail);
}

CFileException::CFileException(Cause cause, const QString& strFileName, const QString& strDetail)
    : m_cause(cause)
    , m_strFileName(strFileName)
{
    QString text = FileCauseText(cause);
    if (!strFileName.isEmpty())
    {
        text += QStringLiteral(": \"") + strFileName + QStringLiteral("\"");
    }
    if (!strDetail.isEmpty())
    {
        text += QStringLiteral(" (") + strDetail + QStringLiteral(")");
    }
    SetMessage(text);
}
