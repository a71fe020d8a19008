// The View menu's guide insert and edit commands through the application document, with the stage
// window's side played by a fake, and the Transform as Group switch.
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "app/BrivoDoc.h"
#include "app/BrivoDocViewCommands.h"
#include "document/DocumentServices.h"
#include "model/GuideLine.h"
#include "stage/GroupTransform.h"

namespace
{
enum : int
{
    kInsertHorizontal = 33621,
    kInsertVertical = 33624,
    kEditGuide = 33627,
    kInsertHorizontalHere = 33628,
    kInsertVerticalHere = 33629
};

// The stage window, drawn at once: how many guides the movie had when it was last drawn.
struct CRecordingStage : IStagePreview
{
    CRecordingStage() { m_pPrevious = SetStagePreview(this); }
    ~CRecordingStage() override { SetStagePreview(m_pPrevious); }
    void RedrawStageNow(CDocObj* pDoc) override
    {
        m_nGuidesDrawn = pDoc->GetGuideCount(true) + pDoc->GetGuideCount(false);
    }
    IStagePreview* m_pPrevious = nullptr;
    int m_nGuidesDrawn = -1;
};

// A stage window whose Edit Guide dialog answers as told and notes what it was shown.
struct CFakeGuideView : IGuideCommandView
{
    CFakeGuideView() { m_pPrevious = SetGuideCommandView(this); }
    ~CFakeGuideView() override { SetGuideCommandView(m_pPrevious); }
    bool HasView(CBrivoDoc*) override { return true; }
    bool GetContextPoint(CBrivoDoc*, CDoublePoint& pt) override
    {
        pt = m_ptContext;
        return m_bHasPoint;
    }
    int GetCurrentGuide(CBrivoDoc*, bool& bGlobal) override
    {
        bGlobal = m_bCurrentGlobal;
        return m_nCurrentGuide;
    }
    bool GetRememberedAcrossScenes() override { return m_bRememberedAcross; }
    bool RunGuideDialog(CBrivoDoc*, SGuideDialog& dialog) override
    {
        m_aShown.push_back(dialog);
        m_nGuidesWhileOpen = m_pDoc ? m_pDoc->GetGuideCount(true) + m_pDoc->GetGuideCount(false) : 0;
        m_nGuidesDrawnWhileOpen = m_pStage ? m_pStage->m_nGuidesDrawn : -1;
        if (m_bOk)
        {
            dialog.dPosition = m_dAnswer;
            dialog.bAcrossScenes = m_bAnswerAcross;
        }
        return m_bOk;
    }

    IGuideCommandView* m_pPrevious = nullptr;
    CDocObj* m_pDoc = nullptr;
    CDoublePoint m_ptContext;
    bool m_bHasPoint = true; // false: the menu was opened away from the stage
    int m_nCurrentGuide = -1;
    bool m_bCurrentGlobal = false;
    bool m_bRememberedAcross = true;
    bool m_bOk = true;
    double m_dAnswer = 0;
    bool m_bAnswerAcross = true;
    std::vector<SGuideDialog> m_aShown;
    int m_nGuidesWhileOpen = 0;
    CRecordingStage* m_pStage = nullptr;
    int m_nGuidesDrawnWhileOpen = -1; // as the stage was last drawn
};

struct SGuideMovie : SClipsMovie
{
    SGuideMovie()
    {
        view.m_pDoc = pDoc;
        view.m_pStage = &stage;
        pDoc->SelectOnlyChild(pScene);
    }
    int Guides(bool bGlobal) { return pDoc->GetGuideCount(bGlobal); }
    CRecordingStage stage;
    CFakeGuideView view;
};
} // namespace

TEST(GuideViewCommands, DisabledWithoutAStageWindow)
{
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    for (int nId :
         {kInsertHorizontal, kInsertVertical, kEditGuide, kInsertHorizontalHere, kInsertVerticalHere})
    {
        const CBrivoDoc::SCommandUi ui = m.app.UpdateMenuCommand(nId);
        EXPECT_TRUE(ui.bKnown) << nId;
        EXPECT_FALSE(ui.bEnabled) << nId;
    }
}

// The dialog proposes the stage's middle (or the context point), the guide shows while it is open,
// and OK adds the guide at the dialog's position as one undo step in the list the dialog chose.
TEST(GuideViewCommands, InsertProposesThePositionAndAddsOneStepOnOk)
{
    struct SCase
    {
        const char* pszName;
        int nId;
        bool bAcross;
        double dProposed; // pixels
        bool bHorizontal;
        bool bAtPointer;
    };
    const SCase aCases[] = {
        {"horizontal, middle, global", kInsertHorizontal, true, 205, true, false},
        {"vertical, middle, local", kInsertVertical, false, 280, false, false},
        {"horizontal at the context point", kInsertHorizontalHere, true, 30, true, true},
        {"vertical at the context point, local", kInsertVerticalHere, false, 12, false, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SGuideMovie m;
        m.view.m_ptContext = CDoublePoint(240, 600);
        m.view.m_dAnswer = 100;
        m.view.m_bAnswerAcross = c.bAcross;
        m.view.m_bRememberedAcross = c.bAcross;
        const QString strOwner = c.bAcross ? m.pDoc->GetInstanceName() : m.pScene->GetInstanceName();
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(c.nId)); },
            QStringLiteral("Add guideline to ") + strOwner,
            [&]
            {
                ASSERT_EQ(m.Guides(c.bAcross), 1);
                EXPECT_EQ(m.Guides(!c.bAcross), 0);
                const CGuideLine* pGuide = m.pDoc->GetGuide(0, c.bAcross);
                EXPECT_EQ(pGuide->IsVertical(), !c.bHorizontal);
                EXPECT_EQ(pGuide->GetPosition(), 2000);
            }));
        ASSERT_EQ(m.view.m_aShown.size(), 1u);
        EXPECT_EQ(m.view.m_aShown[0].dPosition, c.dProposed);
        EXPECT_EQ(m.view.m_aShown[0].bHorizontal, c.bHorizontal);
        EXPECT_EQ(m.view.m_aShown[0].bAtPointer, c.bAtPointer);
        EXPECT_FALSE(m.view.m_aShown[0].bExisting);
        EXPECT_EQ(m.view.m_nGuidesWhileOpen, 1);
        // The stage was drawn with the provisional guide before the dialog opened.
        EXPECT_EQ(m.view.m_nGuidesDrawnWhileOpen, 1);
    }
}

TEST(GuideViewCommands, CancellingAnInsertLeavesNoGuideAndNoStep)
{
    for (bool bAcross : {true, false})
    {
        SGuideMovie m;
        m.view.m_bOk = false;
        m.view.m_bRememberedAcross = bAcross;
        EXPECT_TRUE(
            RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kInsertHorizontal)); }, {}));
        EXPECT_EQ(m.view.m_nGuidesWhileOpen, 1);
        EXPECT_EQ(m.view.m_nGuidesDrawnWhileOpen, 1);
        EXPECT_EQ(m.Guides(true) + m.Guides(false), 0);
    }
}

// The context menu's insert commands are for a place with no guide; Edit Guide for the guide there.
TEST(GuideViewCommands, EditGuideMovesItOrSwitchesItsListAsOneStep)
{
    SGuideMovie m;
    m.pDoc->AddGuide(false, 1000, true, false); // a local horizontal guide at 50 pixels
    m.app.GetUndoStore()->Clear();
    EXPECT_FALSE(m.app.UpdateMenuCommand(kEditGuide).bEnabled);
    m.view.m_nCurrentGuide = 0;
    m.view.m_bCurrentGlobal = false;
    EXPECT_TRUE(m.app.UpdateMenuCommand(kEditGuide).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kInsertHorizontalHere).bEnabled);

    // A menu opened away from the stage has no point to insert at.
    m.view.m_nCurrentGuide = -1;
    EXPECT_TRUE(m.app.UpdateMenuCommand(kInsertHorizontalHere).bEnabled);
    m.view.m_bHasPoint = false;
    EXPECT_FALSE(m.app.UpdateMenuCommand(kInsertHorizontalHere).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kInsertVerticalHere).bEnabled);
    m.view.m_bHasPoint = true;
    m.view.m_nCurrentGuide = 0;

    m.view.m_dAnswer = 75;
    m.view.m_bAnswerAcross = false;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kEditGuide)); }, QStringLiteral("Edit Guideline"),
        [&] { EXPECT_EQ(m.pDoc->GetGuide(0, false)->GetPosition(), 1500); }));
    ASSERT_EQ(m.view.m_aShown.size(), 1u);
    EXPECT_TRUE(m.view.m_aShown[0].bExisting);
    EXPECT_EQ(m.view.m_aShown[0].dPosition, 50);
    EXPECT_FALSE(m.view.m_aShown[0].bAcrossScenes);

    // Across all scenes: the guide leaves the scene's list for the movie's, at the new position.
    m.view.m_dAnswer = 60;
    m.view.m_bAnswerAcross = true;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kEditGuide)); }, QStringLiteral("Edit Guideline"),
        [&]
        {
            EXPECT_EQ(m.Guides(false), 0);
            ASSERT_EQ(m.Guides(true), 1);
            EXPECT_EQ(m.pDoc->GetGuide(0, true)->GetPosition(), 1200);
            EXPECT_FALSE(m.pDoc->GetGuide(0, true)->IsVertical());
        }));

    // OK without a change records nothing.
    m.view.m_dAnswer = 50;
    m.view.m_bAnswerAcross = false;
    EXPECT_TRUE(RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kEditGuide)); }, {}));
}

// A position the movie cannot hold (infinite in twips, or beyond its widest coordinate) adds no guide and
// moves none: such a guide could not be seen, nor reached to be removed.
TEST(GuideViewCommands, APositionTheMovieCannotHoldChangesNothing)
{
    for (double dAnswer : {1e308, -1e308, 53687092.0, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(dAnswer);
        SGuideMovie m;
        m.view.m_dAnswer = dAnswer;
        m.view.m_bAnswerAcross = true;
        EXPECT_TRUE(
            RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kInsertHorizontal)); }, {}));
        EXPECT_EQ(m.Guides(true) + m.Guides(false), 0);

        m.pDoc->AddGuide(false, 1000, true, false);
        m.app.GetUndoStore()->Clear();
        m.view.m_nCurrentGuide = 0;
        m.view.m_bCurrentGlobal = false;
        for (bool bAcross : {false, true})
        {
            m.view.m_bAnswerAcross = bAcross;
            EXPECT_TRUE(
                RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kEditGuide)); }, {}));
            ASSERT_EQ(m.Guides(false), 1);
            EXPECT_EQ(m.Guides(true), 0);
            EXPECT_EQ(m.pDoc->GetGuide(0, false)->GetPosition(), 1000);
        }
    }
    // The farthest a movie holds is still taken.
    SGuideMovie m;
    m.view.m_dAnswer = -53687091;
    m.view.m_bAnswerAcross = true;
    EXPECT_TRUE(m.app.RunMenuCommand(kInsertVertical));
    ASSERT_EQ(m.Guides(true), 1);
    EXPECT_EQ(m.pDoc->GetGuide(0, true)->GetPosition(), -53687091.0 * 20);
}

// An option of the stage tools: ticked while on, no undo step, the movie unchanged.
TEST(TransformAsGroup, BothCommandsToggleTheOptionWithoutAStep)
{
    GroupTransformState& state = GroupTransformState::Get();
    const bool bWas = state.IsTransformAsGroup();
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    for (int nId : {33074, 33446})
    {
        SCOPED_TRACE(nId);
        const bool bBefore = state.IsTransformAsGroup();
        EXPECT_EQ(m.app.UpdateMenuCommand(nId).bChecked, bBefore);
        EXPECT_TRUE(RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(nId)); }, {}));
        EXPECT_EQ(state.IsTransformAsGroup(), !bBefore);
        EXPECT_EQ(m.app.UpdateMenuCommand(nId).bChecked, !bBefore);
    }
    state.SetTransformAsGroup(bWas);
}
