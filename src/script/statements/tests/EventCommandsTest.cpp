#include "script/statements/events/EventCommands.h"

#include <memory>

#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/events/EventKinds.h"

using namespace stmttest;

// Each event command makes its entry, with the header it prints, under the owner's event list.
TEST(EventCommands, CommandsMakeTheirEntriesWithTheirHeaders)
{
    CSceneObj scene;
    struct SCase
    {
        int nCommand;
        const CRuntimeClass* pClass;
        const char* pszHeader;
    } const cases[] = {
        {35301, RUNTIME_CLASS(CEventAtFrame), "onFrame (1)"},
        {35302, RUNTIME_CLASS(CEventChanged), "on (changed)"},
        {35308, RUNTIME_CLASS(CEventChanged), "onSelfEvent (changed)"},
        {35304, RUNTIME_CLASS(CEventEnterFrame), "onSelfEvent (enterFrame)"},
        {35306, RUNTIME_CLASS(CEventLoad), "onSelfEvent (load)"},
        {35309, RUNTIME_CLASS(CEventInit), "onSelfEvent (init)"},
        {35404, RUNTIME_CLASS(CEventObj), "on (press)"},
        {35605, RUNTIME_CLASS(CEventObj), "onSelfEvent (release)"},
        {35401, RUNTIME_CLASS(CEventObj), "on (dragOut)"},
        {35608, RUNTIME_CLASS(CEventObj), "onSelfEvent (rollOver)"},
        // The key command stands for the Space key.
        {35403, RUNTIME_CLASS(CEventObj), "on (keyPress(\"<Space>\"))"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        std::unique_ptr<CEventObj> p(CreateEventForCommand(c.nCommand, &scene));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRuntimeClass(), c.pClass);
        EXPECT_EQ(p->FormatHeader().toStdString(), c.pszHeader);
        EXPECT_EQ(p->GetParent(), &scene.GetEventList());
        EXPECT_FALSE(scene.GetEventList().GetChildren().Find(p.get()));
        p->SetParent(nullptr);
    }
    EXPECT_EQ(CreateEventForCommand(35300, &scene), nullptr);
    EXPECT_EQ(CreateEventForCommand(35404, nullptr), nullptr);
    EXPECT_EQ(ConditionFlagsForCommand(35402), 0xA0u);
    EXPECT_EQ(ConditionFlagsForCommand(35602), 0xA0u);
    EXPECT_EQ(ConditionFlagsForCommand(35501), 0u);
}

// A frame event needs a timeline of its own: a button has none.
TEST(EventCommands, AFrameEventNeedsATimeline)
{
    CButtonObj button;
    EXPECT_EQ(CreateEventForCommand(35301, &button), nullptr);
    EXPECT_FALSE(IsEventCommandEnabled(35301, &button));
}

// One mouse condition is handled by one family: with "on (press)" the object's own press is greyed
// and the other way round; a clip inside a button takes no mouse handlers; a button tracked as a menu
// item takes no releaseOutside.
TEST(EventCommands, MouseCommandsAreGreyedWhereTheyCannotApply)
{
    CSceneObj scene;
    auto* pClip = new CSpriteObj(&scene, 0);
    scene.AddChildTail(pClip);
    EXPECT_TRUE(IsEventCommandEnabled(35404, pClip));
    EXPECT_TRUE(IsEventCommandEnabled(35604, pClip));
    pClip->SetScriptText(QStringLiteral("on (press) {\n}\n"));
    EXPECT_FALSE(IsEventCommandEnabled(35604, pClip));
    EXPECT_TRUE(IsEventCommandEnabled(35605, pClip));
    EXPECT_TRUE(IsEventCommandEnabled(35404, pClip));
    pClip->SetScriptText(QStringLiteral("onSelfEvent (press) {\n}\n"));
    EXPECT_FALSE(IsEventCommandEnabled(35404, pClip));
    EXPECT_TRUE(IsEventCommandEnabled(35604, pClip));

    auto* pButton = new CButtonObj;
    scene.AddChildTail(pButton);
    pButton->CreateDefaultStates();
    EXPECT_TRUE(IsEventCommandEnabled(35406, pButton));
    pButton->SetTrackAsMenu(true);
    EXPECT_FALSE(IsEventCommandEnabled(35406, pButton));
    EXPECT_TRUE(IsEventCommandEnabled(35405, pButton));

    auto* pInner = new CSpriteObj(pButton->GetStateChild(CButtonObj::STATE_UP), 0);
    pButton->GetStateChild(CButtonObj::STATE_UP)->AddChildTail(pInner);
    EXPECT_FALSE(IsEventCommandEnabled(35404, pInner));
    EXPECT_FALSE(IsEventCommandEnabled(35604, pInner));
}
