#include "foundation/TextUtil.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TextUtil, NumberConversions)
{
    EXPECT_EQ(-42, StringToInt("  -42abc"));
    EXPECT_EQ(0, StringToInt("abc"));
    EXPECT_EQ(2147483647, StringToInt("99999999999"));
    EXPECT_DOUBLE_EQ(2.5, StringToDouble(" 2.5e0x"));
    EXPECT_DOUBLE_EQ(0.0, StringToDouble("x"));
    EXPECT_EQ("-7", IntToString(-7));
    EXPECT_EQ("0.3", NumberToString(0.1 + 0.2));
    EXPECT_EQ("NaN", NumberToString(std::nan("")));
    EXPECT_EQ("-Infinity", NumberToString(-HUGE_VAL));
}

TEST(TextUtil, Powers)
{
    EXPECT_DOUBLE_EQ(1.0, PowInt(5.0, 0));
    EXPECT_DOUBLE_EQ(1024.0, PowInt(2.0, 10));
    EXPECT_DOUBLE_EQ(0.125, PowInt(2.0, -3));
    EXPECT_EQ(1, IntPower(2, -1)); // floor(0.5 + 0.5)
    EXPECT_EQ(0, IntPower(4, -1));
    EXPECT_EQ(27, IntPower(3, 3));
    EXPECT_EQ(2147483647, IntPower(10, 12));
}

TEST(TextUtil, CharCodeToString)
{
    EXPECT_EQ(QString(QChar(0x20AC)), CharCodeToString(-1, 0x80)); // the euro sign of Windows-1252
    EXPECT_EQ(QString(QChar(0x0416)), CharCodeToString(1251, 0xC6));
    EXPECT_EQ(QString(QChar(0xC6)), CharCodeToString(0, 0xC6));
}

TEST(TextUtil, LineEndings)
{
    EXPECT_EQ("a\nb\r", RemoveCarriageReturns("a\r\nb\r"));
    EXPECT_EQ("a\rb\n", RemoveLineFeeds("a\r\nb\n"));
    EXPECT_EQ("\r\na\r\nb\r\n", LineFeedsToCrLf("\na\r\nb\n"));
    EXPECT_EQ("a\r\nb\r\n\n", CarriageReturnsToCrLf("a\rb\r\n\n"));
    EXPECT_EQ("x\r\n", CarriageReturnsToCrLf("x\r"));
}

TEST(TextUtil, MakeValidFileName)
{
    struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        {"com1", "_com1"},          {"LPT9", "_LPT9"},        {"COM0", "COM0"},
        {"con.txt", "con.txt"},     {"..hidden", "__hidden"}, {"a<b>.txt", "a_b_.txt"},
        {" x:y|z\"\\ ", "x_y_z__"}, {"a*?", "a*?"},           {"nul", "_nul"},
        {"lock", "_lock"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(QString(c.expected), MakeValidFileName(c.input));
    }
    EXPECT_EQ("a_b_", MakeValidFileName("a\tb\x01"));
}

TEST(TextUtil, MakeValidSceneName)
{
    EXPECT_EQ("", MakeValidSceneName(""));
    EXPECT_EQ("_1_a_b_c", MakeValidSceneName("1.a/b:c"));
    EXPECT_EQ("Scene 1", MakeValidSceneName("Scene 1"));
}

TEST(TextUtil, MakeUrlEscapes)
{
    struct
    {
        const char* name;
        const char16_t* input;
        const char16_t* expected;
    } cases[] = {
        {"blank", u"a b", u"a%20b"},
        {"existing escape kept", u"%41", u"%41"},
        {"lone percent", u"50% off", u"50%25%20off"},
        {"percent at the end", u"a%4", u"a%254"},
        {"latin-1 and control", u"\u00e9\t", u"%e9%09"},
        {"above latin-1 kept", u"\u20ac", u"\u20ac"},
        {"javascript keeps all but controls", u"javascript:a b\n", u"javascript:a b"},
        {"query escaped", u"http://x/a b?q=a b", u"http://x/a%20b?q=a%20b"},
        {"empty", u"", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromUtf16(c.expected), MakeUrl(QString::fromUtf16(c.input), false));
    }
}

TEST(TextUtil, MakeUrlResolvesLocalPaths)
{
    const QString strCwd = QDir::currentPath();
    EXPECT_EQ(strCwd + "/my dir/a b.swf?x=a%20b", MakeUrl("my dir\\a b.swf?x=a b", true));
    EXPECT_EQ("/abs/p q.swf", MakeUrl("/abs/p q.swf", true));
    // A scheme after the second character makes it a URL: everything is escaped.
    EXPECT_EQ("http://h/a%20b", MakeUrl("http://h/a b", true));
}

TEST(TextUtil, QuoteXmlAttribute)
{
    EXPECT_EQ("\"a&amp;b &quot;c&quot; &apos;d&apos; &lt;e&gt;&#9;\"",
              QuoteXmlAttribute("a&b \"c\" 'd' <e>\t"));
}

// A text file as editors save it: the byte-order mark names the encoding and is dropped; without one
// the text is in the system's own encoding.
TEST(TextUtil, DecodeByteOrderMarked)
{
    const struct
    {
        const char* pszName;
        const char* pszHex;
        QString strText;
    } kCases[] = {
        {"UTF-16LE", "FFFE 6100 E900 0A00", QString::fromUtf8("a\xC3\xA9\n")},
        {"UTF-16BE", "FEFF 0061 00E9 000A", QString::fromUtf8("a\xC3\xA9\n")},
        {"UTF-16BE, odd last byte", "FEFF 0061 00", QStringLiteral("a")},
        {"UTF-8 with mark", "EFBBBF 61 C3A9", QString::fromUtf8("a\xC3\xA9")},
        {"UTF-8 without mark", "61 C3A9", QString::fromLocal8Bit("a\xC3\xA9")},
        {"only a mark", "FEFF", QString()},
        {"empty", "", QString()},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.strText, DecodeByteOrderMarked(QByteArray::fromHex(c.pszHex)));
    }
}

TEST(TextUtil, SaveScaledImageCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString strSource = dir.filePath("in.png");
    ASSERT_TRUE(image.save(strSource));

    const QString strDest = dir.filePath("sub/deeper/out.png");
    EXPECT_TRUE(SaveScaledImageCopy(strSource, strDest, 10, -1));
    const QImage scaled(strDest);
    EXPECT_EQ(QSize(10, 5), scaled.size());

    const QString strSame = dir.filePath("same.png");
    EXPECT_TRUE(SaveScaledImageCopy(strSource, strSame, 100, -1)); // never scaled up
    EXPECT_EQ(QSize(40, 20), QImage(strSame).size());

    EXPECT_FALSE(SaveScaledImageCopy(strSource, strDest, 0, -1));
    EXPECT_FALSE(SaveScaledImageCopy(dir.filePath("missing.png"), strDest, 10, -1));
}
