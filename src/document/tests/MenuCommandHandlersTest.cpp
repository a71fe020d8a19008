// The Modify and View menu handlers of the application document, driven by command id without a
// window: their enable and check states and the commands they run.
#include "CommandTestSupport.h"
#include "RecordedMessages.h"
#include "document/commands/StringIds.h"
#include "document/undo/StateList.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
enum : int
{
    kGroupAsGroup = 33123,
    kGroupAsMovieClip = 33125,
    kConvertToMovieClip = 33129,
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

// Counts the panels the commands bring up.
class CPanelCounter : public IDocumentFrame
{
public:
    CPanelCounter() { m_pPrevious = SetDocumentFrame(this); }
    ~CPanelCounter() override { SetDocumentFrame(m_pPrevious); }
    CPanelCounter(const CPanelCounter&) = delete;
    CPanelCounter& operator=(const CPanelCounter&) = delete;
    void ShowPropertiesPanel(CBrivoDoc*, bool bFocus) override
    {
        ++m_nShown;
        m_nFocused += bFocus ? 1 : 0;
    }
    int m_nShown = 0;
    int m_nFocused = 0;

private:
    IDocumentFrame* m_pPrevious = nullptr;
};

// A move over the object's first four frames.
void AddMove(CSymbolObj* p)
{
    auto* pMove = new CEffectTransform(&p->GetEffectList());
    pMove->SetStartFrame(0);
    pMove->SetFrameCount(4);
    p->AddEffect(pMove);
}

// The child of the group that holds the shape named strName: the shape itself or a movie clip around it.
CSymbolObj* HolderIn(CBrivoObj* pGroup, const QString& strName)
{
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pGroup->GetChildren().GetNext(pos));
        if (p && (p->GetName() == strName || (p->IsSprite() && p->GetChildCount() == 1 &&
                                              p->GetChildren().GetHead()->GetName() == strName)))
        {
            return p;
        }
    }
    return nullptr;
}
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

// Group as Group asks first when a selected object has effects, which a plain group cannot play: Yes puts
// each such object into a movie clip of its own, effects and all, No groups them as they are, Cancel
// groups nothing. Without effects nothing is asked.
TEST(MenuCommandHandlers, GroupAsGroupFollowsTheAnswerAboutEffects)
{
    const struct
    {
        const char* pszName;
        bool bEffects;
        int nAnswer;
        bool bGrouped;
        bool bClip;
    } aCases[] = {{"yes", true, IDYES, true, true},
                  {"no", true, IDNO, true, false},
                  {"cancel", true, IDCANCEL, false, false},
                  {"no effects", false, IDNO, true, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SHandlerMovie m;
        if (c.bEffects)
        {
            AddMove(m.a);
        }
        m.Select({m.a, m.b});
        CRecordedMessages messages(c.nAnswer);
        CPanelCounter panels;
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kGroupAsGroup)); },
            c.bGrouped ? N(u"Group selection as group within ") + m.pScene->GetInstanceName() : QString(),
            [&]
            {
                if (!c.bGrouped)
                {
                    return;
                }
                ASSERT_EQ(m.pScene->GetChildCount(), 1);
                CBrivoObj* pGroup = m.pScene->GetChildren().GetHead();
                CSymbolObj* pA = HolderIn(pGroup, N(u"a"));
                CSymbolObj* pB = HolderIn(pGroup, N(u"b"));
                ASSERT_TRUE(pA && pB);
                EXPECT_EQ(pA->IsSprite(), c.bClip);
                EXPECT_FALSE(pB->IsSprite()); // no effects of its own: left as it is
                if (c.bClip)
                {
                    // The move stays with the shape inside its clip.
                    EXPECT_TRUE(AsSymbol(pA->GetChildren().GetHead())->HasEffects());
                }
            }));
        EXPECT_EQ(messages.m_aTexts.size(), c.bEffects ? 1u : 0u);
        // The new group's properties come up, the keyboard left where it was.
        EXPECT_EQ(panels.m_nShown, c.bGrouped ? 1 : 0);
        EXPECT_EQ(panels.m_nFocused, 0);
        if (!c.bGrouped)
        {
            EXPECT_TRUE(m.Find(N(u"a")) && m.Find(N(u"b")));
        }
    }
}

// Convert to Movie Clip asks about effects and transforms when an object has either: an object turned on
// the stage is asked about, No moves the turn to the new clip. One moved on the stage only is asked
// nothing and keeps its placement.
TEST(MenuCommandHandlers, ConvertToMovieClipAsksAboutTransforms)
{
    const struct
    {
        const char* pszName;
        bool bTurned;
    } aCases[] = {{"turned", true}, {"moved only", false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SHandlerMovie m;
        if (c.bTurned)
        {
            CMatrix3 mat = m.b->GetMatrix();
            mat.SetAngles(30, 120);
            m.b->SetMatrix(mat);
        }
        ASSERT_EQ(m.b->IsTransformed(), c.bTurned);
        m.Select({m.b});
        CRecordedMessages messages(IDNO);
        CPanelCounter panels;
        EXPECT_TRUE(m.app.RunMenuCommand(kConvertToMovieClip));
        EXPECT_EQ(panels.m_nShown, 1);
        ASSERT_EQ(messages.m_aTexts.size(), c.bTurned ? 1u : 0u);
        if (c.bTurned)
        {
            EXPECT_EQ(messages.m_aTexts[0], LoadResString(IDS_ASK_KEEP_EFFECTS_WITH_OBJECT));
        }
        CSymbolObj* pClip = m.Find(N(u"b"));
        ASSERT_TRUE(pClip && pClip->IsSprite());
        CSymbolObj* pShape = AsSymbol(pClip->GetChildren().GetHead());
        ASSERT_TRUE(pShape);
        EXPECT_NEAR(pShape->GetLocalMatrix().GetAngles().x, 0, 1e-9);
        EXPECT_NEAR(pClip->GetLocalMatrix().GetAngles().x, c.bTurned ? 30 : 0, 1e-9);
    }
}

// A preview playing while the selection is grouped into a movie clip is stopped: it would go on showing
// the movie as it was.
TEST(MenuCommandHandlers, GroupAsMovieClipStopsThePreview)
{
    SHandlerMovie m;
    m.Select({m.a, m.b});
    m.pDoc->SetPlaying(true);
    EXPECT_TRUE(m.app.RunMenuCommand(kGroupAsMovieClip));
    EXPECT_FALSE(m.pDoc->IsPlaying());
    EXPECT_EQ(m.pScene->GetChildCount(), 1);
}
