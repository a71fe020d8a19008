// The statement locator: what stands at a caret of a symbol's script (an event header, an event's
// closing brace, a statement of its body, the close of a block) and the ranges of the construct there.
#include "script/statements/locator/ScriptStatementLocation.h"

#include "StatementTestSupport.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/Statements.h"

using namespace stmttest;

namespace
{
const char* const kScript = "onFrame (1) {\n"
                            "    a = 1;\n"
                            "    if (a) {\n"
                            "        b();\n"
                            "    } else {\n"
                            "        c();\n"
                            "    }\n"
                            "    do {\n"
                            "        d();\n"
                            "    } while (x);\n"
                            "    e(); f();\n"
                            "}\n"
                            "onFrame (2) {\n"
                            "    stop();\n"
                            "}\n";

// A clip holding the script; emptied at the end of the case.
struct SClip
{
    SClip()
    {
        strText = S(kScript);
        clip.SetScriptText(strText);
    }
    ~SClip()
    {
        clip.ClearScriptObjects();
        CBrivoObj::FlushPendingDeletes();
    }
    // The offset of the nth (0 first) occurrence of a piece of the script.
    int At(const char* pszPiece, int nOccurrence = 0) const
    {
        int n = -1;
        for (int i = 0; i <= nOccurrence; ++i)
        {
            n = int(strText.indexOf(S(pszPiece), n + 1));
        }
        return n;
    }
    QString Text(int nStart, int nEnd) const { return strText.mid(nStart, nEnd - nStart); }

    QString strText;
    CSpriteObj clip;
};
} // namespace

TEST(CScriptStatementLocation, FindsTheEventPartAtTheCaret)
{
    SClip c;
    struct
    {
        const char* pszAt;
        int nOccurrence;
        int nKind;
    } const cases[] = {
        {"onFrame (1)", 0, CScriptStatementLocation::KIND_HEADER_OF_FIRST_EVENT},
        {"(2)", 0, CScriptStatementLocation::KIND_HEADER_OF_LAST_EVENT},
        {"}\nonFrame (2)", 0, CScriptStatementLocation::KIND_EVENT_CLOSE},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.pszAt);
        const CScriptStatementLocation r(c.At(t.pszAt, t.nOccurrence), &c.clip);
        EXPECT_EQ(t.nKind, r.kind);
        EXPECT_TRUE(r.IsEventLevel());
        EXPECT_EQ(nullptr, r.GetStatement());
        ASSERT_NE(nullptr, r.event);
    }
    // A header's construct is its whole event, from the header to the closing brace.
    const CScriptStatementLocation header(c.At("onFrame (1)") + 2, &c.clip);
    EXPECT_EQ(0, header.constructStart);
    EXPECT_EQ(c.At("}\nonFrame (2)") + 1, header.constructEnd);
    const CScriptStatementLocation close(c.At("}\nonFrame (2)"), &c.clip);
    EXPECT_EQ(0, close.constructStart);
}

TEST(CScriptStatementLocation, FindsTheStatementAndItsConstruct)
{
    SClip c;
    struct
    {
        const char* pszName;
        const char* pszAt;
        int nKind;
        const char* pszConstruct; // the construct alone
        bool bWholeLines;         // the line range is the construct's lines with their breaks
        bool bCannotStandAlone;
    } const cases[] = {
        {"first statement", "a = 1", CScriptStatementLocation::KIND_STATEMENT_FIRST, "a = 1;", true, false},
        {"if with its else", "if (a)", CScriptStatementLocation::KIND_STATEMENT_MIDDLE,
         "if (a) {\n        b();\n    } else {\n        c();\n    }", true, false},
        {"else", "else", CScriptStatementLocation::KIND_STATEMENT_MIDDLE, "else {\n        c();\n    }",
         false, true},
        {"while of a do", "while (x)", CScriptStatementLocation::KIND_STATEMENT_MIDDLE,
         "do {\n        d();\n    } while (x);", true, false},
        {"two on a line", "f()", CScriptStatementLocation::KIND_STATEMENT_LAST, "f();", false, false},
        {"only statement", "stop()", CScriptStatementLocation::KIND_STATEMENT_ONLY, "stop();", true, true},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        const int nCaret = c.At(t.pszAt) + 1;
        const CScriptStatementLocation r(nCaret, &c.clip);
        EXPECT_EQ(t.nKind, r.kind);
        EXPECT_TRUE(r.IsStatementLevel());
        ASSERT_NE(nullptr, r.GetStatement());
        EXPECT_EQ(S(t.pszConstruct), c.Text(r.constructStart, r.constructEnd));
        EXPECT_EQ(t.bCannotStandAlone, r.cannotStandAlone);
        EXPECT_EQ(!t.bWholeLines, r.partialLine);
        if (t.bWholeLines)
        {
            // From the start of the first line to past the last line's break.
            EXPECT_EQ(u'\n', c.strText[r.wholeLineStart - 1]);
            EXPECT_EQ(u'\n', c.strText[r.wholeLineEnd - 1]);
            EXPECT_EQ(S(t.pszConstruct), c.Text(r.wholeLineStart, r.wholeLineEnd).trimmed());
        }
        else
        {
            EXPECT_EQ(r.constructStart, r.wholeLineStart);
            EXPECT_EQ(r.constructEnd, r.wholeLineEnd);
        }
        EXPECT_EQ(r.constructStart, r.GetSelectionStart(false));
        EXPECT_EQ(r.wholeLineEnd, r.GetSelectionEnd(true));
    }
    // The statements read are of their kinds.
    EXPECT_TRUE(DynamicDowncast<CActionIf>(CScriptStatementLocation(c.At("if (a)"), &c.clip).GetStatement()));
    EXPECT_TRUE(DynamicDowncast<CActionElse>(CScriptStatementLocation(c.At("else"), &c.clip).GetStatement()));
    EXPECT_TRUE(
        DynamicDowncast<CActionWhile>(CScriptStatementLocation(c.At("while (x)"), &c.clip).GetStatement()));
}

TEST(CScriptStatementLocation, FindsTheCloseOfABlockAndNothingWhereNothingIs)
{
    SClip c;
    // The "}" after c(); closes the else block.
    const CScriptStatementLocation close(c.At("    }\n    do") + 4, &c.clip);
    EXPECT_EQ(CScriptStatementLocation::KIND_BLOCK_CLOSE, close.kind);
    EXPECT_EQ(u'}', close.statementText);

    CScriptStatementLocation r;
    r.Locate(5, nullptr);
    EXPECT_EQ(CScriptStatementLocation::KIND_NONE, r.kind);
    EXPECT_EQ(-1, r.constructStart);
    CSpriteObj empty;
    r.Locate(0, &empty);
    EXPECT_EQ(CScriptStatementLocation::KIND_NONE, r.kind);
    EXPECT_TRUE(r.scriptText.isEmpty());
    // A caret past the end is taken to the last character.
    r.Locate(100000, &c.clip);
    EXPECT_EQ(CScriptStatementLocation::KIND_EVENT_CLOSE, r.kind);
}

// With the statement positions, the symbol's statements are read with their places first: a closing
// brace stands for the statement whose block it closes, and a free block is one construct from its
// "{" to its "}". A construct sharing its line with other text is still part of a line.
TEST(CScriptStatementLocation, StatementPositionsGiveBlocksTheirWholeConstruct)
{
    SClip c;
    const CScriptStatementLocation close(c.At("    }\n    do") + 4, &c.clip, true);
    EXPECT_EQ(CScriptStatementLocation::KIND_BLOCK_CLOSE, close.kind);
    EXPECT_EQ(c.At("else"), close.constructStart);
    EXPECT_EQ(c.At("else"), close.statementRangeStart);
    const CScriptStatementLocation twoOnALine(c.At("f()") + 1, &c.clip, true);
    EXPECT_TRUE(twoOnALine.partialLine);
    // The events now hold their statements with their places.
    ASSERT_NE(nullptr, close.event);
    EXPECT_NE(nullptr, FindStatementAt(close.event, c.At("b()"), false));

    CSpriteObj clip;
    const QString strText = S("onFrame (1) {\n    a();\n    {\n        b();\n    }\n}\n");
    clip.SetScriptText(strText);
    const int nOpen = int(strText.indexOf(S("{\n        b")));
    const int nClose = int(strText.indexOf(S("}\n}")));
    const CScriptStatementLocation block(nClose, &clip, true);
    EXPECT_EQ(CScriptStatementLocation::KIND_BLOCK_CLOSE, block.kind);
    // The block's range starts at its "{" (the reader counts a free block from just before it).
    EXPECT_LE(block.statementRangeStart, nOpen);
    EXPECT_GT(block.statementRangeStart, int(strText.indexOf(S("a();"))) + 3);
    EXPECT_LE(block.constructStart, nOpen);
    EXPECT_LE(block.wholeLineStart, nOpen);
    // Without them the brace stands alone.
    const CScriptStatementLocation alone(nClose, &clip);
    EXPECT_EQ(nClose, alone.constructStart);
    clip.ClearScriptObjects();
    CBrivoObj::FlushPendingDeletes();
}
