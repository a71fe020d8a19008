#include "foundation/StdioFileEx.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "foundation/Archive.h"

namespace
{
constexpr size_t kReadAhead = 4096;

void StripLineEnding(QString& str)
{
    if (str.size() >= 2 && (str.endsWith(QLatin1String("\r\n")) || str.endsWith(QLatin1String("\n\r"))))
    {
        str.chop(2);
    }
    else if (str.endsWith(u'\r') || str.endsWith(u'\n'))
    {
        str.chop(1);
    }
}

// Text-mode output: every LF becomes CR LF.
QByteArray ToTextMode(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes)
    {
        if (c == '\n')
        {
            out += '\r';
        }
        out += c;
    }
    return out;
}
} // namespace

CStdioFileEx::~CStdioFileEx()
{
    DropReadBuffer();
}

bool CStdioFileEx::Open(const QString& strPath, unsigned nOpenFlags, int* pCause)
{
    DetectEncoding(strPath, nOpenFlags);
    m_bTextMode = (nOpenFlags & typeBinary) == 0;
    DropReadBuffer();
    return CFile::Open(strPath, nOpenFlags & ~(typeText | typeBinary), pCause);
}

void CStdioFileEx::Close()
{
    DropReadBuffer();
    CFile::Close();
}

void CStdioFileEx::DetectEncoding(const QString& strPath, unsigned& nOpenFlags)
{
    if (nOpenFlags & (modeCreate | modeWrite))
    {
        return;
    }
    m_nEncoding = ENCODING_ANSI;
    QFile file(strPath);
    if (file.open(QIODevice::ReadOnly))
    {
        const QByteArray mark = file.read(3);
        const auto byte = [&](int i) { return i < mark.size() ? static_cast<uint8_t>(mark[i]) : -1; };
        if (byte(0) == 0xFF && byte(1) == 0xFE)
        {
            m_nEncoding = ENCODING_UTF16LE;
        }
        else if (byte(0) == 0xFE && byte(1) == 0xFF)
        {
            m_nEncoding = ENCODING_UTF16BE;
        }
        else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        {
            m_nEncoding = ENCODING_UTF8;
        }
    }
    const bool bBinary = m_nEncoding == ENCODING_UTF16LE || m_nEncoding == ENCODING_UTF16BE;
    nOpenFlags = (nOpenFlags & ~(typeText | typeBinary)) | (bBinary ? typeBinary : typeText);
}

// ---- Reading ----

void CStdioFileEx::DropReadBuffer()
{
    if (m_nBufferPos < m_aBuffer.size() && IsOpen())
    {
        // Hands the bytes read ahead back to the file.
        CFile::Seek(-static_cast<int64_t>(m_aBuffer.size() - m_nBufferPos), current);
    }
    m_aBuffer.clear();
    m_nBufferPos = 0;
}

int CStdioFileEx::ReadByte()
{
    if (m_nBufferPos == m_aBuffer.size())
    {
        m_aBuffer.resize(kReadAhead);
        m_aBuffer.resize(static_cast<size_t>(CFile::Read(m_aBuffer.data(), kReadAhead)));
        m_nBufferPos = 0;
        if (m_aBuffer.empty())
        {
            return -1;
        }
    }
    return m_aBuffer[m_nBufferPos++];
}

bool CStdioFileEx::ReadUnit(uint16_t& nUnit)
{
    const int b0 = ReadByte();
    const int b1 = b0 < 0 ? -1 : ReadByte();
    if (b1 < 0)
    {
        return false; // a lone last byte is no character
    }
    nUnit = m_nEncoding == ENCODING_UTF16BE ? uint16_t(b0 << 8 | b1) : uint16_t(b1 << 8 | b0);
    return true;
}

uint64_t CStdioFileEx::GetPosition() const
{
    return CFile::GetPosition() - (m_aBuffer.size() - m_nBufferPos);
}

uint64_t CStdioFileEx::Seek(int64_t lOff, SeekPosition from)
{
    DropReadBuffer();
    return CFile::Seek(lOff, from);
}

bool CStdioFileEx::ReadString(QString& str)
{
    if (GetPosition() == 0 && m_nEncoding != ENCODING_ANSI)
    {
        Seek(m_nEncoding == ENCODING_UTF8 ? 3 : 2, begin);
    }
    if (m_nEncoding == ENCODING_UTF16LE || m_nEncoding == ENCODING_UTF16BE)
    {
        // Lines end at the character LF in either byte order.
        QString strLine;
        uint16_t nUnit = 0;
        while (ReadUnit(nUnit))
        {
            strLine += QChar(nUnit);
            if (nUnit == u'\n')
            {
                break;
            }
        }
        if (strLine.isEmpty())
        {
            return false;
        }
        StripLineEnding(strLine);
        str = strLine;
        return true;
    }
    QByteArray line;
    int c;
    while ((c = ReadByte()) >= 0)
    {
        if (m_bTextMode && c == '\r')
        {
            const int next = ReadByte();
            if (next == '\n')
            {
                c = '\n'; // text mode: CR LF reads as LF
            }
            else if (next >= 0)
            {
                --m_nBufferPos;
            }
        }
        line += static_cast<char>(c);
        if (c == '\n')
        {
            break;
        }
    }
    if (line.isEmpty())
    {
        return false;
    }
    QString strLine = m_nEncoding == ENCODING_UTF8 ? QString::fromUtf8(line)
                                                   : DecodeWindows1252(line.constData(), size_t(line.size()));
    StripLineEnding(strLine);
    str = strLine;
    return true;
}

// ---- Writing ----

void CStdioFileEx::WriteString(const QString& str)
{
    DropReadBuffer();
    if (CFile::GetPosition() == 0)
    {
        static const uint8_t kMarks[4][3] = {{0, 0, 0}, {0xEF, 0xBB, 0xBF}, {0xFF, 0xFE, 0}, {0xFE, 0xFF, 0}};
        static const int kMarkLength[4] = {0, 3, 2, 2};
        const int n = (m_nEncoding >= 0 && m_nEncoding < 4) ? m_nEncoding : 0;
        CFile::Write(kMarks[n], kMarkLength[n]);
    }
    QByteArray bytes;
    switch (m_nEncoding)
    {
    case ENCODING_UTF16LE:
    case ENCODING_UTF16BE:
        bytes.reserve(str.size() * 2);
        for (QChar c : str)
        {
            const char lo = static_cast<char>(c.unicode() & 0xFF);
            const char hi = static_cast<char>(c.unicode() >> 8);
            bytes += m_nEncoding == ENCODING_UTF16LE ? lo : hi;
            bytes += m_nEncoding == ENCODING_UTF16LE ? hi : lo;
        }
        break;
    case ENCODING_UTF8:
        bytes = str.toUtf8();
        break;
    default:
    {
        QStringEncoder encoder("windows-1252");
        bytes = encoder.isValid() ? QByteArray(encoder.encode(str)) : str.toLatin1();
        break;
    }
    }
    if (m_bTextMode && m_nEncoding != ENCODING_UTF16LE && m_nEncoding != ENCODING_UTF16BE)
    {
        bytes = ToTextMode(bytes);
    }
    CFile::Write(bytes.constData(), static_cast<uint64_t>(bytes.size()));
}
