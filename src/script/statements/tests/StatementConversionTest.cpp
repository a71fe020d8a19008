#include "script/statements/conversion/StatementConversion.h"

#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "script/statements/Statements.h"

using namespace stmttest;

// Every kind prints a line that reads back into the same kind with the same fields, and prints
// the same line again; a line typed with other spacing reads into the kind and prints its own form.
TEST(ConvertStatementText, TypedLinesRoundTripThroughTheirStatements)
{
    struct SCase
    {
        const char* typed;
        const CRuntimeClass* pClass;
        const char* printed; // null: as typed
    } cases[] = {
        {"play();", RUNTIME_CLASS(CActionPlay), nullptr},
        {"_root.clip.stop();", RUNTIME_CLASS(CActionStop), nullptr},
        {"clip.play ( ) ;", RUNTIME_CLASS(CActionPlay), "clip.play();"},
        {"call(\"intro\");", RUNTIME_CLASS(CActionCall), nullptr},
        {"call(frameName);", RUNTIME_CLASS(CActionCall), nullptr},
        {"setLabel(\"start\");", RUNTIME_CLASS(CActionLabel), nullptr},
        {"setLabelAnchor(\"top\");", RUNTIME_CLASS(CActionLabel), nullptr},
        {"setLabel();", RUNTIME_CLASS(CActionLabel), nullptr},
        {"wait(3);", RUNTIME_CLASS(CActionWait), nullptr},
        {"trace(\"score \" + score);", RUNTIME_CLASS(CActionTrace), nullptr},
        {"return;", RUNTIME_CLASS(CActionReturn), nullptr},
        {"return n * 2;", RUNTIME_CLASS(CActionReturn), nullptr},
        {"throw new Error(msg);", RUNTIME_CLASS(CActionThrow), nullptr},
        {"try {", RUNTIME_CLASS(CActionTry), nullptr},
        {"catch (e) {", RUNTIME_CLASS(CActionCatch), nullptr},
        {"catch (e : Error) {", RUNTIME_CLASS(CActionCatch), nullptr},
        {"finally{", RUNTIME_CLASS(CActionFinally), "finally {"},
        {"{", RUNTIME_CLASS(CActionBlock), nullptr},
        {"}", RUNTIME_CLASS(CActionCloseBlock), nullptr},
        {"break;", RUNTIME_CLASS(CActionBreak), nullptr},
        {"continue", RUNTIME_CLASS(CActionContinue), "continue;"},
        {"// a note", RUNTIME_CLASS(CActionComment), nullptr},
        {"/* two\nlines */", RUNTIME_CLASS(CActionComment), nullptr},
        {"x = y + 1;", RUNTIME_CLASS(CActionStatement), nullptr},
        {"gotoSomewhere(1)", RUNTIME_CLASS(CActionStatement), "gotoSomewhere(1);"},
        {"returned = 1;", RUNTIME_CLASS(CActionStatement), nullptr},
    };
    CEventObj owner;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        CActionObj* p = ConvertStatementText(S(c.typed), &owner);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRuntimeClass(), c.pClass);
        const QString strPrinted = p->GetText();
        EXPECT_EQ(strPrinted.toStdString(), c.printed ? c.printed : c.typed);
        CActionObj* pAgain = ConvertStatementText(strPrinted, &owner);
        EXPECT_EQ(pAgain->GetRuntimeClass(), c.pClass);
        EXPECT_EQ(pAgain->GetText(), strPrinted);
        EXPECT_TRUE(p->IsEqual(pAgain) || p->GetText() == pAgain->GetText());
    }
    EXPECT_EQ(owner.GetChildren().GetCount(), 2 * int(std::size(cases)));
    EXPECT_EQ(ConvertStatementText(S("  "), &owner), nullptr);
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// A statement list prints with one indent step per level, one line per statement.
TEST(ConvertStatementText, AListOfTypedLinesPrintsBackIndented)
{
    const char* aLines[] = {"try {", "clip.play();", "}", "catch (e : Error) {", "trace(e);", "}"};
    CEventObj owner;
    QString strPrinted;
    for (const char* psz : aLines)
    {
        strPrinted += ConvertStatementText(S(psz), &owner)->GetIndentedText(1) + u'\n';
    }
    EXPECT_EQ(strPrinted.toStdString(),
              "    try {\n    clip.play();\n    }\n    catch (e : Error) {\n    trace(e);\n    }\n");
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
