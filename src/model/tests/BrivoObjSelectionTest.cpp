#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// root > scene > {group > {g1, g2}, s1, s2, s3}
struct SScene
{
    CBrivoObj* pRoot = AddNode<CBrivoObj>(nullptr, N(u"root"));
    CBrivoObj* pScene = AddNode<CTestScene>(pRoot, N(u"scene"));
    CBrivoObj* pGroup = AddNode(pScene, N(u"group"));
    CBrivoObj* g1 = AddNode(pGroup, N(u"g1"));
    CBrivoObj* g2 = AddNode(pGroup, N(u"g2"));
    CBrivoObj* s1 = AddNode(pScene, N(u"s1"));
    CBrivoObj* s2 = AddNode(pScene, N(u"s2"));
    CBrivoObj* s3 = AddNode(pScene, N(u"s3"));
    ~SScene() { DestroyTree(pRoot); }
};
} // namespace

TEST(CBrivoObjSelection, PlainClickSelectsThePathToTheRoot)
{
    SScene t;
    CRecordingTrees trees;
    t.pGroup->SelectOnlyChild(t.g1);
    EXPECT_EQ(SelectedNames(t.pGroup), QStringList({N(u"g1")}));
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"group")}));
    EXPECT_EQ(SelectedNames(t.pRoot), QStringList({N(u"scene")}));
    EXPECT_TRUE(trees.m_aEvents.contains(N(u"+g1")));
    EXPECT_EQ(t.pRoot->GetDeepestSelection(false), t.pGroup);
    EXPECT_EQ(t.pRoot->GetDeepestSelectedSymbol(false), t.pGroup);
    EXPECT_EQ(t.pRoot->FollowSelection(true, false), t.g1);
}

TEST(CBrivoObjSelection, SelectingInsideASelectedGroupAnnouncesTheGroupAsNoLongerALeaf)
{
    SScene t;
    t.pScene->SelectOnlyChild(t.pGroup);
    CRecordingTrees trees;
    t.pGroup->SelectOnlyChild(t.g2);
    ASSERT_FALSE(trees.m_aEvents.isEmpty());
    EXPECT_EQ(trees.m_aEvents.first(), N(u"-group"));
    EXPECT_TRUE(t.pScene->IsChildSelected(t.pGroup)); // still in its parent's list
    // Deselecting the last selected child makes the group a selected leaf again.
    trees.m_aEvents.clear();
    t.pGroup->DeselectChild(t.g2);
    EXPECT_EQ(trees.m_aEvents, QStringList({N(u"-g2"), N(u"+group")}));
}

TEST(CBrivoObjSelection, AddingToTheSelection)
{
    SScene t;
    // With nothing selected, adding behaves as a plain click.
    t.pScene->AddToSelection(t.s1, true);
    EXPECT_EQ(SelectedNames(t.pRoot), QStringList({N(u"scene")}));
    t.pScene->AddToSelection(t.s2, true);
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"s2"), N(u"s1")}));
    t.pScene->AddToSelection(t.s2, true);
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"s2"), N(u"s1")}));
    t.pScene->AddToSelection(t.s1, true);
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"s1"), N(u"s2")}));
    // A single selected child loses its own selection when a second one is added.
    t.pScene->SelectOnlyChild(t.pGroup);
    t.pGroup->SelectOnlyChild(t.g1);
    t.pScene->AddToSelection(t.s3, true);
    EXPECT_FALSE(t.pGroup->HasSelection());
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"s3"), N(u"group")}));
    t.pScene->ToggleSelection(t.s3);
    EXPECT_EQ(SelectedNames(t.pScene), QStringList({N(u"group")}));
}

TEST(CBrivoObjSelection, RangesInEitherOrder)
{
    SScene t;
    struct SCase
    {
        const char* name;
        bool bReversed;
        bool bExclusive;
        QStringList expected;
    } cases[] = {
        {"forward exclusive", false, true, {N(u"s2"), N(u"s1")}},
        {"backward exclusive", true, true, {N(u"s2"), N(u"s1")}},
        {"inclusive keeps the others", false, false, {N(u"s2"), N(u"s1"), N(u"group"), N(u"s3")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        t.pScene->DeselectAll(false);
        t.pScene->AddToSelection(t.s3, false);
        t.pScene->AddToSelection(t.pGroup, false);
        if (c.bReversed)
        {
            t.pScene->SelectRange(t.s2, t.s1, c.bExclusive);
        }
        else
        {
            t.pScene->SelectRange(t.s1, t.s2, c.bExclusive);
        }
        EXPECT_EQ(SelectedNames(t.pScene), c.expected) << SelectedNames(t.pScene).join(u',').toStdString();
    }
}

TEST(CBrivoObjSelection, ClicksWithModifierKeys)
{
    SScene t;
    constexpr unsigned kShift = 4;
    constexpr unsigned kControl = 8;
    // A Shift-click with nothing selected selects nothing: the range needs a first selected child.
    t.pScene->SelectWithKeyFlags(t.s2, kShift, false, false);
    EXPECT_FALSE(t.pScene->HasSelection());
    t.pScene->SelectWithKeyFlags(t.s1, 0, false, false);
    t.pScene->SelectWithKeyFlags(t.s3, kShift, false, false);
    EXPECT_EQ(SelectedNames(t.pScene).size(), 3);
    t.pScene->SelectWithKeyFlags(t.s2, kControl, false, false);
    EXPECT_FALSE(t.pScene->IsChildSelected(t.s2));
    // In the alternate mode Shift toggles, or adds with alternate add; Control does nothing.
    t.pScene->SelectWithKeyFlags(t.s2, kShift, true, true);
    EXPECT_TRUE(t.pScene->IsChildSelected(t.s2));
    t.pScene->SelectWithKeyFlags(t.s2, kShift, true, false);
    EXPECT_FALSE(t.pScene->IsChildSelected(t.s2));
}

TEST(CBrivoObjSelection, ObjectsAtDifferentDepthsAreLiftedToACommonParent)
{
    for (bool bShapeFirst : {true, false})
    {
        SCOPED_TRACE(bShapeFirst ? "shape first" : "group member first");
        SScene t;
        std::vector<CBrivoObj*> a =
            bShapeFirst ? std::vector<CBrivoObj*>{t.s1, t.g2} : std::vector<CBrivoObj*>{t.g2, t.s1};
        t.pScene->SelectObjects(a, false, false);
        QStringList selected = SelectedNames(t.pScene);
        selected.sort();
        EXPECT_EQ(selected, QStringList({N(u"group"), N(u"s1")}));
    }
}

TEST(CBrivoObjSelection, SelectAllSkipsNothingAndDeselectAllEmpties)
{
    SScene t;
    t.pScene->SelectAllChildren(true);
    EXPECT_EQ(t.pScene->GetSelection().GetCount(), 4);
    std::vector<CBrivoObj*> a;
    t.pScene->CollectSelectedChildren(a);
    EXPECT_EQ(a.front(), t.pGroup); // list order, front to back
    t.pScene->DeselectAll(true);
    EXPECT_FALSE(t.pScene->HasSelection());
}

TEST(CBrivoObjSelection, DeletingTheLastScenesSelectsTheSceneBefore)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* p1 = AddNode<CTestScene>(pDoc, N(u"one"));
    CBrivoObj* p2 = AddNode<CTestScene>(pDoc, N(u"two"));
    CBrivoObj* p3 = AddNode<CTestScene>(pDoc, N(u"three"));
    pDoc->SelectOnlyChild(p2);
    pDoc->AddToSelection(p3, true);
    pDoc->DeleteSelectedChildren();
    EXPECT_EQ(ChildNames(pDoc), QStringList({N(u"one")}));
    EXPECT_EQ(SelectedNames(pDoc), QStringList({N(u"one")}));
    EXPECT_EQ(CBrivoObj::GetPendingDeleteCount(), 2);
    CBrivoObj::FlushPendingDeletes();
    (void)p1;
}

TEST(CBrivoObjSelection, PruningKeepsSelectionsOnlyAlongTheSelectedPath)
{
    SScene t;
    t.pGroup->SelectOnlyChild(t.g1);
    t.pScene->GetSelection().RemoveAll(); // as a damaged record could leave it
    t.pRoot->PruneChildSelections();
    EXPECT_FALSE(t.pGroup->HasSelection());
}
