// Editing mode: the private preview tags bring live editor objects, drawn through a fake of the
// interfaces the shapes and text subsystems will implement.
#include "player/raster/EditorShapes.h"

#include <map>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/core/BlockPool.h"
#include "player/host/NativePlayerWnd.h"
#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/raster/Rasterizer.h"

using namespace swftest;

namespace
{
class CFakeShape : public IEditorShape
{
public:
    std::vector<SEditorLayer> aLayers;
    SEditorMatrix geometry;
    bool bDrag = false;
    SEditorMatrix drag;
    bool bPartial = false;
    int nGrid = 1;
    bool bOutline = false;
    uint32_t clrOutline = 0xFF0000FFu;
    SRect rcBounds = SRect::Make(0, 800, 0, 600);

    int GetLayerCount() const override { return int(aLayers.size()); }
    const SEditorLayer& GetLayer(int i) const override { return aLayers[size_t(i)]; }
    SEditorMatrix GetGeometryMatrix() const override { return geometry; }
    SEditorMatrix GetPlacementMatrix() const override { return SEditorMatrix(); }
    bool GetDragMatrix(SEditorMatrix* p) const override
    {
        *p = drag;
        return bDrag;
    }
    bool OnlySelectedFollowDrag() const override { return bPartial; }
    int GetGridStep() const override { return nGrid; }
    bool IsOutlinesOnly(uint32_t* p) const override
    {
        *p = clrOutline;
        return bOutline;
    }
    SRect GetBounds() const override { return rcBounds; }
};

class CFakeText : public IEditorText
{
public:
    std::vector<SEditorGlyph> aGlyphs;
    int GetGlyphCount() const override { return int(aGlyphs.size()); }
    const SEditorGlyph& GetGlyph(int i) const override { return aGlyphs[size_t(i)]; }
    SRect GetBounds() const override { return SRect::Make(0, 800, 0, 600); }
};

class CFakeObjects : public IPreviewObjects
{
public:
    std::map<uint32_t, const IEditorShape*> shapes;
    std::map<uint32_t, const IEditorText*> texts;
    std::map<uint32_t, const SBitmap*> bitmaps;

    const IEditorShape* FindShape(uint32_t n) const override { return Find(shapes, n); }
    const IEditorText* FindText(uint32_t n) const override { return Find(texts, n); }
    const SBitmap* FindBitmap(uint32_t n) const override { return Find(bitmaps, n); }

private:
    template <class M>
    static typename M::mapped_type Find(const M& m, uint32_t n)
    {
        auto it = m.find(n);
        return it == m.end() ? nullptr : it->second;
    }
};

SEditorRecord MoveTo(int x, int y)
{
    SEditorRecord r;
    r.pt = {x, y};
    return r;
}

SEditorRecord EdgeTo(int x, int y, int nFill0, int nFill1 = -1, int nLine = -1)
{
    SEditorRecord r;
    r.bEdge = true;
    r.pt = {x, y};
    r.nFill0 = nFill0;
    r.nFill1 = nFill1;
    r.nLine = nLine;
    return r;
}

// A box (twips) filled with fill 0.
void AddBox(SEditorLayer& layer, int x0, int y0, int x1, int y1, int nLine = -1)
{
    layer.aRecords.push_back(MoveTo(x0, y0));
    for (SPoint p : {SPoint{x1, y0}, SPoint{x1, y1}, SPoint{x0, y1}, SPoint{x0, y0}})
    {
        layer.aRecords.push_back(EdgeTo(p.x, p.y, 0, -1, nLine));
    }
}

// A headless player showing a movie of private preview tags.
struct SEditingStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};
    CFakeObjects objects;

    SEditingStage()
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        player.SetPreviewObjects(&objects);
        player.m_bStageOutline = false;
    }
    const QImage& Show(const std::vector<Bytes>& tags)
    {
        Bytes movie = Movie(tags);
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.Paint(SRect::Make(0, 40, 0, 30));
        return player.m_bitmap.Image();
    }
};

Bytes PreviewShape(uint16_t nId, uint32_t nRef)
{
    return Tag(1022, Cat({U16(nId), Rect(0, 800, 0, 600), U32(nRef)}));
}

int CountEdges(const SEdgeRecord* p)
{
    int n = 0;
    for (; p; p = p->m_pNext)
    {
        ++n;
    }
    return n;
}
} // namespace

TEST(EditorShapes, PreviewShapeDrawsTheLiveObject)
{
    SEditingStage stage;
    CFakeShape shape;
    shape.aLayers.resize(1);
    SEditorFill fill;
    fill.clr = 0xFF00A000u;
    shape.aLayers[0].aFills.push_back(fill);
    AddBox(shape.aLayers[0], 100, 100, 300, 300);
    stage.objects.shapes[7] = &shape;
    const QImage& img = stage.Show({PreviewShape(1, 7), Place2(1, 1), ShowFrame()});
    EXPECT_EQ(Pixel(img, 10, 10), 0xFF00A000u);
    EXPECT_EQ(Pixel(img, 20, 20), 0xFFFFFFFFu);
    // An unknown reference draws nothing.
    SEditingStage other;
    const QImage& empty = other.Show({PreviewShape(1, 99), Place2(1, 1), ShowFrame()});
    EXPECT_EQ(Pixel(empty, 10, 10), 0xFFFFFFFFu);
}

TEST(EditorShapes, DragMatrixMovesOnlySelectedContours)
{
    SEditingStage stage;
    CFakeShape shape;
    shape.aLayers.resize(1);
    SEditorFill fill;
    fill.clr = 0xFFC00000u;
    shape.aLayers[0].aFills.push_back(fill);
    AddBox(shape.aLayers[0], 0, 0, 100, 100);
    AddBox(shape.aLayers[0], 0, 400, 100, 500);
    shape.aLayers[0].aRecords[5].bSelected = true; // the second box's move-to
    shape.bDrag = true;
    shape.drag.tx = 400; // 20 pixels right
    shape.bPartial = true;
    stage.objects.shapes[1] = &shape;
    const QImage& img = stage.Show({PreviewShape(1, 1), Place2(1, 1), ShowFrame()});
    EXPECT_EQ(Pixel(img, 2, 2), 0xFFC00000u);   // not selected: in place
    EXPECT_EQ(Pixel(img, 22, 22), 0xFFC00000u); // selected: moved by the drag
    EXPECT_EQ(Pixel(img, 2, 22), 0xFFFFFFFFu);
}

TEST(EditorShapes, GridRoundsEveryPoint)
{
    SBlockPool edges, paints;
    edges.Init(sizeof(SEdgeRecord), 16, false, 0);
    paints.Init(sizeof(SPaint), 16, false, 0);
    SRasterizer raster;
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SBuildTarget target{&edges, &paints, &raster, &pEdges, &pPaints, false};
    CFakeShape shape;
    shape.nGrid = 20;
    shape.aLayers.resize(1);
    shape.aLayers[0].aFills.push_back(SEditorFill());
    AddBox(shape.aLayers[0], 13, 9, 51, 77);
    SEdgeBuilder b(target, nullptr);
    b.Init(nullptr, 0, 0, SMatrix(), SColorTransform());
    b.BuildEditorShape(shape, nullptr);
    for (SEdgeRecord* e = pEdges; e; e = e->m_pNext)
    {
        for (int32_t v : {e->x0, e->y0, e->x2, e->y2})
        {
            EXPECT_EQ(v % 20, 0) << v;
        }
    }
    FreePaintList(&paints, &pPaints);
    edges.FreeAll();
}

TEST(EditorShapes, CubicsBecomeQuadratics)
{
    SBlockPool edges;
    edges.Init(sizeof(SEdgeRecord), 64, false, 0);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SBuildTarget target{&edges, nullptr, nullptr, &pEdges, &pPaints, true};
    SEdgeBuilder b(target, nullptr);
    b.Init(nullptr, 0, 0, SMatrix(), SColorTransform());
    // Controls on the chord: one straight edge.
    const double flat[8] = {0, 0, 30, 100, 60, 200, 90, 300};
    b.AddCubic(true, flat, 1, 1);
    ASSERT_EQ(CountEdges(pEdges), 1);
    EXPECT_TRUE(pEdges->m_bStraight);
    edges.FreeAll();
    pEdges = nullptr;
    // An S-shaped cubic (controls on both sides of the chord) is split before any quadratic is fitted:
    // both halves run down and end at the curve's middle.
    const double s[8] = {0, 0, 400, 100, -400, 200, 0, 300};
    b.AddCubic(true, s, 1, 1);
    int nEdges = CountEdges(pEdges);
    EXPECT_GE(nEdges, 2);
    bool bMiddle = false;
    for (SEdgeRecord* e = pEdges; e; e = e->m_pNext)
    {
        bMiddle = bMiddle || (e->y2 == 150 && std::abs(e->x2) <= 1) || (e->y0 == 150 && std::abs(e->x0) <= 1);
    }
    EXPECT_TRUE(bMiddle);
    edges.FreeAll();
}

TEST(EditorShapes, DashesStrokeOnlyTheDrawnPieces)
{
    // A 30-pixel line with dashes (10, 5) at 1:1: strokes on 0..10, 15..25; gaps between.
    SEditingStage stage;
    CFakeShape shape;
    shape.aLayers.resize(1);
    SEditorLine line;
    line.nWidth = 60;
    line.clr = 0xFF000000u;
    line.aDashes = {10, 5};
    shape.aLayers[0].aLines.push_back(line);
    shape.aLayers[0].aRecords.push_back(MoveTo(40, 300));
    shape.aLayers[0].aRecords.push_back(EdgeTo(640, 300, -1, -1, 0));
    stage.objects.shapes[3] = &shape;
    const QImage& img = stage.Show({PreviewShape(1, 3), Place2(1, 1), ShowFrame()});
    EXPECT_EQ(Pixel(img, 7, 15), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 14, 15), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 20, 15), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 29, 15), 0xFFFFFFFFu);
}

TEST(EditorShapes, LinesTakeTheirCapsAndJoins)
{
    // A 10-pixel line down x = 10 from y = 25 to a corner at (10, 10), then right to x = 25. The pixel
    // (5, 5) lies outside the round join but inside a miter's square corner; (7, 6) inside the round
    // join but outside the bevel. Around the start (10, 25): (5, 29) lies inside a square cap only,
    // (10, 28) inside a square or round cap.
    struct
    {
        const char* name;
        uint8_t nStartCap, nJoin;
        uint16_t nMiter;
        bool bCorner, bInJoin, bCapCorner, bCapEnd;
    } cases[] = {
        {"round", 0, 0, 0, false, true, false, true},
        {"bevel, no cap", 1, 1, 0, false, false, false, false},
        {"miter, square cap", 2, 2, 3 << 8, true, true, true, true},
        {"miter over its limit bevels", 0, 2, 1 << 8, false, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SEditingStage stage;
        CFakeShape shape;
        shape.aLayers.resize(1);
        SEditorLine line;
        line.nWidth = 200;
        line.nStartCap = c.nStartCap;
        line.nJoin = c.nJoin;
        line.nMiterLimit = c.nMiter;
        shape.aLayers[0].aLines.push_back(line);
        shape.aLayers[0].aRecords.push_back(MoveTo(200, 500));
        shape.aLayers[0].aRecords.push_back(EdgeTo(200, 200, -1, -1, 0));
        shape.aLayers[0].aRecords.push_back(EdgeTo(500, 200, -1, -1, 0));
        stage.objects.shapes[4] = &shape;
        const QImage& img = stage.Show({PreviewShape(1, 4), Place2(1, 1), ShowFrame()});
        const auto Dark = [&](int x, int y) { return (Pixel(img, x, y) & 0xFF) < 0x80; };
        EXPECT_TRUE(Dark(10, 20));
        EXPECT_EQ(c.bCorner, Dark(5, 5));
        EXPECT_EQ(c.bInJoin, Dark(7, 6));
        EXPECT_EQ(c.bCapCorner, Dark(5, 29));
        EXPECT_EQ(c.bCapEnd, Dark(10, 28));
    }
}

TEST(EditorShapes, OutlinesOnlyDrawsNoFills)
{
    SEditingStage stage;
    CFakeShape shape;
    shape.aLayers.resize(1);
    shape.aLayers[0].aFills.push_back(SEditorFill());
    AddBox(shape.aLayers[0], 100, 100, 700, 500);
    shape.bOutline = true;
    shape.clrOutline = 0xFF0000FFu;
    stage.objects.shapes[2] = &shape;
    const QImage& img = stage.Show({PreviewShape(1, 2), Place2(1, 1), ShowFrame()});
    EXPECT_EQ(Pixel(img, 20, 15), 0xFFFFFFFFu); // inside: no fill
    EXPECT_EQ(Pixel(img, 20, 5) & 0xFF, 0xFFu); // the outline in its colour
    EXPECT_LT((Pixel(img, 20, 5) >> 16) & 0xFF, 0x80u);
}

TEST(EditorShapes, PreviewBitsAndTextAndTimelineTracking)
{
    SEditingStage stage;
    SBitmap bm;
    ASSERT_TRUE(bm.Create(BMP_DEPTH_32, 2, 2, nullptr));
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            bm.Row32(y)[x] = 0xFF3060C0u;
        }
    }
    stage.objects.bitmaps[11] = &bm;
    CFakeShape shape;
    shape.aLayers.resize(1);
    SEditorFill fill;
    fill.nType = 0x41;
    fill.nBitmapId = 5;
    fill.nBitmapWidth = 2;
    fill.nBitmapHeight = 2;
    fill.nRepeatX = 2;
    fill.nRepeatY = 2;
    shape.aLayers[0].aFills.push_back(fill);
    AddBox(shape.aLayers[0], 0, 0, 400, 300);
    stage.objects.shapes[12] = &shape;
    CFakeText text;
    SEditorGlyph glyph;
    glyph.x = 500;
    glyph.y = 400;
    glyph.dFontSize = 51.2; // glyph units: 1/20 twip per unit at this size
    glyph.clr = 0xFFE00000u;
    glyph.aRecords = {MoveTo(0, 0), EdgeTo(4000, 0, 0), EdgeTo(4000, 2000, 0), EdgeTo(0, 2000, 0),
                      EdgeTo(0, 0, 0)};
    text.aGlyphs.push_back(glyph);
    stage.objects.texts[13] = &text;
    const QImage& img = stage.Show({Tag(1023, Cat({U16(5), U32(11)})), PreviewShape(1, 12),
                                    Tag(1021, Cat({U16(2), Rect(0, 800, 0, 600), U32(13)})), Place2(1, 1),
                                    Place2(2, 2), Tag(1020, U16(0xFFFF)), ShowFrame()});
    EXPECT_EQ(Pixel(img, 5, 5), 0xFF3060C0u);
    EXPECT_EQ(Pixel(img, 30, 22), 0xFFE00000u);
    EXPECT_TRUE(stage.player.m_bFollowMainTimeline);
}

// A bitmap exported with fewer pixels than its decoded image (cropped, or at a lower resolution) is
// stretched over the decoded image's area, as the movie writes the fill; exported at its own size it
// covers one stage pixel per pixel.
TEST(EditorShapes, BitmapFillsStretchTheExportedPixelsOverTheDecodedSize)
{
    struct SCase
    {
        int32_t nDecoded;                // decoded width and height of the image exported as 2 x 2 pixels
        std::vector<uint32_t> aExpected; // stage pixels (8, 8), (9, 8), (10, 8), (9, 9), (8, 10), (11, 11)
    };
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;
    const SCase aCases[] = {
        {4, {red, red, green, red, blue, white}},
        {2, {red, green, green, white, blue, white}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nDecoded);
        SEditingStage stage;
        SBitmap bm;
        ASSERT_TRUE(bm.Create(BMP_DEPTH_32, 2, 2, nullptr));
        bm.Row32(0)[0] = red;
        bm.Row32(0)[1] = green;
        bm.Row32(1)[0] = blue;
        bm.Row32(1)[1] = white;
        stage.objects.bitmaps[11] = &bm;
        CFakeShape shape;
        shape.aLayers.resize(1);
        SEditorFill fill;
        fill.nType = 0x43; // clipped, not smoothed: exact pixels
        fill.nBitmapId = 5;
        fill.nBitmapWidth = c.nDecoded;
        fill.nBitmapHeight = c.nDecoded;
        fill.nRepeatX = 2;
        fill.nRepeatY = 2;
        // The image's decoded area starts at pixel (8, 8): its centre lies at 8 + nDecoded / 2.
        fill.matrix.tx = 160 + c.nDecoded * 10;
        fill.matrix.ty = 160 + c.nDecoded * 10;
        shape.aLayers[0].aFills.push_back(fill);
        AddBox(shape.aLayers[0], 160, 160, 240, 240);
        stage.objects.shapes[12] = &shape;
        const QImage& img = stage.Show({Tag(1023, Cat({U16(5), U32(11)})), PreviewShape(1, 12), Place2(1, 1),
                                        Tag(1020, U16(0xFFFF)), ShowFrame()});
        const int aPoints[][2] = {{8, 8}, {9, 8}, {10, 8}, {9, 9}, {8, 10}, {11, 11}};
        for (size_t i = 0; i < c.aExpected.size(); ++i)
        {
            EXPECT_EQ(Pixel(img, aPoints[i][0], aPoints[i][1]), c.aExpected[i]) << "point " << i;
        }
    }
}
