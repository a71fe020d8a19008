// The knife's cut on a small movie: which shapes it cuts, the pieces each leaves, one undo step that
// gives the saved movie back, and the knives that change nothing.
#include "document/commands/CutShapes.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "foundation/DoubleRect.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"

namespace
{
// A knife along the points (twips, the scene's space).
std::unique_ptr<CShapeCore> Knife(const std::vector<QPoint>& aPoints)
{
    auto p = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    p->AddShapeWithStyle(pLayer);
    pLayer->AddMoveTo(aPoints[0].x(), aPoints[0].y());
    for (size_t i = 1; i < aPoints.size(); ++i)
    {
        pLayer->AddEdge(aPoints[i], 0, 0, 0);
    }
    return p;
}

// The bounds (twips) of the scene's children, left to right.
std::vector<CDoubleRect> ChildBounds(CSymbolObj* pScene)
{
    std::vector<CDoubleRect> a;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        a.push_back(AsSymbol(pScene->GetChildren().GetNext(pos))->GetBoundsInParent(0, false));
    }
    std::sort(a.begin(), a.end(),
              [](const CDoubleRect& x, const CDoubleRect& y)
              { return x.left != y.left ? x.left < y.left : x.top < y.top; });
    return a;
}

// Two filled rectangles side by side: a at 0-1000 x 0-600, b at 2000-3000 x 0-600.
struct STwoRectangles : SCommandMovie
{
    STwoRectangles()
    {
        AddRectangle(QStringLiteral("a"), 0, 0, 1000, 600);
        AddRectangle(QStringLiteral("b"), 2000, 0, 3000, 600);
    }
};
} // namespace

TEST(CutShapes, TheKnifeCutsTheSelectedShapesOrEveryShapeWhenNoneIsSelected)
{
    struct SCase
    {
        const char* pszName;
        std::vector<const char*> aSelected;
        std::vector<QPoint> aKnife;
        std::vector<double> aLefts, aRights; // of the children afterwards, left to right
    };
    const SCase aCases[] = {
        {"a straight cut through a", {"a"}, {{300, -200}, {300, 800}}, {0, 300, 2000}, {300, 1000, 3000}},
        {"the other way round", {"a"}, {{300, 800}, {300, -200}}, {0, 300, 2000}, {300, 1000, 3000}},
        {"across both, only b selected",
         {"b"},
         {{-100, 300}, {3100, 300}},
         {0, 2000, 2000},
         {1000, 3000, 3000}},
        {"across both, none selected",
         {},
         {{-100, 300}, {3100, 300}},
         {0, 0, 2000, 2000},
         {1000, 1000, 3000, 3000}},
        {"a bent cut", {"a"}, {{500, -100}, {500, 300}, {1100, 300}}, {0, 500, 2000}, {1000, 1000, 3000}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        STwoRectangles m;
        std::vector<CBrivoObj*> aSelect;
        m.pScene->DeselectAll(false);
        for (const char* psz : c.aSelected)
        {
            m.pScene->AddToSelection(m.Find(QString::fromLatin1(psz)), false);
        }
        const auto pKnife = Knife(c.aKnife);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(CutShapes(m.pDoc, *pKnife, true, true)); }, QStringLiteral("Cut Shapes"),
            [&]
            {
                const std::vector<CDoubleRect> a = ChildBounds(m.pScene);
                ASSERT_EQ(a.size(), c.aLefts.size());
                for (size_t i = 0; i < a.size(); ++i)
                {
                    EXPECT_NEAR(a[i].left, c.aLefts[i], 1);
                    EXPECT_NEAR(a[i].right, c.aRights[i], 1);
                }
            }));
    }
}

TEST(CutShapes, KnivesThatCutNothingRecordNothing)
{
    struct SCase
    {
        const char* pszName;
        std::vector<QPoint> aKnife;
    };
    const SCase aCases[] = {
        {"beside the shapes", {{1200, -100}, {1200, 700}}},
        {"ending inside a", {{500, -100}, {500, 300}}},
        {"inside a", {{200, 200}, {600, 300}}},
        {"one point", {{500, 300}}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        STwoRectangles m;
        m.pScene->DeselectAll(false);
        const auto pKnife = Knife(c.aKnife);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_FALSE(CutShapes(m.pDoc, *pKnife, true, true)); }, QString()));
        EXPECT_EQ(m.pScene->GetChildCount(), 2);
    }
}

TEST(CutShapes, ShapesWithLockedChildrenAreLeftWhole)
{
    STwoRectangles m;
    m.pScene->DeselectAll(false);
    m.Find(QStringLiteral("a"))->SetReadonlyChildren(true);
    const auto pKnife = Knife({{-100, 300}, {3100, 300}});
    EXPECT_TRUE(CutShapes(m.pDoc, *pKnife, true, true));
    EXPECT_EQ(m.pScene->GetChildCount(), 3); // b in two, a whole
    m.pScene->SetReadonlyChildren(true);
    EXPECT_FALSE(CutShapes(m.pDoc, *pKnife, true, true));
}
