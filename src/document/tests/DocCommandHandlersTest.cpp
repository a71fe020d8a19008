// The application document's command handlers, driven by command id without a window: which are
// enabled or ticked on a small movie, and what each does.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "document/commands/StringIds.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolLists.h"
#include "text/TextObj.h"

namespace
{
using State = CBrivoDoc::SDocCommandState;

State TimelineState(CBrivoDoc& app, unsigned nId)
{
    State s;
    EXPECT_TRUE(app.UpdateTimelineCommand(nId, s));
    return s;
}

State ObjectState(CBrivoDoc& app, unsigned nId)
{
    State s;
    EXPECT_TRUE(app.UpdateObjectCommand(nId, s));
    return s;
}

// Counts what the commands ask of the main frame.
class CRecordingFrame : public IDocumentFrame
{
public:
    CRecordingFrame() { m_pPrevious = SetDocumentFrame(this); }
    ~CRecordingFrame() override { SetDocumentFrame(m_pPrevious); }
    CRecordingFrame(const CRecordingFrame&) = delete;
    CRecordingFrame& operator=(const CRecordingFrame&) = delete;

    void ShowPropertiesPanel(CBrivoDoc*, bool bFocus) override
    {
        ++m_nPropertiesShown;
        m_bFocusAsked = m_bFocusAsked || bFocus;
    }
    void SelectDefaultTool(CBrivoDoc*) override { ++m_nDefaultTool; }

    int m_nPropertiesShown = 0;
    int m_nDefaultTool = 0;
    bool m_bFocusAsked = false;

private:
    IDocumentFrame* m_pPrevious = nullptr;
};
} // namespace

TEST(DocCommandHandlers, SceneFrameAndInsertCommands)
{
    struct SCase
    {
        const char* name;
        unsigned nId;
        std::function<void(SClipsMovie&)> setup;
        std::function<void(SClipsMovie&)> check;
        const char* desc;
    };
    const std::vector<SCase> cases = {
        {"Insert Scene", 33207, [](SClipsMovie&) {},
         [](SClipsMovie& m) {
             EXPECT_EQ(ChildNames(m.pDoc),
                       QStringList({QStringLiteral("Scene_1"), QStringLiteral("Scene_2")}));
         },
         "Insert Scene"},
        {"Insert Frame with frames 5 to 8 selected inserts 4 at frame 5", 33199,
         [](SClipsMovie& m)
         {
             AddMove(m.a, 0, 10);
             m.pScene->SetFrameSelection(5, 8);
             m.pScene->SetCurrentFrame(5, false);
         },
         [](SClipsMovie& m)
         {
             auto* pScene = DynamicDowncast<CSceneObj>(m.pDoc->GetChildren().GetHead());
             EXPECT_EQ(pScene->GetFrameCount(), 14);
             EXPECT_EQ(pScene->GetCurrentFrame(), 9);
         },
         "Insert frame into Scene_1"},
        {"Insert Second at 12.5 frames per second inserts 13", 33208,
         [](SClipsMovie& m)
         {
             AddMove(m.a, 0, 10);
             m.pDoc->SetFrameRate(12.5);
             m.pScene->SetCurrentFrame(2, false);
         },
         [](SClipsMovie& m)
         { EXPECT_EQ(DynamicDowncast<CSceneObj>(m.pDoc->GetChildren().GetHead())->GetFrameCount(), 23); },
         "Insert frame into Scene_1"},
        {"Insert Movie Clip", 33209, [](SClipsMovie&) {},
         [](SClipsMovie& m)
         {
             EXPECT_TRUE(m.pDoc->GetChildren().GetHead()->GetChildren().GetHead()->IsSprite());
             EXPECT_EQ(m.pDoc->GetChildren().GetHead()->GetChildCount(), 3);
         },
         nullptr},
        {"Insert External Media", 33198, [](SClipsMovie&) {},
         [](SClipsMovie& m)
         {
             EXPECT_TRUE(m.pDoc->GetChildren().GetHead()->GetChildren().GetHead()->IsExternal());
             EXPECT_EQ(m.pDoc->GetChildren().GetHead()->GetChildCount(), 3);
         },
         nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        c.setup(m);
        EXPECT_TRUE(TimelineState(m.app, c.nId).bEnabled);
        const SCommandRound r = RunCommandRound(m.app, [&] { EXPECT_TRUE(m.app.OnTimelineCommand(c.nId)); });
        c.check(m);
        if (c.desc)
        {
            EXPECT_EQ(r.strDescription, QString::fromLatin1(c.desc));
        }
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

TEST(DocCommandHandlers, InsertsShowThePropertiesAndTheDefaultTool)
{
    const struct
    {
        const char* name;
        unsigned nId;
        int nPropertiesShown;
        int nDefaultTool;
    } cases[] = {
        {"Insert Scene", 33207, 1, 1},      {"Insert Button", 33193, 0, 1},
        {"Insert Movie Clip", 33209, 1, 1}, {"Insert External Media", 33198, 1, 1},
        {"Merge Scenes", 33217, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        if (c.nId == 33217)
        {
            auto* pSecond = new CSceneObj(m.pDoc);
            m.pDoc->AddChildTail(pSecond);
            pSecond->SetNameRaw(QStringLiteral("Scene_2"));
            m.pDoc->SelectOnlyChild(m.pScene);
            m.pDoc->AddToSelection(pSecond, false);
        }
        ASSERT_TRUE(TimelineState(m.app, c.nId).bEnabled);
        CRecordingFrame frame;
        EXPECT_TRUE(m.app.OnTimelineCommand(c.nId));
        EXPECT_EQ(frame.m_nPropertiesShown, c.nPropertiesShown);
        EXPECT_EQ(frame.m_nDefaultTool, c.nDefaultTool);
        EXPECT_FALSE(frame.m_bFocusAsked);
    }
    // A refused button changes neither.
    SClipsMovie m;
    bztest::CRecordingMessageService messages;
    CSymbolObj* pButton = m.pDoc->InsertButton(true);
    pButton->SelectOnlyChild(pButton->GetChildren().GetHead());
    CRecordingFrame frame;
    EXPECT_TRUE(m.app.OnTimelineCommand(33193));
    EXPECT_EQ(frame.m_nDefaultTool, 0);
}

TEST(DocCommandHandlers, InsertSceneIsDisabledWhileEditingInPlace)
{
    SClipsMovie m;
    m.pDoc->SetDirectEditing(true);
    EXPECT_FALSE(TimelineState(m.app, 33207).bEnabled);
    m.pDoc->SetDirectEditing(false);
    EXPECT_TRUE(TimelineState(m.app, 33207).bEnabled);
}

TEST(DocCommandHandlers, AButtonInsideAButtonIsRefusedWithAMessage)
{
    SClipsMovie m;
    bztest::CRecordingMessageService messages;
    CSymbolObj* pButton = m.pDoc->InsertButton(true);
    pButton->SetExpanded(true);
    pButton->SelectOnlyChild(pButton->GetChildren().GetHead());
    EXPECT_FALSE(TimelineState(m.app, 33193).bEnabled);
    EXPECT_TRUE(m.app.OnTimelineCommand(33193));
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], LoadResString(IDS_BUTTON_INSIDE_BUTTON));
    EXPECT_EQ(m.pScene->GetChildren().GetCount(), 3);
}

TEST(DocCommandHandlers, InsertRanges)
{
    SClipsMovie m;
    // Nothing selected: only the placeholder of the preset effects stays enabled.
    EXPECT_TRUE(TimelineState(m.app, 35042).bEnabled);
    EXPECT_FALSE(TimelineState(m.app, 35021).bEnabled);
    m.pScene->SelectOnlyChild(m.a);
    EXPECT_TRUE(TimelineState(m.app, 35021).bEnabled);
    EXPECT_TRUE(TimelineState(m.app, 38000).bEnabled);
    // An effect that the movie clip does not take is disabled and adds nothing.
    EXPECT_FALSE(TimelineState(m.app, 35006).bEnabled);
    EXPECT_TRUE(m.app.OnTimelineCommand(35006));
    EXPECT_EQ(m.a->GetEffectList().GetChildren().GetCount(), 0);
    EXPECT_TRUE(m.app.OnTimelineCommand(35021));
    EXPECT_EQ(m.a->GetEffectList().GetChildren().GetCount(), 1);
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Add effect to a"));
    // Ids outside the ranges are not these handlers'.
    State s;
    EXPECT_FALSE(m.app.UpdateTimelineCommand(35500, s));
    EXPECT_FALSE(m.app.OnTimelineCommand(35500));
}

TEST(DocCommandHandlers, SymbolOptions)
{
    SClipsMovie m;
    // A scene set as background loses its stop at end.
    m.pScene->SetStopAtEndField(true);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), m.pScene);
    EXPECT_TRUE(ObjectState(m.app, 33292).bChecked);
    EXPECT_TRUE(m.app.OnObjectCommand(33287));
    EXPECT_TRUE(m.pScene->IsBackground());
    EXPECT_FALSE(m.pScene->GetStopAtEndField());
    EXPECT_TRUE(ObjectState(m.app, 33287).bChecked);

    // A button with a separate hit state cannot use its bounding box as hit state.
    CSymbolObj* pButton = m.pDoc->InsertButton(true);
    auto* b = DynamicDowncast<CButtonObj>(pButton);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), pButton);
    b->SetAutoHitState(false);
    // The separate states start as the Up state drawn them: the Over state with copies of its
    // content, the Hit state (the Up state's shape catching the mouse by its bounds) with a rectangle
    // over them, so that the button still reacts in the player.
    EXPECT_TRUE(m.app.OnObjectCommand(33024));
    ASSERT_FALSE(b->GetAutoOverState());
    ASSERT_NE(b->GetStateChild(CButtonObj::STATE_OVER), nullptr);
    EXPECT_TRUE(b->GetStateChild(CButtonObj::STATE_OVER)->HasChildren());
    CSymbolObj* pHit = b->GetStateChild(CButtonObj::STATE_HIT);
    ASSERT_NE(pHit, nullptr);
    ASSERT_TRUE(pHit->HasChildren());
    EXPECT_EQ(AsSymbol(pHit->GetChildren().GetHead())->GetName(), QStringLiteral("Hit Rectangle"));
    EXPECT_TRUE(ObjectState(m.app, 33023).bChecked);
    EXPECT_FALSE(ObjectState(m.app, 33585).bEnabled);
    EXPECT_TRUE(m.app.OnObjectCommand(33023));
    EXPECT_TRUE(b->GetAutoHitState());
    EXPECT_TRUE(ObjectState(m.app, 33585).bEnabled);

    // Track as Menu on a symbol linked to the library is disabled; otherwise it switches.
    EXPECT_TRUE(ObjectState(m.app, 33073).bEnabled);
    EXPECT_TRUE(m.app.OnObjectCommand(33073));
    EXPECT_TRUE(pButton->GetTrackAsMenu());
    pButton->SetLibraryItemName(QStringLiteral("Library button"));
    if (pButton->HasLibraryItemName())
    {
        EXPECT_FALSE(ObjectState(m.app, 33073).bEnabled);
    }
}

// The separate states are children of the button: a button whose children are read-only keeps them.
TEST(DocCommandHandlers, ReadOnlyChildrenKeepTheButtonsStates)
{
    SClipsMovie m;
    auto* b = DynamicDowncast<CButtonObj>(m.pDoc->InsertButton(true));
    ASSERT_NE(b, nullptr);
    b->SetAutoOverState(false);
    b->SetReadonlyChildren(true);
    for (const int nId : {33024, 33022, 33023})
    {
        SCOPED_TRACE(nId);
        const State state = ObjectState(m.app, nId);
        EXPECT_FALSE(state.bEnabled);
        EXPECT_EQ(state.bChecked, nId == 33024);
        m.app.OnObjectCommand(nId);
    }
    EXPECT_FALSE(b->GetAutoOverState());
    EXPECT_NE(b->GetStateChild(CButtonObj::STATE_OVER), nullptr);
    EXPECT_TRUE(b->GetAutoDownState());
    EXPECT_TRUE(b->GetAutoHitState());
    b->SetReadonlyChildren(false);
    EXPECT_TRUE(ObjectState(m.app, 33024).bEnabled);
}

TEST(DocCommandHandlers, MaskedNeedsABottomObjectThatCanMask)
{
    SClipsMovie m;
    bztest::CRecordingMessageService messages;
    m.pScene->SelectOnlyChild(m.a);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), m.a);
    auto* pText = new CTextObj(QStringLiteral("Title"), m.a);
    m.a->AddChildTail(pText);
    EXPECT_TRUE(ObjectState(m.app, 33300).bEnabled);
    pText->SetUseDeviceFont(true);
    EXPECT_FALSE(ObjectState(m.app, 33300).bEnabled);
    EXPECT_TRUE(m.app.OnObjectCommand(33300));
    EXPECT_FALSE(m.a->IsMasked());
    // Stop At End does not depend on the bottom object.
    EXPECT_TRUE(ObjectState(m.app, 33301).bEnabled);
}

TEST(DocCommandHandlers, StopAtEndOfALibraryClipKeepsTheNewValueForNextTime)
{
    SClipsMovie m;
    m.pDoc->EnsureContentList();
    CSpriteObj* pItem = SClipsMovie::AddClip(m.pDoc->GetContentList(), QStringLiteral("Star"));
    m.b->SetLibraryItemName(QStringLiteral("Star"));
    for (const bool b : {true, false})
    {
        SCOPED_TRACE(b);
        m.b->SetStopAtEnd(b);
        EXPECT_EQ(pItem->IsStopAtEnd(), b);
        EXPECT_EQ(Profile::GetInt(QStringLiteral("Sprite"), QStringLiteral("StopAtEnd"), -1), b ? 1 : 0);
    }
}

TEST(DocCommandHandlers, DeleteAndSelectAll)
{
    SClipsMovie m;
    m.pScene->SelectOnlyChild(m.a);
    EXPECT_TRUE(ObjectState(m.app, 57632).bEnabled);
    const SCommandRound r = RunCommandRound(m.app, [&] { EXPECT_TRUE(m.app.OnObjectCommand(57632)); });
    EXPECT_EQ(ChildNames(m.pDoc->GetChildren().GetHead()), QStringList({QStringLiteral("b")}));
    EXPECT_EQ(r.strDescription, QStringLiteral("Delete within Scene_1"));
    EXPECT_TRUE(UndoRedoRestore(r));
    CBrivoObj* pScene = m.pDoc->GetChildren().GetHead();
    pScene->ClearSelection();
    EXPECT_TRUE(m.app.OnObjectCommand(57642));
    EXPECT_EQ(SelectedNamesOf(pScene), QStringList({QStringLiteral("b")}));
}
