#include "StatementTestSupport.h"
#include "foundation/Exceptions.h"
#include "model/EventObj.h"
#include "script/statements/Statements.h"

using namespace stmttest;

namespace
{
// Gives a statement its text range and a line range around it.
void Place(CActionObj& s, int nStart, int nEnd, int nLineStart, int nLineEnd)
{
    s.SetPositions(nStart, nEnd, nLineStart, nLineEnd, nLineStart, nLineEnd);
}
} // namespace

TEST(CActionObj, KindsPrintTheirScriptLines)
{
    CActionPlay play;
    CActionCall call;
    CActionLabel label;
    CActionCatch catchStatement;
    CActionReturn returnStatement;
    CActionStatement statement(nullptr, S("  a = b  "));
    CActionComment comment(nullptr, true);
    CActionPlay* pPlay = &play;
    CActionCall* pCall = &call;
    CActionLabel* pLabel = &label;
    CActionCatch* pCatch = &catchStatement;
    CActionReturn* pReturn = &returnStatement;
    CActionStatement* pStatement = &statement;
    CActionComment* pComment = &comment;
    struct SCase
    {
        const char* name;
        std::function<void()> set;
        const CActionObj* p;
        const char* text;
        const char* display;
    } cases[] = {
        {"play", [] {}, pPlay, "play();", "play();"},
        {"play of a clip", [&] { pPlay->SetTargetPath(S("clip")); }, pPlay, "clip.play();", "clip.play();"},
        {"call of a label", [&] { pCall->SetLabel(S("intro"), false); }, pCall, "call(\"intro\");", nullptr},
        {"call of an expression", [&] { pCall->SetLabel(S("frameName"), true); }, pCall, "call(frameName);",
         nullptr},
        {"empty label", [] {}, pLabel, "setLabel();", "setLabel(\"`label`\");"},
        {"anchor", [&] { pLabel->SetAnchor(true), pLabel->SetLabelName(S("2nd.part")); }, pLabel,
         "setLabelAnchor(\"_2nd_part\");", nullptr},
        // A label keeps what a jump to it keeps: only a leading digit and the player's path separators
        // change.
        {"label with blanks and dashes",
         [&] { pLabel->SetAnchor(false), pLabel->SetLabelName(S(" go-on now ")); }, pLabel,
         "setLabel(\"go-on now\");", nullptr},
        {"label with path separators", [&] { pLabel->SetLabelName(S("a/b:c")); }, pLabel,
         "setLabel(\"a_b_c\");", nullptr},
        {"catch without a type", [&] { pCatch->SetVariable(S("e"), QString()); }, pCatch, "catch (e) {",
         "catch (e : `destination variable type`) {"},
        {"catch with a type", [&] { pCatch->SetVariable(S("e"), S("Error")); }, pCatch, "catch (e : Error) {",
         nullptr},
        {"return without a value", [] {}, pReturn, "return;", nullptr},
        {"return with a value", [&] { pReturn->SetValue(S("n * 2")); }, pReturn, "return n * 2;", nullptr},
        {"expression statement trimmed", [] {}, pStatement, "a = b;", nullptr},
        {"statement text loses its semicolons", [&] { pStatement->SetName(S("x++;;;")); }, pStatement, "x++;",
         nullptr},
        {"block comment keeps a leading space", [&] { pComment->SetCommentText(S(" note")); }, pComment,
         "/* note*/", nullptr},
        {"line comment", [&] { pComment->SetBlockComment(false); }, pComment, "// note", nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(c.p->GetText(), S(c.text));
        EXPECT_EQ(c.p->GetDisplayText(), S(c.display ? c.display : c.text));
    }
    EXPECT_EQ(pCatch->GetListText(), S("catch (e : Error) {"));
    EXPECT_FALSE(pPlay->HasOptions());
    EXPECT_EQ(pPlay->GetName(), S("Plays the timeline\nPlay"));
}

TEST(CActionObj, IndentsOnlyTheFirstLineAndDropsCarriageReturns)
{
    CActionStatement s(nullptr, S("x = 1"));
    EXPECT_EQ(s.GetIndentedText(2), S("        x = 1;"));
    CActionComment c(nullptr, true);
    c.SetCommentText(S("a\r\nb"));
    EXPECT_EQ(c.GetIndentedText(1), S("    /*a\nb*/"));
}

TEST(CActionObj, NormalisesExpressionsTypedOverSeveralLines)
{
    struct SCase
    {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"newline and spaces", "a\n+  b", "a + b"},
        {"spaces in a string stay", "a +\n\"x  y\"", "a + \"x  y\""},
        {"no newline: unchanged", "a  +  b", "a  +  b"},
        {"tab becomes the indent", "a\n\tb", "a b"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CActionObj::NormaliseExpressionText(S(c.input)), S(c.expected));
    }
}

TEST(CActionObj, RecordsKeepFieldsAndPositions)
{
    CActionCall call;
    call.SetTargetPath(S("_root.clip"));
    call.SetLabel(S("intro"), false);
    call.SetPositions(3, 17, 0, 20, -1, 21);
    CActionCall back;
    Load(back, Store(call));
    EXPECT_EQ(back.GetText(), S("_root.clip.call(\"intro\");"));
    EXPECT_EQ(back.GetTextStart(), 3);
    EXPECT_EQ(back.GetTextEnd(), 17);
    EXPECT_EQ(back.GetLineStart(), 0);
    EXPECT_EQ(back.GetLineEnd(), 20);
    EXPECT_EQ(back.GetLeadStart(), -1);
    EXPECT_EQ(back.GetTailEnd(), 21);

    CActionComment comment(nullptr, true);
    comment.SetCommentText(S("two\nlines"));
    CActionComment commentBack;
    Load(commentBack, Store(comment));
    EXPECT_EQ(commentBack.GetText(), S("/*two\nlines*/"));

    CActionWait wait;
    wait.SetSeconds(3);
    CActionWait waitBack;
    Load(waitBack, Store(wait));
    EXPECT_EQ(waitBack.GetText(), S("wait(3);"));
}

TEST(CActionObj, OlderRecordsLoadTheirTargetsAndTexts)
{
    struct SCase
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* target;
    } cases[] = {
        {"version 1 has no target", [](CArchive& ar) { ar << uint8_t(1); }, ""},
        {"version 3 target by expression",
         [](CArchive& ar) { ar << uint8_t(3) << QString(S("old")) << int32_t(1) << QString(S("clip1")); },
         "eval(clip1)"},
        {"version 3 flag with an empty expression",
         [](CArchive& ar) { ar << uint8_t(3) << QString(S("old")) << int32_t(1) << QString(); }, "old"},
        {"version 4 target", [](CArchive& ar) { ar << uint8_t(4) << QString(S("clip")); }, "clip"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionPlay play;
        play.SetPositions(1, 2, 3, 4, 5, 6);
        Load(play, OlderRecord(
                       [&](CArchive& ar)
                       {
                           c.write(ar);
                           ar << uint8_t(1); // the play statement's own version
                       }));
        EXPECT_EQ(play.GetTargetPath(), S(c.target));
        EXPECT_EQ(play.GetTextStart(), -1);
        EXPECT_EQ(play.GetTailEnd(), -1);
    }

    // A comment of the first version is a block when it spans lines.
    for (const bool bBlock : {true, false})
    {
        CActionComment comment;
        Load(comment, OlderRecord(
                          [&](CArchive& ar)
                          {
                              ar << uint8_t(5) << QString() << int32_t(-1) << int32_t(-1) << int32_t(-1)
                                 << int32_t(-1) << int32_t(-1) << int32_t(-1);
                              ar << uint8_t(1) << QString(bBlock ? S("a\r\nb") : S("a"));
                          }));
        EXPECT_EQ(comment.IsBlockComment(), bBlock);
    }

    // A first-version call holding an expression keeps the converted expression.
    CActionCall call;
    Load(call, OlderRecord(
                   [&](CArchive& ar)
                   {
                       ar << uint8_t(4) << QString();
                       ar << uint8_t(1) << QString(S("label")) << int32_t(1) << QString(S("a & b"));
                   }));
    EXPECT_EQ(call.GetText(), S("call(a  add  b);"));
}

TEST(CActionObj, RefusesRecordsOfALaterBuild)
{
    bztest::CRecordingMessageService messages;
    CActionPlay play;
    EXPECT_THROW(Load(play, OlderRecord([](CArchive& ar) { ar << uint8_t(6); })), CUserException);
    CActionTrace trace;
    EXPECT_THROW(Load(trace, OlderRecord(
                                 [](CArchive& ar)
                                 {
                                     ar << uint8_t(4) << QString();
                                     ar << uint8_t(4) << QString(S("x"));
                                 })),
                 CUserException);
}

TEST(CActionObj, EndsBlockForASingleStatementAndForACloseBlock)
{
    CEventObj owner;
    auto* pOnly = new CActionPlay(&owner);
    owner.AddChildTail(pOnly);
    EXPECT_TRUE(pOnly->EndsBlock());
    auto* pSecond = new CActionStop(&owner);
    owner.AddChildTail(pSecond);
    EXPECT_FALSE(pOnly->EndsBlock());
    EXPECT_FALSE(pSecond->EndsBlock());
    CActionCloseBlock close;
    EXPECT_TRUE(close.EndsBlock());
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

TEST(CActionObj, FindsTheStatementAtAScriptPosition)
{
    CEventObj owner;
    EXPECT_EQ(FindStatementAt(&owner, 5, false), nullptr);
    // "play();\n{\n    stop();\n}\n": a play, then a free block holding a stop and its close.
    auto* pPlay = new CActionPlay(&owner);
    Place(*pPlay, 0, 6, 0, 7);
    owner.AddChildTail(pPlay);
    auto* pBlock = new CActionBlock(&owner);
    Place(*pBlock, 8, 8, 8, 9);
    owner.AddChildTail(pBlock);
    auto* pStop = new CActionStop(pBlock);
    Place(*pStop, 14, 20, 10, 21);
    pBlock->AddChildTail(pStop);
    auto* pClose = new CActionCloseBlock(pBlock);
    Place(*pClose, 22, 23, 22, 23);
    pBlock->AddChildTail(pClose);

    EXPECT_EQ(FindStatementAt(&owner, 3, false), pPlay);
    EXPECT_EQ(FindStatementAt(&owner, 16, false), pStop);
    EXPECT_EQ(FindStatementAt(&owner, 22, false), pClose);
    EXPECT_EQ(FindStatementAt(&owner, 11, false), pStop); // on the stop's line, before its text
    EXPECT_EQ(FindStatementAtOrBefore(&owner, -5), pPlay);
    EXPECT_EQ(FindStatementAtOrBefore(&owner, 100), pClose);
    EXPECT_EQ(FindStatementAtOrAfter(&owner, 100), nullptr);
    std::vector<CActionObj*> a;
    EXPECT_EQ(CollectStatements(&owner, a), 4);
    EXPECT_EQ(a[2], pStop);
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
