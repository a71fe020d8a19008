#include "foundation/ScriptNames.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
struct SCase
{
    const char* name;
    const char16_t* input;
    const char16_t* expected;
};

// A few words of each list, as the script language would answer.
class CFakeWordLists : public IScriptWordLists
{
public:
    CFakeWordLists() { m_pPrevious = SetScriptWordLists(this); }
    ~CFakeWordLists() override { SetScriptWordLists(m_pPrevious); }
    bool IsScriptKeyword(const QString& s) const override
    {
        return QStringList{"if", "for", "var", "this", "trace", "_root", "Math", "_level0"}.contains(s);
    }
    bool IsReservedWord(const QString& s) const override
    {
        return QStringList{"var", "this", "void"}.contains(s);
    }
    bool IsStatementWord(const QString& s) const override { return QStringList{"trace", "on"}.contains(s); }
    bool IsKnownPropertyName(const QString& s) const override { return QStringList{"length"}.contains(s); }

private:
    IScriptWordLists* m_pPrevious;
};

void Check(const SCase* cases, size_t n, QString (*fn)(const QString&))
{
    for (size_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(QString::fromUtf16(cases[i].expected), fn(QString::fromUtf16(cases[i].input)));
    }
}
} // namespace

TEST(ScriptNames, PropertyTableKinds)
{
    EXPECT_FALSE(IsSwfPropertySettable(8, 4));
    EXPECT_TRUE(IsSwfPropertySettable(8, 5));
    EXPECT_TRUE(IsSwfPropertySettable(19, 6));
    EXPECT_TRUE(IsSwfPropertySettable(13, 3));
    EXPECT_FALSE(IsSwfPropertySettable(11, 9));
    EXPECT_FALSE(IsSwfPropertySettable(22, 9));
    EXPECT_TRUE(IsSwfPropertyNumeric(12));
    EXPECT_FALSE(IsSwfPropertyNumeric(7));
    EXPECT_FALSE(IsSwfPropertyNumeric(22));
    EXPECT_TRUE(IsSwfPropertyBoolean(17));
    EXPECT_FALSE(IsSwfPropertyBoolean(18));
}

TEST(ScriptNames, PropertyIndexesAndNames)
{
    EXPECT_EQ(2, GetSwfPropertyIndex("_XSCALE"));
    EXPECT_EQ(21, GetSwfPropertyIndex("_ymouse"));
    EXPECT_EQ(-1, GetSwfPropertyIndex("xscale"));
    EXPECT_EQ(-1, GetSwfPropertyIndex("_nothing"));
    EXPECT_EQ(0, GetSwfPropertyIndexOfName("x"));
    EXPECT_EQ(0, GetSwfPropertyIndexOfName("_X"));
    EXPECT_EQ(-1, GetSwfPropertyIndexOfName("X"));
    EXPECT_EQ("xscale", GetSwfPropertyNameByIndex(2));
    EXPECT_EQ("", GetSwfPropertyNameByIndex(22));
    EXPECT_EQ("_ymouse", GetSwfPropertyName(21));
    EXPECT_EQ("_", GetSwfPropertyName(-1));
}

TEST(ScriptNames, MakeValidIdentifier)
{
    const SCase cases[] = {
        {"leading digit and blanks", u"  3 rings ", u"_3_rings"},
        {"empty", u"", u"_"},
        {"dollar and dash", u"$a-b", u"$a_b"},
        {"accented letters stay", u"caf\u00e9", u"caf\u00e9"},
        {"only blanks", u"   ", u"_"},
    };
    Check(cases, std::size(cases), MakeValidIdentifier);
    EXPECT_EQ("", MakeValidIdentifierOrEmpty(""));
    EXPECT_EQ("a_b", MakeValidIdentifierOrEmpty("a b"));
}

TEST(ScriptNames, NamesAvoidTheLanguagesWords)
{
    CFakeWordLists words;
    const SCase instance[] = {
        {"keyword", u"for", u"for_"},     {"path words stay", u"_root", u"_root"},
        {"this stays", u"this", u"this"}, {"level stays", u"_level0", u"_level0"},
        {"plain", u"clip", u"clip"},
    };
    Check(instance, std::size(instance), MakeValidInstanceName);
    const SCase member[] = {
        {"reserved", u"var", u"var_"},      {"statement", u"trace", u"trace_"},
        {"this allowed", u"this", u"this"}, {"void allowed", u"void", u"void"},
        {"keyword only", u"if", u"if"},
    };
    Check(member, std::size(member), MakeValidMemberName);

    bool bKnown = true;
    EXPECT_EQ("if_", MakeValidVariableName("if", &bKnown));
    EXPECT_FALSE(bKnown);
    EXPECT_EQ("length", MakeValidVariableName("length", &bKnown));
    EXPECT_TRUE(bKnown);
    EXPECT_EQ("", MakeValidVariableNameOrEmpty("", &bKnown));
    EXPECT_FALSE(bKnown);
    EXPECT_EQ("", MakeValidInstanceNameOrEmpty(""));
    EXPECT_EQ("", MakeValidMemberNameOrEmpty(""));
}

TEST(ScriptNames, SlashPathToDotPath)
{
    const SCase cases[] = {
        {"absolute", u"/a/b", u"_root.a.b"},
        {"parent", u"../x", u"_parent.x"},
        {"two parents", u"../../x", u"_parent._parent.x"},
        {"dot slash", u"./x", u"x"},
        {"trailing slash", u"x/", u"x"},
        {"parent alone", u"../", u"_parent"},
        {"empty", u"", u""},
        {"already dot syntax", u" _root.a ", u"_root.a"},
        {"one name made valid", u"my clip", u"my_clip"},
        {"parts made valid", u"/a b/c", u"_root.a_b.c"},
    };
    Check(cases, std::size(cases), [](const QString& s) { return SlashPathToDotPath(s, true); });
}

TEST(ScriptNames, DotPathToSlashPath)
{
    const SCase cases[] = {
        {"root", u"_root.a.b", u"/a/b"},
        {"parent", u"_parent.x", u"../x"},
        {"relative", u"a.b", u"a/b"},
        {"slash path unchanged", u"/a/b", u"/a/b"},
        {"root alone", u"_root", u"/"},
        {"parent alone", u"_Parent", u".."},
        {"leading dot is slash syntax", u".x", u".x"},
        {"name sanitised", u"a b", u"a_b"},
        {"parts sanitised", u"_root.a b", u"/a_b"},
    };
    Check(cases, std::size(cases), [](const QString& s) { return DotPathToSlashPath(s, true); });
    EXPECT_EQ("a b", DotPathToSlashPath("a b", false));
}

TEST(ScriptNames, NormalisedTargetPaths)
{
    EXPECT_EQ("", ToSlashTargetPath("."));
    EXPECT_EQ("", ToSlashTargetPath("./"));
    EXPECT_EQ("/a", ToSlashTargetPath("/a/"));
    EXPECT_EQ("/", ToSlashTargetPath("/"));
    EXPECT_EQ("_root.a", ToDotTargetPath("/a"));
    EXPECT_EQ("_root", ToDotTargetPath("/"));
}

TEST(ScriptNames, JoinTargetPath)
{
    struct
    {
        const char* name;
        const char* base;
        const char* path;
        char sep;
        const char* expected;
    } cases[] = {
        {"relative slash", "/a", "b", '/', "/a/b"},
        {"relative dot", "_root.a", "b", '.', "_root.a.b"},
        {"absolute replaces base", "/a/b", "/c", '/', "/c"},
        {"absolute keeps the level", "_level1/a", "/c", '/', "_level1/c"},
        {"empty path", "_root.a", "", '.', "_root.a"},
        {"empty base", "", "a.b", '/', "a/b"},
        {"base ending in separator", "/a/", "b", '/', "/a/b"},
        {"parent in path", "/a", "../b", '/', "/a/../b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString(c.expected), JoinTargetPath(c.base, c.path, QChar(c.sep)));
    }
}

TEST(ScriptNames, VariablePaths)
{
    EXPECT_EQ("/clip:v", ToVariablePath("_root.clip.v"));
    EXPECT_EQ("a/b:c", ToVariablePath("a/b/c"));
    EXPECT_EQ("/:x", ToVariablePath("/x"));
    EXPECT_EQ("x", ToVariablePath("x"));
    EXPECT_EQ("v", MakeVariablePath("", "v"));
    EXPECT_EQ("/a:v", MakeVariablePath("_root.a", "v"));
    EXPECT_EQ("/a:3", MakeVariablePath("/a", 3));
}

TEST(ScriptNames, QuoteScriptString)
{
    const SCase cases[] = {
        {"plain", u"abc", u"\"abc\""},
        {"double quote inside", u"say \"hi\"", u"'say \"hi\"'"},
        {"both quote kinds", u"it's \"x\"", u"\"it's \\\"x\\\"\""},
        {"escaped quote taken back", u"a\\\"b", u"'a\"b'"},
        {"backslash doubled", u"c:\\dir", u"\"c:\\\\dir\""},
        {"control characters", u"a\tb\nc\r\a\b\f\v", u"\"a\\tb\\nc\\r\\a\\b\\f\\v\""},
    };
    Check(cases, std::size(cases), QuoteScriptString);
}
