#include "StatementTestSupport.h"
#include "foundation/Exceptions.h"
#include "model/EventObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/Statements.h"

using namespace stmttest;

namespace
{
// A statement with a free text, added to the owner's list.
CActionObj* AddLine(CBrivoObj* pOwner, const char* pszText)
{
    auto* p = new CActionStatement(pOwner, S(pszText));
    pOwner->AddChildTail(p);
    return p;
}

template <typename T>
T* AddChild(CBrivoObj* pOwner, T* p)
{
    pOwner->AddChildTail(p);
    return p;
}

// Owns the statements of one case and deletes them at its end.
struct SList
{
    ~SList()
    {
        owner.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
    }
    CEventObj owner;
};
} // namespace

TEST(CConditionalAction, PrintsItsBlockOneLevelDeeperWithElsePartsAfterTheClosingBrace)
{
    SList list;
    auto* pIf = AddChild(&list.owner, new CActionIf(&list.owner));
    pIf->SetCondition(S("x"));
    EXPECT_EQ(pIf->GetIndentedText(0).toStdString(), "if (x) {\n}");
    AddLine(pIf, "a");
    AddChild(pIf, new CActionElse(pIf, false));
    auto* pWhile = AddChild(pIf, new CActionWhile(pIf));
    pWhile->SetCondition(S("n > 0"));
    AddLine(pWhile, "n--");
    auto* pElseIf = AddChild(pIf, new CActionElse(pIf, true));
    pElseIf->SetCondition(S("y"));
    AddLine(pIf, "b");
    EXPECT_EQ(pIf->GetIndentedText(1).toStdString(), "    if (x) {\n"
                                                     "        a;\n"
                                                     "    } else {\n"
                                                     "        while (n > 0) {\n"
                                                     "            n--;\n"
                                                     "        }\n"
                                                     "    } else if (y) {\n"
                                                     "        b;\n"
                                                     "    }");
}

TEST(CConditionalAction, KindsPrintTheirLinesClosingAndNewStatementTexts)
{
    SList list;
    CActionObj* pOwner = AddChild(&list.owner, new CActionBlock(&list.owner));
    auto* pDoWhile = new CActionWhile(pOwner);
    pDoWhile->SetDoWhile(true);
    pDoWhile->SetCondition(S("n > 0"));
    AddLine(pDoWhile, "n--");
    auto* pForIn = new CActionFor(pOwner, true);
    auto* pFor = new CActionFor(pOwner, false);
    auto* pSwitch = new CActionSwitch(pOwner);
    auto* pCase = new CActionCase(pOwner);
    CActionObj* aOwned[] = {pDoWhile, pForIn, pFor, pSwitch, pCase};
    for (CActionObj* p : aOwned)
    {
        pOwner->AddChildTail(p);
    }
    struct SCase
    {
        const char* name;
        const CActionObj* p;
        const char* indented; // at level 0
        const char* display;
    } cases[] = {
        {"do-while form", pDoWhile, "do {\n    n--;\n} while (n > 0);", "do {"},
        {"empty for-in", pForIn, "for ( in ) {\n}", "for (`variable name` in `expression`) {"},
        {"empty counting for", pFor, "for (; ; ) {\n}",
         "for (`init-loop-statement`; `loop-condition`; `end-loop-statement`) {"},
        {"new switch", pSwitch, "switch () {\n}",
         "switch (`value-to-test`) {\ncase `test-value` :\n    break;\ndefault :\n    break;\n}"},
        {"empty case", pCase, "case  :", "case `test-value` :\n    break;"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.p->GetIndentedText(0).toStdString(), c.indented);
        EXPECT_EQ(c.p->GetDisplayText().toStdString(), c.display);
    }
    EXPECT_EQ(CActionDo().GetDisplayText().toStdString(), "do {\n} while (`loop-condition`)");
    EXPECT_EQ(CActionIf().GetDisplayText().toStdString(), "if (`condition`) {");
    EXPECT_EQ(CActionElse(nullptr, false).GetDisplayText().toStdString(), "else {");
    EXPECT_TRUE(CActionElse().IsElse());
    EXPECT_EQ(CActionFor(nullptr, true).GetName(),
              S("Iterates thru all the keys or array indices in an object\nFor in\n"));
    EXPECT_EQ(pDoWhile->GetName(),
              S("Performs script within while the trailing condition is true\nDo While"));
}

// Each kind writes its record and reads it back into a fresh object with the same text, closing text and
// positions.
TEST(CConditionalAction, RecordsRoundTrip)
{
    auto makeIf = []
    {
        auto* p = new CActionIf;
        p->SetCondition(S("a && b"));
        return p;
    };
    auto makeElse = []
    {
        auto* p = new CActionElse(nullptr, true);
        p->SetCondition(S("c"));
        return p;
    };
    auto makeRandom = []
    {
        auto* p = new CActionIfRandom;
        p->SetChance(S("33"));
        return p;
    };
    auto makeFor = []
    {
        auto* p = new CActionFor;
        p->SetLoop(S("k"), S("x"), S("o"), true);
        return p;
    };
    auto makeWhile = []
    {
        auto* p = new CActionWhile;
        p->SetCondition(S("n"));
        p->SetDoWhile(true);
        p->SetClosesDo(true);
        return p;
    };
    auto makeWith = []
    {
        auto* p = new CActionWith;
        p->SetObject(S("_root"));
        return p;
    };
    auto makeSwitch = []
    {
        auto* p = new CActionSwitch;
        p->SetValue(S("k"));
        return p;
    };
    auto makeCase = []
    {
        auto* p = new CActionCase;
        p->SetValue(S("'a'"));
        return p;
    };
    std::function<CActionObj*()> aMakers[] = {makeIf,
                                              makeElse,
                                              makeRandom,
                                              makeFor,
                                              makeWhile,
                                              makeWith,
                                              makeSwitch,
                                              makeCase,
                                              [] { return new CActionDo; },
                                              [] { return new CActionDefault; }};
    for (auto& make : aMakers)
    {
        std::unique_ptr<CActionObj> p(make());
        SCOPED_TRACE(p->GetRuntimeClass()->m_lpszClassName);
        p->SetPositions(1, 2, 3, 4, 5, 6);
        const Bytes bytes = Store(*p);
        std::unique_ptr<CActionObj> pLoaded(static_cast<CActionObj*>(p->GetRuntimeClass()->CreateObject()));
        Load(*pLoaded, bytes);
        EXPECT_EQ(pLoaded->GetText(), p->GetText());
        EXPECT_EQ(pLoaded->GetClosingText(), p->GetClosingText());
        EXPECT_EQ(pLoaded->GetLineEnd(), 4);
        // The node record keeps per-object state; the statement's own part must come out the same size.
        EXPECT_EQ(Store(*pLoaded).size(), bytes.size());
    }
}

TEST(CConditionalAction, OlderRecordsLoadWithTheirConversions)
{
    CActionWhile whileOld;
    Load(whileOld, OlderRecord([](CArchive& ar)
                               { WriteStatementBase(ar, true), ar << uint8_t(1) << QString(S("a & b")); }));
    EXPECT_EQ(whileOld.GetText(), S("while (a  add  b) {"));
    EXPECT_FALSE(whileOld.IsDoWhile());
    EXPECT_FALSE(whileOld.ClosesDo());

    CActionWhile whileFlag;
    Load(whileFlag, OlderRecord(
                        [](CArchive& ar) {
                            WriteStatementBase(ar, true),
                                ar << uint8_t(5) << QString(S("n")) << int32_t(0) << uint8_t(2);
                        }));
    EXPECT_TRUE(whileFlag.ClosesDo());

    CActionIfRandom random;
    Load(random, OlderRecord([](CArchive& ar) { WriteStatementBase(ar, true), ar << uint8_t(1) << 33.5; }));
    EXPECT_EQ(random.GetText(), S("if (chance(33.5)) {"));

    CActionElse elseOld;
    Load(elseOld, OlderRecord([](CArchive& ar) { WriteStatementBase(ar, false), ar << uint8_t(1); }));
    EXPECT_EQ(elseOld.GetText(), S("else {"));

    CActionIf ifOld;
    Load(ifOld,
         OlderRecord([](CArchive& ar)
                     { WriteStatementBase(ar, true), ar << uint8_t(1) << QString(S("nearTarget(a)")); }));
    EXPECT_EQ(ifOld.GetCondition(), S("isNearTarget(a)"));

    CActionFor forOld;
    Load(forOld, OlderRecord(
                     [](CArchive& ar)
                     {
                         WriteStatementBase(ar, true),
                             ar << uint8_t(1) << QString(S("i=0")) << QString(S("i<3")) << QString(S("i++"));
                     }));
    EXPECT_EQ(forOld.GetText(), S("for (i=0; i<3; i++) {"));
}

TEST(CConditionalAction, RefusesABlockRecordOfALaterBuild)
{
    bztest::CRecordingMessageService messages;
    CActionIf statement;
    EXPECT_THROW(Load(statement, OlderRecord(
                                     [](CArchive& ar)
                                     {
                                         WriteStatementBase(ar, false);
                                         ar << uint8_t(2);
                                     })),
                 CUserException);
}

// The list shows the placeholders of the loop's own form; one left from the other form is replaced
// for good, while the for-in form's empty fields stay empty.
TEST(CActionFor, ListTextShowsThePlaceholdersOfItsForm)
{
    CActionFor forIn(nullptr, true);
    EXPECT_EQ(forIn.GetListText(), S("for (`variable name` in `expression`) {"));
    EXPECT_TRUE(forIn.GetInitialiser().isEmpty());
    EXPECT_TRUE(forIn.GetStep().isEmpty());

    CActionFor counting(nullptr, false);
    counting.SetLoop(S("`variable name`"), S("i < 3"), S("`expression`"), false);
    EXPECT_EQ(counting.GetListText(), S("for (`init-loop-statement`; i < 3; `end-loop-statement`) {"));
    EXPECT_EQ(counting.GetInitialiser(), S("`init-loop-statement`"));

    // Switched back to the for-in form, the counting placeholders give way for good.
    counting.SetLoop(counting.GetInitialiser(), QString(), counting.GetStep(), true);
    EXPECT_EQ(counting.GetListText(), S("for (`variable name` in `expression`) {"));
    EXPECT_EQ(counting.GetInitialiser(), S("`variable name`"));

    CActionSwitch statement(nullptr);
    EXPECT_EQ(statement.GetListText(), S("switch (`value-to-test`) {"));
    EXPECT_EQ(statement.GetValue(), S("`value-to-test`"));
}
