#include "foundation/StdioFileEx.h"

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
class StdioFileExTest : public ::testing::Test
{
protected:
    QString WriteFile(const Bytes& bytes)
    {
        const QString strPath = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_nFiles));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return strPath;
    }
    Bytes ReadFile(const QString& strPath)
    {
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        return Bytes(data.begin(), data.end());
    }
    std::vector<QString> ReadLines(const QString& strPath, int* pEncoding = nullptr)
    {
        CStdioFileEx file;
        EXPECT_TRUE(file.Open(strPath, CFile::modeRead));
        if (pEncoding)
        {
            *pEncoding = file.m_nEncoding;
        }
        std::vector<QString> lines;
        QString str;
        while (file.ReadString(str))
        {
            lines.push_back(str);
        }
        return lines;
    }

    QTemporaryDir m_dir;
    int m_nFiles = 0;
};
} // namespace

TEST_F(StdioFileExTest, DetectsTheEncodingFromTheMark)
{
    const struct
    {
        const char* name;
        const char* bytes;
        int nEncoding;
        std::vector<QString> lines;
    } cases[] = {
        {"UTF-16 big-endian",
         "FEFF 0041 000D 000A 00E9 0416",
         CStdioFileEx::ENCODING_UTF16BE,
         {"A", "\u00e9\u0416"}},
        {"UTF-16 little-endian", "FFFE 4100 0A00 4200", CStdioFileEx::ENCODING_UTF16LE, {"A", "B"}},
        {"UTF-8", "EFBBBF C3A9 0D0A 78", CStdioFileEx::ENCODING_UTF8, {"\u00e9", "x"}},
        {"no mark: ANSI", "C3A9 0A 80", CStdioFileEx::ENCODING_ANSI, {"\u00c3\u00a9", "\u20ac"}},
        {"short file", "FF", CStdioFileEx::ENCODING_ANSI, {"\u00ff"}},
        {"LF CR ending", "FFFE 4100 0A00 0D00", CStdioFileEx::ENCODING_UTF16LE, {"A", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int nEncoding = -1;
        EXPECT_EQ(c.lines, ReadLines(WriteFile(Hex(c.bytes)), &nEncoding));
        EXPECT_EQ(c.nEncoding, nEncoding);
    }
}

TEST_F(StdioFileExTest, DetectionChoosesTheStreamType)
{
    CStdioFileEx file;
    unsigned nFlags = CFile::modeRead | CStdioFileEx::typeText;
    file.DetectEncoding(WriteFile(Hex("FEFF 0041")), nFlags);
    EXPECT_EQ(CStdioFileEx::ENCODING_UTF16BE, file.m_nEncoding);
    EXPECT_EQ(CFile::modeRead | CStdioFileEx::typeBinary, nFlags);
    file.DetectEncoding(WriteFile(Hex("EFBB 41")), nFlags);
    EXPECT_EQ(CStdioFileEx::ENCODING_ANSI, file.m_nEncoding);
    EXPECT_EQ(CFile::modeRead | CStdioFileEx::typeText, nFlags);
    file.m_nEncoding = CStdioFileEx::ENCODING_UTF8;
    unsigned nWrite = CFile::modeWrite;
    file.DetectEncoding(WriteFile(Hex("FFFE")), nWrite); // writing: nothing detected
    EXPECT_EQ(CStdioFileEx::ENCODING_UTF8, file.m_nEncoding);
    EXPECT_EQ(unsigned(CFile::modeWrite), nWrite);
}

TEST_F(StdioFileExTest, WritesTheMarkOnceAndTextModeLineEnds)
{
    const struct
    {
        int nEncoding;
        unsigned nType;
        const char* expected;
    } cases[] = {
        {CStdioFileEx::ENCODING_UTF8, CStdioFileEx::typeText, "EFBBBF 61 0D0A C3A9"},
        {CStdioFileEx::ENCODING_UTF16LE, CStdioFileEx::typeBinary, "FFFE 6100 0A00 E900"},
        {CStdioFileEx::ENCODING_UTF16BE, CStdioFileEx::typeBinary, "FEFF 0061 000A 00E9"},
        {CStdioFileEx::ENCODING_ANSI, CStdioFileEx::typeText, "61 0D0A E9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nEncoding);
        const QString strPath = m_dir.filePath(QStringLiteral("w%1.txt").arg(c.nEncoding));
        {
            CStdioFileEx file;
            ASSERT_TRUE(file.Open(strPath, CFile::modeCreate | CFile::modeWrite | c.nType));
            file.m_nEncoding = c.nEncoding;
            file.WriteString("a\n");
            file.WriteString("\u00e9");
        }
        EXPECT_TRUE(BytesEqual(Hex(c.expected), ReadFile(strPath)));
        EXPECT_EQ((std::vector<QString>{"a", "\u00e9"}), ReadLines(strPath));
    }
}
