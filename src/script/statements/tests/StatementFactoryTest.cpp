#include "script/statements/StatementFactory.h"

#include <memory>

#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "model/timeline/SceneObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"
#include "script/statements/Statements.h"

using namespace stmttest;

// Each command makes its kind with the fields it presets, named by the command's own string.
TEST(StatementFactory, CommandsMakeTheirStatementsWithTheirPresets)
{
    struct SCase
    {
        int nCommand;
        const CRuntimeClass* pClass;
        const char* text; // null: not checked
        const char* name; // the short name; null: not checked
    } cases[] = {
        {35101, RUNTIME_CLASS(CActionAssign), nullptr, "Assign"},
        {35106, RUNTIME_CLASS(CActionComment), nullptr, "Comment"},
        {35112, RUNTIME_CLASS(CActionElse), nullptr, "Else If"},
        {35115, RUNTIME_CLASS(CActionGotoFrame), "gotoAndPlay(1);", "Goto Frame Number"},
        {35118, RUNTIME_CLASS(CActionGotoFrame), "gotoAndStop(\"_1\");", "Goto Frame Label And Stop"},
        {35133, RUNTIME_CLASS(CActionGotoFrame), "nextFrameAndStop();", nullptr},
        {35135, RUNTIME_CLASS(CActionGotoFrame), "nextSceneAndStop();", nullptr},
        {35139, RUNTIME_CLASS(CActionGotoFrame), "prevFrameAndPlay();", nullptr},
        {35141, RUNTIME_CLASS(CActionGotoFrame), "prevSceneAndPlay();", nullptr},
        {35128, RUNTIME_CLASS(CActionLoadMovie), nullptr, "Load Movie Into Level"},
        {35129, RUNTIME_CLASS(CActionLoadMovie), nullptr, "Load Variables Into Movie Clip"},
        {35136, RUNTIME_CLASS(CActionPlay), "play();", "Play"},
        {35137, RUNTIME_CLASS(CActionPlaySound), nullptr, "Play Sound"},
        {35138, RUNTIME_CLASS(CActionPreloadContent), "preloadContent();", "Preload Content"},
        {35151, RUNTIME_CLASS(CActionPlaySound), nullptr, "Stop Sound"},
        {35152, RUNTIME_CLASS(CActionStopSounds), "stopAllSounds();", "Stop All Sounds"},
        {35156, RUNTIME_CLASS(CActionUnloadMovie), nullptr, "Unload Movie From Level"},
        {35157, RUNTIME_CLASS(CActionWait), nullptr, "Wait"},
        {35159, RUNTIME_CLASS(CActionFor), nullptr, "For in"},
        {35162, RUNTIME_CLASS(CActionCloseBlock), nullptr, "Close Block"},
        {35163, RUNTIME_CLASS(CActionComment), nullptr, "Comment at EOL"},
        {35165, RUNTIME_CLASS(CActionDeclaration), nullptr, "Declare Const"},
        {35170, RUNTIME_CLASS(CActionDeclaration), nullptr, "Declare Var"},
        {35175, RUNTIME_CLASS(CActionImport), nullptr, nullptr},
    };
    CEventObj event;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        std::unique_ptr<CActionObj> p(CActionObj::CreateForCommand(c.nCommand, &event));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRuntimeClass(), c.pClass);
        EXPECT_EQ(p->GetParent(), &event);
        if (c.text)
        {
            EXPECT_EQ(p->GetText().toStdString(), c.text);
        }
        if (c.name)
        {
            // The description, then the short name (some entries end with a line break of their own).
            EXPECT_EQ(p->GetName().split(u'\n').value(1).toStdString(), c.name);
        }
    }
    EXPECT_EQ(event.GetChildCount(), 0);
    int nMade = 0;
    for (int n = 35090; n <= 35190; ++n)
    {
        std::unique_ptr<CActionObj> p(CActionObj::CreateForCommand(n, &event));
        nMade += p ? 1 : 0;
    }
    // 35101 to 35175 without 35147, 35148, 35164, 35171 and 35172.
    EXPECT_EQ(nMade, 70);
}

TEST(StatementFactory, TellsInsertCommandsApart)
{
    for (const auto& [nCommand, bInsert] : {std::pair{35100, false},
                                            {35101, true},
                                            {35146, true},
                                            {35147, false},
                                            {35148, true},
                                            {35163, true},
                                            {35164, false},
                                            {35170, true},
                                            {35171, false},
                                            {35172, false},
                                            {35174, true},
                                            {35175, false}})
    {
        SCOPED_TRACE(nCommand);
        EXPECT_EQ(IsInsertStatementCommand(nCommand), bInsert);
    }
    std::unique_ptr<CActionObj> p(CActionObj::CreateForCommand(35148, nullptr));
    EXPECT_EQ(p, nullptr);
}

// Labels and preloads belong to a timeline's frame script; sounds to anything but the special events;
// exceptions need SWF 7 and methods SWF 6, so a scene outside any movie offers neither.
TEST(StatementFactory, EnablesCommandsForTheSelectedEvent)
{
    CSceneObj scene;
    auto* pFrame = new CEventObj(&scene);
    pFrame->SetKindFlags(CEventObj::EK_FRAME);
    auto* pMouse = new CEventObj(&scene);
    pMouse->SetKindFlags(CEventObj::EK_BUTTON | CEventObj::EK_COMPILES);
    auto* pSpecial = new CEventObj(&scene);
    pSpecial->SetKindFlags(CEventObj::EK_SPECIAL | CEventObj::EK_COMPILES);
    const POSITION posFrame = scene.GetEventList().AddChildTail(pFrame);
    const POSITION posMouse = scene.GetEventList().AddChildTail(pMouse);
    const POSITION posSpecial = scene.GetEventList().AddChildTail(pSpecial);
    struct SCase
    {
        const char* name;
        POSITION pos;
        int nCommand;
        bool bEnabled;
    } cases[] = {
        {"label in a frame event", posFrame, 35126, true},
        {"label in a mouse event", posMouse, 35126, false},
        {"preload in a mouse event", posMouse, 35138, false},
        {"label in a special event", posSpecial, 35126, false},
        {"sound in a mouse event", posMouse, 35137, true},
        {"sound in a special event", posSpecial, 35151, false},
        {"play in a special event", posSpecial, 35136, true},
        {"try without a movie", posFrame, 35166, false},
        {"method without a movie", posFrame, 35174, false},
        {"not an insert command", posFrame, 35175, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.StartEventSelectionAt(c.pos);
        EXPECT_EQ(IsInsertStatementCommandEnabled(c.nCommand, &scene), c.bEnabled);
    }
    EXPECT_FALSE(IsInsertStatementCommandEnabled(35136, nullptr));
    scene.GetEventList().DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// The script owners insert through the factory: it gives the statement's text as first shown, with
// placeholders for the values still to fill in, and whether it has settings to show.
TEST(StatementFactory, GivesTheTextOfTheCommandsStatement)
{
    ASSERT_EQ(GetScriptServices().pfnStatementText, &StatementTextForCommand);
    CEventObj event;
    event.SetText(S("on (release) {\n}\n"));
    const struct
    {
        int nCommand;
        const char* pszText; // null: the command makes no statement
        bool bHasOptions;
    } cases[] = {
        {35136, "play();", false},
        {35115, "gotoAndPlay(1);", true},
        {35101, "`object name` = `expression`;", true},
        {35120, "if (`condition`) {", true},
        {35147, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        QString strText;
        bool bHasOptions = !c.bHasOptions;
        ASSERT_EQ(StatementTextForCommand(c.nCommand, &event, strText, bHasOptions), c.pszText != nullptr);
        if (c.pszText)
        {
            EXPECT_EQ(strText.toStdString(), c.pszText);
            EXPECT_EQ(bHasOptions, c.bHasOptions);
        }
    }
    // The statement is made only for its text: the event keeps its children and text.
    EXPECT_EQ(event.GetChildCount(), 0);
    EXPECT_EQ(event.GetText().toStdString(), "on (release) {\n}\n");
    CBrivoObj::FlushPendingDeletes();
}
