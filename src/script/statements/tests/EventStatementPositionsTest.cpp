// Reading an event's body into its guided statements with their script positions: blocks hold their
// statements and their "}", a body without braces its one statement, a switch its labels and each
// label its section; the ranges of a construct cover its block and continuations.
#include "script/statements/locator/EventStatementPositions.h"

#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/statements/ActionObj.h"

using namespace stmttest;

namespace
{
// A clip with one frame script of the body given; emptied at the end of the case.
struct SFrameScript
{
    explicit SFrameScript(const char* pszBody)
        : strText(S("onFrame (1) {\n") + S(pszBody) + S("}\n"))
    {
        clip.SetScriptText(strText);
        pEvent = clip.GetEventList().GetChildren().IsEmpty()
                     ? nullptr
                     : DynamicDowncast<CEventObj>(clip.GetEventList().GetChildren().GetHead());
    }
    ~SFrameScript()
    {
        clip.ClearScriptObjects();
        CBrivoObj::FlushPendingDeletes();
    }
    // The statements below an owner as "text[children]" in list order.
    static QString Tree(const CBrivoObj* pOwner)
    {
        QStringList a;
        for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos;)
        {
            const auto* p = DynamicDowncast<CActionObj>(pOwner->GetChildren().GetNext(pos));
            QString str = p->GetText().trimmed();
            if (p->HasChildren())
            {
                str += u'[' + Tree(p) + u']';
            }
            a << str;
        }
        return a.join(u' ');
    }
    QString Between(int nStart, int nEnd) const { return strText.mid(nStart, nEnd - nStart); }
    int At(const char* psz) const { return int(strText.indexOf(S(psz))); }

    QString strText;
    CSpriteObj clip;
    CEventObj* pEvent = nullptr;
};
} // namespace

TEST(AssignEventStatementPositions, ReadsTheBodyIntoItsBlocks)
{
    SFrameScript f("    a = 1;\n"
                   "    if (a) {\n"
                   "        b();\n"
                   "    } else\n"
                   "        c();\n"
                   "    switch (k) {\n"
                   "        case 1:\n"
                   "            x();\n"
                   "            break;\n"
                   "        default:\n"
                   "            y();\n"
                   "    }\n"
                   "    do {\n"
                   "        d();\n"
                   "    } while (w);\n");
    ASSERT_NE(nullptr, f.pEvent);
    const CActionObj* pAtCaret = AssignEventStatementPositions(f.pEvent, f.At("b();") + 1);
    EXPECT_EQ(S("a = 1; if (a) {[b(); }] else {[c();] switch (k) {[case 1 :[x(); break;] default :[y();] }] "
                "do {[d(); }] while (w) {")
                  .toStdString(),
              SFrameScript::Tree(f.pEvent).toStdString());

    ASSERT_NE(nullptr, pAtCaret);
    EXPECT_EQ(S("b();"), pAtCaret->GetText().trimmed());
    EXPECT_EQ(S("b()"), f.Between(pAtCaret->GetTextStart(), pAtCaret->GetTextEnd()));
    EXPECT_EQ(S("        b();\n"), f.Between(pAtCaret->GetLineStart(), pAtCaret->GetLineEnd()));

    std::vector<CActionObj*> aTop;
    for (POSITION pos = f.pEvent->GetChildren().GetHeadPosition(); pos;)
    {
        aTop.push_back(DynamicDowncast<CActionObj>(f.pEvent->GetChildren().GetNext(pos)));
    }
    ASSERT_EQ(6u, aTop.size());
    // The if's construct takes in its block and the else with its one statement.
    EXPECT_EQ(S("    if (a) {\n        b();\n    } else\n        c();\n"),
              f.Between(aTop[1]->GetLineStart(), aTop[1]->GetLineEnd()));
    EXPECT_EQ(f.Between(aTop[1]->GetLineStart(), aTop[1]->GetLineEnd()),
              f.Between(aTop[1]->GetLeadStart(), aTop[1]->GetTailEnd()));
    // The switch's takes in every section; the while's starts at its do.
    EXPECT_TRUE(f.Between(aTop[3]->GetLineStart(), aTop[3]->GetLineEnd()).endsWith(S("y();\n    }\n")));
    EXPECT_TRUE(f.Between(aTop[5]->GetLineStart(), aTop[5]->GetLineEnd()).startsWith(S("    do {")));
}

TEST(AssignEventStatementPositions, ABodyWithoutBracesTakesOneStatement)
{
    SFrameScript f("if (a) b(); c();\n");
    ASSERT_NE(nullptr, f.pEvent);
    AssignEventStatementPositions(f.pEvent, -1);
    EXPECT_EQ(S("if (a) {[b();] c();"), SFrameScript::Tree(f.pEvent));
}

TEST(AssignEventStatementPositions, RefusesBodiesItCannotDivide)
{
    // A block opened and never closed, and a "}" with no block to close.
    for (const char* pszBody : {"{\n    { a();\n}", "{\n    a(); }\n}"})
    {
        SCOPED_TRACE(pszBody);
        CEventAtFrame event(nullptr, 0);
        event.SetBodyText(S(pszBody));
        EXPECT_THROW(AssignEventStatementPositions(&event, -1), CScriptException);
        event.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
    }
    EXPECT_EQ(nullptr, AssignEventStatementPositions(nullptr, 0));
}
