// Frame insertion and deletion, labels, splitting and merging of scenes.
#include <gtest/gtest.h>

#include "document/DocObj.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
CSymbolObj* AddChild(CSceneObj* pScene, const char* pszName)
{
    auto* p = new CSymbolObj(pScene);
    p->SetNameRaw(QString::fromLatin1(pszName));
    pScene->AddChildTail(p);
    return p;
}

template <typename T = CEffectTransform>
T* AddEffect(CSymbolObj* p, int nStart, int nCount)
{
    auto* e = new T(&p->GetEffectList());
    e->SetStartFrame(nStart);
    e->SetFrameCount(nCount);
    p->AddEffect(e);
    return e;
}

CEventAtFrame* AddFrameEvent(CSymbolObj* p, int nFrame, const QStringList& aLabels = {})
{
    auto* e = new CEventAtFrame(&p->GetEventList(), nFrame);
    e->SetDeclaredLabels(aLabels);
    p->GetEventList().AddChildTail(e);
    return e;
}

std::vector<std::pair<int, int>> Spans(CSymbolObj* p)
{
    std::vector<std::pair<int, int>> a;
    for (POSITION pos = p->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = p->GetEffectList().GetNextItem(pos);
        a.emplace_back(e->GetStartFrame(), e->GetLastFrame());
    }
    return a;
}
} // namespace

TEST(CSceneObj, DeletingFramesCutsShiftsAndRemovesEffects)
{
    const struct
    {
        const char* pszName;
        int nStart, nCount;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {"starts inside, ends after", 12, 9, {{10, 15}}},
        {"ends inside", 5, 8, {{5, 9}}},
        {"inside", 11, 3, {}},
        {"covers", 8, 10, {{8, 12}}},
        {"before", 0, 10, {{0, 9}}},
        {"after", 15, 2, {{10, 11}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CSceneObj scene(nullptr);
        CSymbolObj* p = AddChild(&scene, "a");
        AddEffect(p, c.nStart, c.nCount);
        scene.SetCurrentFrame(10, false);
        scene.DeleteFrames(5);
        EXPECT_EQ(Spans(p), c.expected);
        EXPECT_EQ(scene.GetCurrentFrame(), 10);
    }
}

TEST(CSceneObj, InsertingFramesAtTheEndLengthensEffectsEndingOnTheLastFrame)
{
    CSceneObj scene(nullptr);
    CSymbolObj* p = AddChild(&scene, "a");
    AddEffect(p, 0, 10);
    CSymbolObj* q = AddChild(&scene, "b");
    AddEffect(q, 2, 3);
    ASSERT_EQ(scene.GetFrameCount(), 10);
    scene.SetCurrentFrame(10, false);
    scene.InsertFrames(3);
    EXPECT_EQ(Spans(p), (std::vector<std::pair<int, int>>{{0, 12}}));
    EXPECT_EQ(Spans(q), (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(scene.GetCurrentFrame(), 13);
}

TEST(CSceneObj, InsertingFramesInsideMovesLaterEffectsAndFrameEvents)
{
    CSceneObj scene(nullptr);
    CSymbolObj* p = AddChild(&scene, "a");
    AddEffect(p, 0, 6);
    AddEffect<CEffectShow>(p, 6, 1);
    CEventAtFrame* e = AddFrameEvent(&scene, 7);
    CEventAtFrame* f = AddFrameEvent(&scene, 2);
    scene.SetCurrentFrame(4, false);
    scene.InsertFrames(2);
    // A show effect's duration is fixed; it only moves.
    EXPECT_EQ(Spans(p), (std::vector<std::pair<int, int>>{{0, 7}, {8, 8}}));
    EXPECT_EQ(e->GetFrame(), 9);
    EXPECT_EQ(f->GetFrame(), 2);
}

TEST(CSceneObj, FrameEditsWithASelectionMoveOnlySelectedObjectsAndKeepFrameEvents)
{
    CSceneObj scene(nullptr);
    CSymbolObj* p = AddChild(&scene, "a");
    CSymbolObj* q = AddChild(&scene, "b");
    AddEffect(p, 6, 2);
    AddEffect(q, 6, 2);
    CEventAtFrame* e = AddFrameEvent(&scene, 8);
    scene.SelectOnlyChild(q);
    scene.SetCurrentFrame(3, false);
    scene.InsertFrames(2);
    EXPECT_EQ(Spans(p), (std::vector<std::pair<int, int>>{{6, 7}}));
    EXPECT_EQ(Spans(q), (std::vector<std::pair<int, int>>{{8, 9}}));
    EXPECT_EQ(e->GetFrame(), 8);
    scene.SetCurrentFrame(3, false);
    scene.DeleteFrames(2);
    EXPECT_EQ(Spans(q), (std::vector<std::pair<int, int>>{{6, 7}}));
    EXPECT_EQ(e->GetFrame(), 8);
}

TEST(CSceneObj, DeletingFramesDropsFrameEventsInTheRange)
{
    CSceneObj scene(nullptr);
    AddFrameEvent(&scene, 1, {QStringLiteral("one")});
    AddFrameEvent(&scene, 4, {QStringLiteral("four")});
    AddFrameEvent(&scene, 9, {QStringLiteral("nine")});
    scene.SetCurrentFrame(3, false);
    scene.DeleteFrames(3);
    bool bUnique = false;
    EXPECT_EQ(scene.FindFrameLabel(QStringLiteral("ONE"), bUnique), 1);
    EXPECT_TRUE(bUnique);
    EXPECT_EQ(scene.FindFrameLabel(QStringLiteral("four"), bUnique), -1);
    EXPECT_EQ(scene.FindFrameLabel(QStringLiteral("nine"), bUnique), 6);
}

TEST(CSceneObj, ALabelDeclaredTwiceAnswersTheFirstFrameAndIsNotUnique)
{
    CSceneObj scene(nullptr);
    AddFrameEvent(&scene, 2, {QStringLiteral("go")});
    AddFrameEvent(&scene, 5, {QStringLiteral("Go")});
    bool bUnique = true;
    EXPECT_EQ(scene.FindFrameLabel(QStringLiteral("go"), bUnique), 2);
    EXPECT_FALSE(bUnique);
}

TEST(CSceneObj, FrameCountOfEmptyScenes)
{
    CDocObj doc;
    auto* pFirst = new CSceneObj(&doc);
    doc.AddChildTail(pFirst);
    auto* pLast = new CSceneObj(&doc);
    doc.AddChildTail(pLast);
    EXPECT_EQ(pFirst->GetFrameCount(), 0);
    EXPECT_EQ(pLast->GetFrameCount(), 1);
    AddChild(pFirst, "a");
    EXPECT_EQ(pFirst->GetFrameCount(), 1);
}

TEST(CSceneObj, SplittingMovesLaterGroupsIntoNewScenesWithTheirLabels)
{
    CDocObj doc;
    auto* pScene = new CSceneObj(&doc);
    pScene->SetName(QStringLiteral("Intro"));
    doc.AddChildTail(pScene);
    // The head of the list is the front-most object, so the later group comes first.
    CSymbolObj* pLate = AddChild(pScene, "late");
    AddEffect<CEffectShow>(pLate, 10, 1);
    AddEffect(pLate, 11, 5);
    CSymbolObj* pEarly = AddChild(pScene, "early");
    AddEffect<CEffectShow>(pEarly, 0, 1);
    AddEffect<CEffectHide>(pEarly, 10, 1);
    AddFrameEvent(pScene, 12, {QStringLiteral("late_label")});
    AddFrameEvent(pScene, 3, {QStringLiteral("early_label")});

    pScene->SetOverlap(4);
    EXPECT_EQ(pScene->SplitIntoSmallerScenes(true), 2);
    ASSERT_EQ(doc.GetChildren().GetCount(), 1);
    EXPECT_EQ(pScene->SplitIntoSmallerScenes(false), 2);
    ASSERT_EQ(doc.GetChildren().GetCount(), 2);
    auto* pSecond = dynamic_cast<CSceneObj*>(doc.GetChildren().GetTail());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pScene->GetName(), QStringLiteral("Intro_1"));
    EXPECT_EQ(pSecond->GetName(), QStringLiteral("Intro_2"));
    // The last group keeps the scene's overlap; the remainder ends before the next group starts.
    EXPECT_EQ(pSecond->GetOverlap(), 4);
    EXPECT_EQ(pScene->GetOverlap(), 0);
    ASSERT_EQ(pSecond->GetChildren().GetCount(), 1);
    EXPECT_EQ(pSecond->GetChildren().GetHead(), pLate);
    EXPECT_EQ(Spans(pLate), (std::vector<std::pair<int, int>>{{0, 0}, {1, 5}}));
    // The hide effect after the remainder's end goes; the remainder keeps its own label.
    EXPECT_EQ(Spans(pEarly), (std::vector<std::pair<int, int>>{{0, 0}}));
    bool bUnique = false;
    EXPECT_EQ(pSecond->FindFrameLabel(QStringLiteral("late_label"), bUnique), 2);
    EXPECT_EQ(pScene->FindFrameLabel(QStringLiteral("early_label"), bUnique), 3);
    EXPECT_EQ(pScene->FindFrameLabel(QStringLiteral("late_label"), bUnique), -1);
}

TEST(CSceneObj, SplittingIsRefusedWhenALaterGroupStartsAfterAnEarlierOne)
{
    const auto Build = [](CSceneObj& scene, bool bWithThird)
    {
        AddEffect(AddChild(&scene, "whole"), 0, 20);
        CSymbolObj* q = AddChild(&scene, "middle");
        AddEffect<CEffectShow>(q, 5, 1);
        AddEffect<CEffectHide>(q, 10, 1);
        if (bWithThird)
        {
            CSymbolObj* r = AddChild(&scene, "first");
            AddEffect<CEffectShow>(r, 0, 1);
            AddEffect<CEffectHide>(r, 4, 1);
        }
    };
    CSceneObj refused(nullptr);
    Build(refused, true);
    EXPECT_EQ(refused.SplitIntoSmallerScenes(true), 0);
    // Without the third object the middle one is the remainder.
    CSceneObj two(nullptr);
    Build(two, false);
    EXPECT_EQ(two.SplitIntoSmallerScenes(true), 2);
    // One object that stays to the end takes every earlier one with it: nothing to split.
    CSceneObj one(nullptr);
    CSymbolObj* p = AddChild(&one, "a");
    AddEffect<CEffectShow>(p, 0, 1);
    AddEffect<CEffectHide>(p, 5, 1);
    CSymbolObj* q = AddChild(&one, "b");
    AddEffect<CEffectShow>(q, 8, 1);
    AddEffect<CEffectHide>(q, 10, 1);
    EXPECT_EQ(one.SplitIntoSmallerScenes(true), 1);
}

TEST(CSceneObj, MergingAppendsTheOtherSceneAfterAnOffset)
{
    CDocObj doc;
    auto* pFirst = new CSceneObj(&doc);
    doc.AddChildTail(pFirst);
    auto* pSecond = new CSceneObj(&doc);
    doc.AddChildTail(pSecond);
    CSymbolObj* a = AddChild(pFirst, "a");
    AddEffect(a, 0, 4);
    CSymbolObj* b = AddChild(pSecond, "b");
    AddFrameEvent(pSecond, 1, {QStringLiteral("second")});
    pSecond->SetOverlap(2);
    pFirst->AppendScene(pSecond, 4);
    EXPECT_EQ(pFirst->GetChildren().GetHead(), b);
    EXPECT_EQ(pFirst->GetChildren().GetCount(), 2);
    // a gets a hide at the end of the first scene; b a show at frame 0, then moved by the offset.
    ASSERT_EQ(Spans(a).size(), 2u);
    EXPECT_EQ(Spans(a)[1].first, 4);
    EXPECT_EQ(Spans(b), (std::vector<std::pair<int, int>>{{4, 4}}));
    bool bUnique = false;
    EXPECT_EQ(pFirst->FindFrameLabel(QStringLiteral("second"), bUnique), 5);
    EXPECT_EQ(pFirst->GetOverlap(), 2);
}

// The document asks its open timeline through the node interface: the scene's own rule must answer, not
// the default that lets every node edit (a scene with nothing selected cannot edit at the frame).
TEST(CSceneObj, EditingAtTheCurrentFrameIsAskedThroughTheNodeInterface)
{
    CSceneObj scene(nullptr);
    CBrivoObj& node = scene;
    EXPECT_FALSE(node.CanEditAtCurrentFrame());
}
