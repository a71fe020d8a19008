#include "script/statements/editor/ScriptTextEditing.h"

#include <gtest/gtest.h>

#include "script/statements/editor/ScriptEditorSettings.h"

namespace
{
const SScriptIndent kSpaces{4, false};
const SScriptIndent kTabs{4, true};

QString Reformatted(const char* pszText, bool bTrack, const SScriptIndent& indent = kSpaces)
{
    QString str = QString::fromUtf8(pszText);
    ReformatScriptText(str, bTrack, nullptr, nullptr, indent);
    return str;
}
} // namespace

TEST(ReformatScriptText, IndentsByBraceDepth)
{
    struct
    {
        const char* pszIn;
        const char* pszOut;
    } const cases[] = {
        {"on (release) {\nplay();\n}\n", "on (release) {\n    play();\n}\n"},
        {"  a = 1;\n\tb = 2;\n", "a = 1;\nb = 2;\n"},
        {"if (a) {\nif (b) {\nc();\n}\n}", "if (a) {\n    if (b) {\n        c();\n    }\n}"},
        // Braces inside strings and block comments do not count.
        {"s = \"{\";\nt = 1;", "s = \"{\";\nt = 1;"},
        {"/* { */\nt = 1;", "/* { */\nt = 1;"},
        {"s = \"\\\"{\";\nt = 1;", "s = \"\\\"{\";\nt = 1;"},
        {"// {\nt = 1;", "// {\nt = 1;"},
        // case and default sit one step left of their statements; cases and default_x do not.
        {"switch (k) {\ncase 1 :\nbreak;\ndefault :\nx();\n}",
         "switch (k) {\ncase 1 :\n    break;\ndefault :\n    x();\n}"},
        {"switch (k) {\ncases = 1;\ndefault_x = 2;\n}",
         "switch (k) {\n    cases = 1;\n    default_x = 2;\n}"},
        // Blank lines stay empty.
        {"f() {\n\n  g();\n}", "f() {\n\n    g();\n}"},
        // More closing braces than opening ones never give negative depth.
        {"}\n}\na();", "}\n}\na();"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszIn);
        EXPECT_EQ(Reformatted(c.pszIn, true), QString::fromUtf8(c.pszOut));
    }
    EXPECT_EQ(Reformatted("a {\nb();\n}", true, kTabs), QStringLiteral("a {\n\tb();\n}"));
}

TEST(ReformatScriptText, ExpandsTabsWithoutTrackingAndMovesPositions)
{
    // Without tracking only tabs change: to the next multiple of the indent, counted over the line.
    EXPECT_EQ(Reformatted("a\tb\n\tc", false), QStringLiteral("a   b\n    c"));
    EXPECT_EQ(Reformatted("a\tb", false, kTabs), QStringLiteral("a\tb"));
    QString str = QStringLiteral("x {\ny();\n}");
    int nPos1 = 4, nPos2 = 1; // the start of y, and inside the first line
    EXPECT_TRUE(ReformatScriptText(str, true, &nPos1, &nPos2, kSpaces));
    EXPECT_EQ(str.mid(nPos1, 3), QStringLiteral("y()"));
    EXPECT_EQ(nPos2, 1);
    QString strEmpty;
    EXPECT_FALSE(ReformatScriptText(strEmpty, true, nullptr, nullptr, kSpaces));
}

TEST(ScriptEditing, ClosingBraceLinesUpWithItsOpeningLine)
{
    struct
    {
        const char* pszText; // "|" marks where the brace is typed
        SScriptIndent indent;
        const char* pszAfter; // the text once the blanks were changed (brace not yet inserted)
    } const cases[] = {
        {"if (a) {\n    b();\n    |", kSpaces, "if (a) {\n    b();\n"},
        {"  if (a) {\n    b();\n|", kSpaces, "  if (a) {\n    b();\n  "},
        {"\tif (a) {\n\t\tb();\n\t\t|", kTabs, "\tif (a) {\n\t\tb();\n\t"},
        // A tab counts up to the next multiple of the indent.
        {"  \tif (a) {\n\t\t|", kSpaces, "  \tif (a) {\n\t"},
        // Braces in strings and comments are skipped.
        {"f {\n  s = \"}\"; /* } */ // }\n      |", kSpaces, "f {\n  s = \"}\"; /* } */ // }\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        QString str = QString::fromUtf8(c.pszText);
        const int nAt = int(str.indexOf(u'|'));
        str.remove(nAt, 1);
        SBraceOutdent edit;
        ASSERT_TRUE(ComputeClosingBraceEdit(str, nAt, nAt, edit, c.indent));
        str.replace(edit.nFrom, edit.nTo - edit.nFrom, edit.strInsert);
        EXPECT_EQ(str, QString::fromUtf8(c.pszAfter));
    }
    SBraceOutdent edit;
    EXPECT_FALSE(ComputeClosingBraceEdit(QStringLiteral("if (a) {\n b();"), 14, 14, edit, kSpaces));
    EXPECT_FALSE(ComputeClosingBraceEdit(QStringLiteral("a();\n    "), 9, 9, edit, kSpaces));
}

TEST(ScriptEditing, NewLinesCopyTheIndentAndStepInAfterABrace)
{
    EXPECT_EQ(NewLineIndent(QStringLiteral("    a();"), 8, kSpaces), QStringLiteral("    "));
    EXPECT_EQ(NewLineIndent(QStringLiteral("  if (a) {  "), 12, kSpaces), QStringLiteral("      "));
    EXPECT_EQ(NewLineIndent(QStringLiteral("        if (a) {"), 16, kTabs), QStringLiteral("\t\t\t"));
    EXPECT_EQ(NewLineIndent(QString(), 0, kSpaces), QString());
}

TEST(ScriptEditing, MatchesBracketsAndMeasuresLines)
{
    const QString str = QStringLiteral("f(a[1], \")\") {\n  g();\n}");
    EXPECT_EQ(FindMatchingBracketAt(str, 1), 11);
    EXPECT_EQ(FindMatchingBracketAt(str, 3), 5);
    EXPECT_EQ(FindMatchingBracketAt(str, 13), int(str.size()) - 1);
    EXPECT_EQ(FindMatchingBracketAt(str, int(str.size()) - 1), 13);
    EXPECT_EQ(FindMatchingBracketAt(str, 0), -1);
    EXPECT_EQ(BracketNearCaret(str, 2), 1);
    EXPECT_EQ(BracketNearCaret(str, 1), 1);
    EXPECT_EQ(BracketNearCaret(str, 0), -1);
    EXPECT_EQ(GetLineStart(str, 17), 15);
    EXPECT_EQ(GetLineStart(str, 3), 0);
    EXPECT_EQ(GetLineIndentColumns(QStringLiteral("a\n \tb"), 3, 4), 4);
    EXPECT_TRUE(IsBlankBefore(QStringLiteral("a\n  b"), 4));
    EXPECT_FALSE(IsBlankBefore(QStringLiteral("a\n  b"), 5));
    EXPECT_EQ(MakeScriptIndent(10, kTabs), QStringLiteral("\t\t  "));
    EXPECT_EQ(MakeScriptIndent(6, kSpaces), QStringLiteral("      "));
    EXPECT_EQ(TrimmedStatementRange(QStringLiteral("x\n  a();\n\t"), 1, 10), QStringLiteral("a();"));
}

TEST(ScriptEditing, RecognisesNumbersAndKeywords)
{
    for (const char* psz : {"12", "0x1F", "1e5", "1.5", ".5", "0x", "1e", "1e-5", "-3"})
    {
        EXPECT_TRUE(IsScriptNumberWord(QString::fromLatin1(psz))) << psz;
    }
    for (const char* psz : {"1.2.3", "1e5e2", "e5", "0x1G", "12abc", "", "x1"})
    {
        EXPECT_FALSE(IsScriptNumberWord(QString::fromLatin1(psz))) << psz;
    }
    ScriptEditorSettings settings;
    settings.aUserKeywords = QStringList{QStringLiteral("myWord")};
    EXPECT_TRUE(IsScriptKeywordWord(QStringLiteral("if"), settings));
    EXPECT_TRUE(IsScriptKeywordWord(QStringLiteral("gotoAndPlay"), settings));
    EXPECT_TRUE(IsScriptKeywordWord(QStringLiteral("myWord"), settings));
    EXPECT_FALSE(IsScriptKeywordWord(QStringLiteral("myword"), settings));
    EXPECT_FALSE(IsScriptKeywordWord(QStringLiteral("score"), settings));
    EXPECT_TRUE(IsScriptOperatorChar(u'{'));
    EXPECT_FALSE(IsScriptOperatorChar(u'"'));
    EXPECT_FALSE(IsScriptOperatorChar(u'_'));
}

TEST(ScriptEditing, ColoursWordsBlocksAndOperators)
{
    ScriptEditorSettings settings;
    settings.aUserKeywords = QStringList{QStringLiteral("hero")};
    const QString str =
        QStringLiteral("if (x == 0x1F) { hero.go(\"a // b\", 1.5); } // end\n`value` /* c */ 'q'");
    QString strClasses(str.size(), u'?');
    ScanScriptColours(str, settings,
                      [&](int nStart, int nLength, EScriptColour colour)
                      {
                          const char16_t aLetters[] = u"tkcsno";
                          for (int i = nStart; i < nStart + nLength; ++i)
                          {
                              strClasses[i] = QChar(aLetters[int(colour)]);
                          }
                      });
    EXPECT_EQ(strClasses.toStdString(),
              "kktottootnnnnototkkkkottossssssssotnnnoototcccccctccccccctccccccctsss");
}

// The outline of a script: each line's level is the lowest brace depth it reaches; a line after which
// the depth is higher opens a block. Braces in comments and strings do not count.
TEST(ScriptEditing, OutlinesBlocksByBraces)
{
    struct SCase
    {
        const char* name;
        const char* text;
        std::vector<std::pair<int, bool>> lines; // level, opens a block
    } const cases[] = {
        {"one block", "on (press) {\n    a();\n}\n", {{0, true}, {1, false}, {0, false}, {0, false}}},
        {"else on the closing line",
         "if (a) {\n    b();\n} else {\n    c();\n}",
         {{0, true}, {1, false}, {0, true}, {1, false}, {0, false}}},
        {"braces in a comment and a string", "a(\"{\"); // {\n/* { */ b();", {{0, false}, {0, false}}},
        {"a block on one line", "if (a) { b(); }\nc();", {{0, false}, {0, false}}},
        {"a brace too many", "}\n{", {{0, false}, {0, true}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<SOutlineLine> a = ComputeOutlineLines(QString::fromUtf8(c.text));
        ASSERT_EQ(c.lines.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(c.lines[i].first, a[i].nLevel) << "line " << i;
            EXPECT_EQ(c.lines[i].second, a[i].bOpensBlock) << "line " << i;
        }
    }
}

// A click inside a back-quoted placeholder finds the whole placeholder on its line; the back-quotes
// pair up from the line's start, so the gap between two placeholders is no block.
TEST(ScriptEditing, FindsTheBackQuotedBlockAroundAPosition)
{
    struct
    {
        const char* pszText; // "|" marks the position
        int nStart, nEnd;    // the block, or -1
    } const cases[] = {
        {"if (`con|dition`) {", 4, 15},
        {"if (|`condition`) {", -1, -1},
        {"if (`|condition`) {", 4, 15},
        {"if (`condition|`) {", 4, 15},
        {"if (`condition`|) {", -1, -1},
        {"f(`a`, |`b`);", -1, -1},
        {"f(`a`,| `b`);", -1, -1},
        {"f(`a`, `b|`);", 7, 10},
        {"a();\n  x = `va|lue`;\n", 11, 18},
        // A back-quote on the line above pairs with nothing here.
        {"`\nx = `v|`;", 6, 9},
        {"x = `unclo|sed", -1, -1},
        {"|", -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        QString str = QString::fromUtf8(c.pszText);
        const int nPos = int(str.indexOf(u'|'));
        str.remove(nPos, 1);
        int nStart = -1, nEnd = -1;
        const bool bFound = FindBacktickBlock(str, nPos, nStart, nEnd);
        EXPECT_EQ(bFound, c.nStart >= 0);
        if (bFound)
        {
            EXPECT_EQ(nStart, c.nStart);
            EXPECT_EQ(nEnd, c.nEnd);
        }
    }
}
