// Lines stroked again when the stage is updated as a whole: the kept fills are drawn with outlines the
// rasteriser flattens straight from the recorded stroker calls, and edge records of those outlines are
// made only when something reads the edges (hit testing). Either way the pixels are those of the first
// build, and the lines are hit where they are drawn.
#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/host/NativePlayerWnd.h"

using namespace swftest;

namespace
{
constexpr uint16_t kShapeTag = 32;

Bytes Colour(uint32_t rgba)
{
    return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

// Depth 1: lines only, a wide curved path and a one-pixel line. Depth 2: a filled triangle with an
// outline of another line style. Stage 40 x 30 pixels, twips as 20 a pixel.
Bytes LinesMovie()
{
    ShapeWriter lines;
    lines.Line(Cat({U16(60), Colour(0x2040C0FFu)}));
    lines.Line(Cat({U16(20), Colour(0xC02020B0u)}));
    lines.Style(0, 0, 1, true, 100, 100);
    lines.LineTo(400, 100);
    lines.CurveTo(700, 100, 700, 500);
    lines.Style(0, 0, 2, true, 60, 560);
    lines.LineTo(300, 380);
    ShapeWriter tri;
    tri.Fill(Cat({{0x00}, Colour(0x30A050C0u)}));
    tri.Line(Cat({U16(100), Colour(0x101010FFu)}));
    tri.Style(1, 0, 1, true, 420, 540);
    tri.LineTo(760, 300);
    tri.LineTo(780, 580);
    tri.LineTo(420, 540);
    return Movie({lines.Encode(kShapeTag, 1, SRect::Make(60, 730, 70, 560)), Place2(1, 1),
                  tri.Encode(kShapeTag, 2, SRect::Make(370, 830, 250, 630)), Place2(2, 2), ShowFrame()});
}

struct SLinesStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    explicit SLinesStage(bool bAntiAlias)
    {
        player.Attach(nullptr);
        player.m_bStageOutline = false;
        player.m_bHighQuality = bAntiAlias;
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        const Bytes movie = LinesMovie();
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.SetViewRect(0, 0, 800, 600);
    }
    // The whole stage drawn, after an update of the stage as a whole when bUpdate is set.
    QImage Draw(bool bUpdate)
    {
        if (bUpdate)
        {
            player.m_display.m_root.Modify();
        }
        player.m_display.InvalidateAll();
        player.Paint(SRect::Make(0, 40, 0, 30));
        return player.m_bitmap.Image().copy();
    }
    SDisplayObject* At(uint16_t nDepth)
    {
        return player.m_display.FindObject(player.m_root.m_pObject, nDepth);
    }
    SDisplayObject* Hit(SPoint p) { return player.m_display.HitTestObject(p); }
    // Whether the object's lines stand without edge records in front of its kept fills.
    bool LinesWithoutRecords(uint16_t nDepth)
    {
        SDisplayObject* o = At(nDepth);
        return o && o->m_bStrokesPending && o->m_pEdges == o->m_pFillEdges;
    }
};

// Points on each line, away from every fill, and points near them that nothing covers.
const SPoint kOnLines[] = {{12, 5}, {33, 15}, {8, 24}, {21, 27}};
const SPoint kOffLines[] = {{12, 9}, {28, 18}, {3, 10}};
} // namespace

TEST(StrokeAgain, LinesDrawnWithoutEdgeRecordsMatchTheFirstBuild)
{
    for (bool bAntiAlias : {true, false})
    {
        SCOPED_TRACE(bAntiAlias ? "anti-aliased" : "aliased");
        SLinesStage s(bAntiAlias);
        const QImage first = s.Draw(false);
        ASSERT_NE(s.At(1), nullptr);
        ASSERT_NE(s.At(2), nullptr);
        EXPECT_NE(Pixel(first, 12, 5), 0xFFFFFFFFu); // the lines draw something
        for (int nFrame = 0; nFrame < 2; ++nFrame)
        {
            EXPECT_EQ(s.Draw(true), first);
            EXPECT_TRUE(s.LinesWithoutRecords(1));
            EXPECT_TRUE(s.LinesWithoutRecords(2));
        }
        // Drawn again without an update: the flattened outlines are kept.
        EXPECT_EQ(s.Draw(false), first);
    }
}

TEST(StrokeAgain, LinesStrokedAgainAreHitWhereTheyAreDrawn)
{
    for (bool bAntiAlias : {true, false})
    {
        SCOPED_TRACE(bAntiAlias ? "anti-aliased" : "aliased");
        SLinesStage s(bAntiAlias);
        const QImage first = s.Draw(false);
        const std::vector<SDisplayObject*> aFirstHits = {s.Hit(kOnLines[0]), s.Hit(kOnLines[1]),
                                                         s.Hit(kOnLines[2]), s.Hit(kOnLines[3])};
        EXPECT_EQ(aFirstHits[0], s.At(1));
        EXPECT_EQ(aFirstHits[3], s.At(2));
        // After a frame drawn without records, and after an update not drawn yet.
        for (bool bDrawn : {true, false})
        {
            SCOPED_TRACE(bDrawn ? "after a frame" : "before the frame");
            if (bDrawn)
            {
                s.Draw(true);
            }
            else
            {
                s.player.m_display.m_root.Modify();
            }
            for (size_t i = 0; i < std::size(kOnLines); ++i)
            {
                EXPECT_EQ(s.Hit(kOnLines[i]), aFirstHits[i]) << kOnLines[i].x << ", " << kOnLines[i].y;
            }
            for (const SPoint& p : kOffLines)
            {
                EXPECT_EQ(s.Hit(p), nullptr) << p.x << ", " << p.y;
            }
            // The records the hit test made draw the same pixels.
            EXPECT_FALSE(s.LinesWithoutRecords(1));
            EXPECT_EQ(s.Draw(false), first);
        }
    }
}
