// The application document's command handlers, driven by command id without a window: which are
// enabled or ticked on a small movie, and what each does.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolLists.h"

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
