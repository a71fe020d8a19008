#include "script/statements/editor/ScriptFind.h"

#include <gtest/gtest.h>

TEST(ScriptFindTest, FindsByCaseWholeWordDirectionAndWrap)
{
    const QString strText = QStringLiteral("score = Score + 1;\nscores++;\nscore--;");
    struct
    {
        const char* pszFind;
        int nFrom;
        bool bMatchCase, bWholeWord, bDown, bWrap;
        int nExpected;
    } const cases[] = {
        {"score", 0, false, false, true, true, 0},    {"score", 1, false, false, true, true, 8}, // any case
        {"score", 1, true, false, true, true, 19},    // case: "Score" is skipped
        {"score", 1, true, true, true, true, 29},     // whole word: "scores" is skipped
        {"score", 30, false, false, true, false, -1}, // nothing below, no wrap
        {"score", 30, false, false, true, true, 0},   // wrapped to the top
        {"score", 13, false, false, false, true, 8},  // up: the last that ends before 13
        {"score", 4, false, false, false, false, -1}, // up from inside the first: none
        {"score", 4, false, false, false, true, 29},  // up, wrapped to the bottom
        {"Score", 0, true, true, true, true, 8},      {"", 0, false, false, true, true, -1},
        {"nothing", 0, false, false, true, true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszFind) + " from " + std::to_string(c.nFrom));
        SScriptFindOptions options;
        options.bMatchCase = c.bMatchCase;
        options.bWholeWord = c.bWholeWord;
        options.bDown = c.bDown;
        options.bWrap = c.bWrap;
        EXPECT_EQ(FindScriptText(strText, QString::fromUtf8(c.pszFind), c.nFrom, options), c.nExpected);
    }
}

TEST(ScriptFindTest, ReplaceAllRewritesEveryMatchOnce)
{
    struct
    {
        const char* pszText;
        const char* pszFind;
        const char* pszReplace;
        bool bMatchCase, bWholeWord;
        const char* pszResult;
        int nCount;
    } const cases[] = {
        {"a = a + A;", "a", "b", false, false, "b = b + b;", 3},
        {"a = a + A;", "a", "b", true, false, "b = b + A;", 2},
        {"ab = a + a_b;", "a", "x", false, true, "ab = x + a_b;", 1},
        // A replacement holding the find text is not searched again: the replace ends.
        {"n = n;", "n", "nn", false, false, "nn = nn;", 2},
        {"xx", "x", "xx", true, false, "xxxx", 2},
        {"stop();", "play", "stop", false, false, "stop();", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        SScriptFindOptions options;
        options.bMatchCase = c.bMatchCase;
        options.bWholeWord = c.bWholeWord;
        int nCount = -1;
        EXPECT_EQ(ReplaceAllScriptText(QString::fromUtf8(c.pszText), QString::fromUtf8(c.pszFind),
                                       QString::fromUtf8(c.pszReplace), options, nCount),
                  QString::fromUtf8(c.pszResult));
        EXPECT_EQ(nCount, c.nCount);
    }
}
