// Shapes that containers create for the drawing tools and scripts, the drawing template they take
// their styles from, and the merge of selected shapes into one.
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "shapes/fills/FillSolid.h"
#include "shapes/object/NewAutoShape.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "swf/model/RGBA.h"

using namespace bztest_graphic;

namespace
{
CDoubleRect ParentBounds(CGraphicObj* p)
{
    return p->GetBoundsInParent(0, false);
}

uint32_t FirstFillArgb(const CGraphicObj* p)
{
    const auto* pFill = dynamic_cast<const CFillSolid*>(p->GetShapeCore().GetFirstFillStyle());
    return pFill ? pFill->GetColor().GetArgb() : 0;
}
} // namespace

TEST(CDocObjDrawingTemplate, IsMadeOnceWithABlackLineAndTheDefaultFillAndStaysOutOfTheTree)
{
    SMovie movie;
    CGraphicObj* p = movie.doc.GetDrawingToolSettings();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(movie.doc.GetDrawingToolSettings(), p);
    EXPECT_EQ(movie.doc.FindChildPosition(p), nullptr);
    EXPECT_EQ(FirstFillArgb(p), 0xFF7ABAFFu); // red 122, green 186, blue 255
    const CLineStyle* pLine = p->GetShapeCore().GetFirstLineStyle();
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_pColor ? pLine->m_pColor->m_color.GetArgb() : 0, 0xFF000000u);
}

TEST(CDocObjDrawingTemplate, AdoptsTheFirstStylesOfAPickedShapeOnly)
{
    SMovie movie;
    CGraphicObj* pPicked = NewSquareShape(movie.pScene, 100, new CFillSolid(nullptr, Rgba(10, 20, 30)), {});
    CGraphicObj* pTemplate = movie.doc.GetDrawingToolSettings();
    EXPECT_EQ(movie.doc.AdoptToolSettings(pPicked), pTemplate);
    EXPECT_EQ(FirstFillArgb(pTemplate), 0xFF0A141Eu);
    EXPECT_EQ(pTemplate->GetShapeCore().GetFirstLineStyle(), nullptr);   // the picked square has no line
    EXPECT_EQ(pTemplate->GetShapeCore().GetFirstLayer()->GetCount(), 1); // styles only, no edges
    // The template itself and objects that are not shapes come back unchanged.
    EXPECT_EQ(movie.doc.AdoptToolSettings(pTemplate), pTemplate);
    EXPECT_EQ(movie.doc.AdoptToolSettings(movie.pScene), movie.pScene);

    // The next drawn shape takes the adopted fill and no line.
    CSymbolObj* pNew = movie.pScene->AddRectangleShape(0, 0, 200, 100, false, false);
    auto* pShape = dynamic_cast<CGraphicObj*>(pNew);
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(FirstFillArgb(pShape), 0xFF0A141Eu);
    EXPECT_EQ(pShape->GetShapeCore().GetFirstLineStyle(), nullptr);
}

TEST(CSymbolObjNewShapes, MakeRealShapesAtTheHeadWithTheirRectangle)
{
    SMovie movie;
    const struct
    {
        const char* pszName;
        std::function<CSymbolObj*(CSceneObj*)> make;
        CDoubleRect expected; // in the scene, without the line
        CDoublePoint scales;  // of the geometry matrix
    } kCases[] = {
        {"rectangle",
         [](CSceneObj* s) { return s->AddRectangleShape(100, 200, 500, 400, false, true); },
         CDoubleRect(100, 200, 500, 400),
         {1, 1}},
        {"oval",
         [](CSceneObj* s) { return s->AddOvalShape(0, 0, 300, 300, false, true); },
         CDoubleRect(0, 0, 300, 300),
         {1, 1}},
        {"zero width",
         [](CSceneObj* s) { return s->AddRectangleShape(10, 10, 10, 50, false, true); },
         CDoubleRect(10, 10, 10, 50),
         {0, 1}},
        {"line",
         [](CSceneObj* s) { return s->AddLineShape(0, 0, 400, 100); },
         CDoubleRect(0, 0, 400, 100),
         {1, 1}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto* p = dynamic_cast<CGraphicObj*>(c.make(movie.pScene));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(movie.pScene->GetChildren().GetHead(), p);
        EXPECT_TRUE(movie.pScene->IsChildSelected(p));
        const CDoubleRect b = ParentBounds(p);
        EXPECT_NEAR(b.left, c.expected.left, 1.5);
        EXPECT_NEAR(b.top, c.expected.top, 1.5);
        EXPECT_NEAR(b.right, c.expected.right, 1.5);
        EXPECT_NEAR(b.bottom, c.expected.bottom, 1.5);
        const CDoublePoint s = p->GetShapeCore().GetGeometryMatrix().GetScales();
        EXPECT_NEAR(s.x, c.scales.x, 1e-9);
        EXPECT_NEAR(s.y, c.scales.y, 1e-9);
    }
    // A line never takes a fill; a rectangle without line has none.
    auto* pLine = dynamic_cast<CGraphicObj*>(movie.pScene->AddLineShape(0, 0, 10, 10));
    EXPECT_EQ(pLine->GetShapeCore().GetFirstFillStyle(), nullptr);
    EXPECT_NE(pLine->GetShapeCore().GetFirstLineStyle(), nullptr);
}

// An image fill of the drawing settings is stretched over a new rectangle, oval or auto shape when it
// shows its image once; a tiled image keeps its natural size, whether its bitmap repeats or the fill
// is the tiled kind of an older movie file.
TEST(CSymbolObjNewShapes, FitASingleImageFillAndLeaveATiledOneAtItsSize)
{
    const std::unique_ptr<CBitsJPEG> pBits = SmallBitmap(); // 2 x 2 pixels: 40 x 40 twips
    const struct
    {
        const char* pszName;
        std::function<CFillStyle*()> make;
        bool bTiled;
    } kFills[] = {
        {"single image", [&] { return new CFillBitmap(nullptr, false, pBits.get(), CMatrix3()); }, false},
        {"tiled image", [&] { return new CFillBitmap(nullptr, true, pBits.get(), CMatrix3()); }, true},
        {"older tiled kind",
         [&]
         {
             auto* p = new CFillTiledBitmap;
             p->SetBitmapFrom(nullptr, pBits.get()); // the copied bitmap itself says clipped
             return p;
         },
         true},
    };
    // Each shape covers 2000 x 1000 twips.
    const struct
    {
        const char* pszName;
        std::function<CSymbolObj*(CSceneObj*)> make;
    } kShapes[] = {
        {"rectangle", [](CSceneObj* s) { return s->AddRectangleShape(0, 0, 2000, 1000, false, true); }},
        {"oval", [](CSceneObj* s) { return s->AddOvalShape(0, 0, 2000, 1000, false, true); }},
        {"auto shape", [](CSceneObj* s) { return AddAutoShape(s, QPoint(0, 0), QPoint(2000, 1000), 1); }},
    };
    for (const auto& f : kFills)
    {
        for (const auto& k : kShapes)
        {
            SCOPED_TRACE(std::string(f.pszName) + ", " + k.pszName);
            SMovie movie;
            CFillStyleArray& fills =
                movie.doc.GetDrawingToolSettings()->GetShapeCore().GetFirstLayer()->GetFills();
            fills.RemoveAll(true);
            fills.AddStyle(f.make(), true);
            auto* p = dynamic_cast<CGraphicObj*>(k.make(movie.pScene));
            ASSERT_NE(p, nullptr);
            const CFillStyle* pFill = p->GetShapeCore().GetFirstFillStyle();
            ASSERT_NE(pFill, nullptr);
            ASSERT_TRUE(pFill->IsBitmap());
            EXPECT_EQ(IsTiledBitmapFill(*pFill), f.bTiled);
            EXPECT_EQ(p->HasTiledBitmapFill(), f.bTiled);
            EXPECT_EQ(p->HasClippedBitmapFill(), !f.bTiled);
            const CDoublePoint s = pFill->GetMatrix()->GetScales();
            EXPECT_NEAR(s.x, f.bTiled ? 1 : 50, 0.1);
            EXPECT_NEAR(s.y, f.bTiled ? 1 : 25, 0.1);
        }
    }
}

// A gradient fill of the drawing settings spans the rectangle dragged out for a new auto shape; a
// cube's spans its front face, the first contour of its outline, whichever way the cube was dragged.
// The cube's default depth handles put the front face at (0, 250)-(1500, 1000) of a 2000 x 1000 drag.
TEST(CSymbolObjNewShapes, AutoShapeFillsSpanTheDragOrACubesFrontFace)
{
    const struct
    {
        const char* pszName;
        int nKind;
        QPoint start, end;
        CDoubleRect expected; // where the fill's gradient square lands, from the drag's top-left
    } kCases[] = {
        {"rounded rect", 1, {0, 0}, {2000, 1000}, CDoubleRect(0, 0, 2000, 1000)},
        {"bevelled button", 10, {0, 0}, {2000, 1000}, CDoubleRect(0, 0, 2000, 1000)},
        {"cube", 7, {0, 0}, {2000, 1000}, CDoubleRect(0, 250, 1500, 1000)},
        {"cube dragged up and left", 7, {2000, 1000}, {0, 0}, CDoubleRect(0, 250, 1500, 1000)},
    };
    const CColor colors[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t ratios[2] = {0, 255};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie movie;
        CFillStyleArray& fills =
            movie.doc.GetDrawingToolSettings()->GetShapeCore().GetFirstLayer()->GetFills();
        fills.RemoveAll(true);
        fills.AddStyle(new CFillGrad(nullptr, false, colors, ratios, 2, CMatrix3()), true);
        CGraphicObj* p = AddAutoShape(movie.pScene, c.start, c.end, c.nKind);
        ASSERT_NE(p, nullptr);
        const CFillStyle* pFill = p->GetShapeCore().GetFirstFillStyle();
        ASSERT_NE(pFill, nullptr);
        ASSERT_NE(pFill->GetMatrix(), nullptr);
        // The drag's corners are the layer's first two records, in the shape's own space.
        const CShapeWithStyle* pLayer = p->GetShapeCore().GetFirstLayer();
        ASSERT_GE(pLayer->GetCount(), 2);
        const CDoublePoint a = (*pLayer->GetRecords().begin())->GetPoint(0);
        const CDoublePoint b = (*std::next(pLayer->GetRecords().begin()))->GetPoint(0);
        const CDoublePoint origin(std::min(a.x, b.x), std::min(a.y, b.y));
        const CDoubleRect mapped =
            pFill->GetMatrix()->TransformRect(CDoubleRect(-16384.0, -16384.0, 16384.0, 16384.0));
        EXPECT_NEAR(mapped.left - origin.x, c.expected.left, 2);
        EXPECT_NEAR(mapped.top - origin.y, c.expected.top, 2);
        EXPECT_NEAR(mapped.right - origin.x, c.expected.right, 2);
        EXPECT_NEAR(mapped.bottom - origin.y, c.expected.bottom, 2);
    }
}

TEST(CSymbolObjNewShapes, SelectedShapesMergeIntoOneShapeWhereTheyWere)
{
    // Shared, the squares' edges go into one layer, their different fills two entries of its list;
    // kept apart, each square stays a layer.
    for (const bool bShareStyles : {true, false})
    {
        SCOPED_TRACE(bShareStyles);
        SMovie movie;
        CGraphicObj* a = NewSquareShape(movie.pScene, 100, new CFillSolid(nullptr, Rgba(200, 0, 0)),
                                        Placement(1000, 1000));
        CGraphicObj* b = NewSquareShape(movie.pScene, 100, new CFillSolid(nullptr, Rgba(0, 0, 200)),
                                        Placement(3000, 1000, 2));
        movie.pScene->AddToSelection(a, false);
        movie.pScene->AddToSelection(b, false);
        auto* pMerged = dynamic_cast<CGraphicObj*>(movie.pScene->MergeSelectionIntoShape(bShareStyles));
        ASSERT_NE(pMerged, nullptr);
        ASSERT_EQ(pMerged->GetShapeCore().GetLayers().size(), bShareStyles ? 1u : 2u);
        EXPECT_EQ(pMerged->GetShapeCore().GetFirstLayer()->GetFills().GetCount(), bShareStyles ? 2 : 1);
        // The first square covers 900..1100, the second (scaled twice) 2800..3200.
        const CDoubleRect box = ParentBounds(pMerged);
        EXPECT_NEAR(box.left, 900, 1.5);
        EXPECT_NEAR(box.right, 3200, 1.5);
        EXPECT_NEAR(box.top, 800, 1.5);
        EXPECT_NEAR(box.bottom, 1200, 1.5);
        EXPECT_TRUE(pMerged->HitTestShape(CDoublePoint(1000, 1000)));
        EXPECT_TRUE(pMerged->HitTestShape(CDoublePoint(3150, 1150)));
        EXPECT_FALSE(pMerged->HitTestShape(CDoublePoint(2000, 1000)));
    }
}
