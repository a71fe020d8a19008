#include "script/statements/editor/ScriptKeywordFile.h"

#include <gtest/gtest.h>

TEST(ScriptKeywordFile, WritesAndReadsTheKeywords)
{
    const QByteArray data =
        WriteKeywordFile({QStringLiteral("alpha"), QString(), QStringLiteral("a<\"&'>\x01")});
    EXPECT_EQ(data, QByteArray("\xEF\xBB\xBF<Keywords>\r\n\t<Keyword Text=\"alpha\"/>\r\n"
                               "\t<Keyword Text=\"a&lt;&quot;&amp;&apos;&gt;&#1;\"/>\r\n</Keywords>\r\n"));
    bool bOk = false;
    const QStringList aRead =
        ReadKeywordFile(QByteArray("\xEF\xBB\xBF<Keywords>\r\n\t<Keyword Text=\"alpha\"/>\r\n"
                                   "\t<Keyword Text=\"b&amp;c\"/>\r\n</Keywords>\r\n"),
                        &bOk);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(aRead, (QStringList{QStringLiteral("alpha"), QStringLiteral("b&c")}));
}

TEST(ScriptKeywordFile, ReadsTextChildrenSkipsOthersAndRefusesOtherFiles)
{
    const QString str = QStringLiteral("<Keywords><Keyword><Text>one</Text></Keyword><Other Text=\"x\"/>"
                                       "<Keyword Text=\"\"/><Keyword Text=\"two\"/></Keywords>");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(str.utf16()), str.size() * 2);
    bool bOk = false;
    EXPECT_EQ(ReadKeywordFile(utf16, &bOk), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(bOk);
    // The same file saved big-endian.
    QByteArray utf16BigEndian("\xFE\xFF");
    for (QChar c : str)
    {
        utf16BigEndian += char(c.unicode() >> 8);
        utf16BigEndian += char(c.unicode() & 0xFF);
    }
    bOk = false;
    EXPECT_EQ(ReadKeywordFile(utf16BigEndian, &bOk),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(ReadKeywordFile(QByteArray("<Other/>"), &bOk).isEmpty());
    EXPECT_FALSE(bOk);
    EXPECT_TRUE(ReadKeywordFile(QByteArray("not xml"), &bOk).isEmpty());
    EXPECT_FALSE(bOk);
    QStringList a{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                  QStringLiteral("Beta")};
    SortKeywords(a);
    EXPECT_EQ(a, (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                              QStringLiteral("Beta")}));
}
