// The Modify and View menu handlers of the application document, driven by command id without a
// window: their enable and check states and the commands they run.
#include "CommandTestSupport.h"
#include "document/undo/StateList.h"
#include "foundation/DoubleRect.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
enum : int
{
    kGroupAsGroup = 33123,
    kBringForward = 33145,
    kSendToBack = 33148,
    kAlignLeft = 33231,
    kAlignToStage = 33240,
    kAlignToAll = 33237,
    kRotate90 = 33258,
    kSetYEqualsX = 33718,
    kReferenceTopLeft = 33113,
    kToggleHide = 33470,
    kHideAllExcept = 33056,
    kLock = 33058,
    kLockAllExcept = 33059,
    kOutlinesOnly = 33427,
    kSnapToGrid = 33384,
    kClearAllGuides = 33164
};

struct SHandlerMovie : SCommandMovie
{
    SHandlerMovie()
        : nAlignTo(CDocObj::GetAlignTo())
    {
        a = AddRectangle(N(u"a"), 0, 0, 400, 400);
        b = AddRectangle(N(u"b"), 1000, 1000, 1400, 1400);
    }
    ~SHandlerMovie() { CDocObj::SetAlignTo(nAlignTo); }
    CSymbolObj* a = nullptr;
    CSymbolObj* b = nullptr;
    int nAlignTo;
};
} // namespace

TEST(MenuCommandHandlers, EnableStatesFollowTheSelectionAndLocks)
{
    SHandlerMovie m;
    m.Select({});
    EXPECT_TRUE(m.app.UpdateMenuCommand(kGroupAsGroup).bKnown);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kGroupAsGroup).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(1).bKnown);
    m.Select({m.a, m.b});
    EXPECT_TRUE(m.app.UpdateMenuCommand(kGroupAsGroup).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kAlignLeft).bEnabled);
    // A locked object among the selection disables grouping, aligning and transforming.
    m.b->SetReadonlyProperties(true);
    for (int nId : {kGroupAsGroup, kAlignLeft, kRotate90, kReferenceTopLeft})
    {
        SCOPED_TRACE(nId);
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled);
        EXPECT_FALSE(m.app.RunMenuCommand(nId));
    }
}

TEST(MenuCommandHandlers, ArrangeMovesTheSelectionInTheStack)
{
    SHandlerMovie m;
    // The children list is front first: b was added last and is in front.
    m.Select({m.b});
    EXPECT_FALSE(m.app.UpdateMenuCommand(kBringForward).bEnabled); // already the topmost
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kSendToBack)); }, N(u"Send to Back"),
        [&] {
            EXPECT_EQ(ChildNames(m.pScene), (QStringList{N(u"a"), N(u"b")}));
        }));
}

TEST(MenuCommandHandlers, TransformAndAlignRunThroughTheMovie)
{
    SHandlerMovie m;
    m.Select({m.a});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kRotate90)); }, N(u"Rotate a")));
    m.Select({m.Find(N(u"a"))});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kSetYEqualsX)); }, N(u"Reset transform for a")));
    EXPECT_TRUE(m.app.RunMenuCommand(kAlignToStage));
    EXPECT_TRUE(m.app.UpdateMenuCommand(kAlignToStage).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAlignToAll).bChecked);
    m.Select({m.Find(N(u"b"))});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kAlignLeft)); },
        N(u"Set align within ") + m.pScene->GetInstanceName(),
        [&] { EXPECT_NEAR(m.Find(N(u"b"))->GetBoundsInParent(0, false).left, 0, 1e-6); }));
    m.Select({m.Find(N(u"b"))});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kReferenceTopLeft)); }, N(u"Set align point for b")));
    EXPECT_TRUE(m.app.UpdateMenuCommand(kReferenceTopLeft).bChecked);
}

TEST(MenuCommandHandlers, HideAllExceptAndTheHideToggle)
{
    SHandlerMovie m;
    m.Select({m.a});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kHideAllExcept)); },
        N(u"Hide all except for ") + m.pScene->GetInstanceName(),
        [&]
        {
            EXPECT_FALSE(m.Find(N(u"a"))->GetHideInLayout());
            EXPECT_TRUE(m.Find(N(u"b"))->GetHideInLayout());
        }));
    // The toggle on a mixed selection shows the hidden ones first.
    m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
    EXPECT_TRUE(m.app.UpdateMenuCommand(kToggleHide).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(kToggleHide));
    EXPECT_FALSE(m.Find(N(u"a"))->GetHideInLayout());
    EXPECT_FALSE(m.Find(N(u"b"))->GetHideInLayout());
    EXPECT_TRUE(m.app.RunMenuCommand(kToggleHide));
    EXPECT_TRUE(m.Find(N(u"a"))->GetHideInLayout());
    EXPECT_TRUE(m.Find(N(u"b"))->GetHideInLayout());
}

// The outline's rows show the layout flags, so every object a Modify > Editing command changes is
// named to the trees, whichever of the commands changed it.
TEST(MenuCommandHandlers, LayoutFlagCommandsRefreshTheObjectsRows)
{
    struct CRecordingTrees : IOutlineTrees
    {
        void UpdateObjectInAllTrees(CBrivoObj* p) override { a.append(p->GetName()); }
        QStringList a;
    } trees;
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    SHandlerMovie m;
    const struct
    {
        int nId;
        QStringList aSelected, aRefreshed;
    } aCases[] = {
        {kLock, {N(u"a")}, {N(u"a")}},
        {kToggleHide, {N(u"a"), N(u"b")}, {N(u"a"), N(u"b")}},
        {kOutlinesOnly, {N(u"b")}, {N(u"b")}},
        // All Except names the objects whose flag it changed: a stays hidden, b is shown.
        {kHideAllExcept, {N(u"b")}, {N(u"b")}},
        {kLockAllExcept, {N(u"a")}, {N(u"a"), N(u"b")}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        m.pScene->DeselectAll(false);
        for (const QString& str : c.aSelected)
        {
            m.pScene->AddToSelection(m.Find(str), false);
        }
        trees.a.clear();
        EXPECT_TRUE(m.app.RunMenuCommand(c.nId));
        trees.a.sort();
        EXPECT_EQ(trees.a, c.aRefreshed);
    }
    SetOutlineTrees(pOld);
}

// The Guides panel shows every switch of the View menu's Show and Snap to submenus and Lock Guides:
// each switch reloads the panels once its command ends, those that leave the stage as it is too.
TEST(MenuCommandHandlers, GridAndGuideSwitchesReloadThePanels)
{
    struct CPanelFrame : IDocumentFrame
    {
        CPanelFrame() { m_pPrevious = SetDocumentFrame(this); }
        ~CPanelFrame() override { SetDocumentFrame(m_pPrevious); }
        void RefreshAllPanels(CBrivoDoc*) override { ++m_nRefreshed; }
        IDocumentFrame* m_pPrevious = nullptr;
        int m_nRefreshed = 0;
    } frame;
    SHandlerMovie m;
    for (int nId :
         {33383, 33432, 33384, 33433, 33386, 33434, 33385, 33435, 33166, 33441, 33167, 33442, 33165, 33443})
    {
        SCOPED_TRACE(nId);
        const bool bBefore = m.app.UpdateMenuCommand(nId).bChecked;
        frame.m_nRefreshed = 0;
        EXPECT_TRUE(m.app.RunMenuCommand(nId));
        EXPECT_NE(m.app.UpdateMenuCommand(nId).bChecked, bBefore);
        EXPECT_GE(frame.m_nRefreshed, 1);
    }
}

TEST(MenuCommandHandlers, SnapSwitchesAndClearAllGuides)
{
    SHandlerMovie m;
    EXPECT_FALSE(m.app.UpdateMenuCommand(kSnapToGrid).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(kSnapToGrid));
    EXPECT_TRUE(m.pDoc->GetSettings().m_bSnapToGrid);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33433).bChecked); // the toolbar's copy of the switch
    // Clear All Guides needs a local guide; global ones alone do not enable it.
    m.pDoc->AddGuide(true, 100, false, true);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kClearAllGuides).bEnabled);
    m.pScene->AddGuide(false, 200, false);
    EXPECT_TRUE(m.app.RunMenuCommand(kClearAllGuides));
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(),
              N(u"Remove all guidelines from ") + m.pDoc->GetInstanceName());
    EXPECT_EQ(m.pScene->GetGuideCount(), 0);
    EXPECT_EQ(m.pDoc->GetGuideCount(true), 0);
    m.app.Undo();
    EXPECT_EQ(m.pDoc->GetGuideCount(true), 1);
}
