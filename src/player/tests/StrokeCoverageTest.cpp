// Stroked lines against their exact shape: a line with round caps and joins covers exactly the points
// within half its width of its path, so every pixel's coverage can be found by sampling that distance
// finely and compared with what the player draws.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SwfBuilder.h"

using namespace swftest;

namespace
{
struct SPt
{
    double x, y;
};

// The distance from p to the segment ab.
double SegmentDistance(SPt p, SPt a, SPt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The share of pixel (px, py) within dHalf of the polyline, sampled on an n x n grid. Only the pieces
// of the line near the pixel matter; pixels far inside or outside are found from their centres.
double ExactCoverage(const std::vector<SPt>& path, double dHalf, int px, int py, int n)
{
    const SPt centre{px + 0.5, py + 0.5};
    std::vector<size_t> aNear;
    double nearest = 1e300;
    for (size_t k = 0; k + 1 < path.size(); ++k)
    {
        const double d = SegmentDistance(centre, path[k], path[k + 1]);
        nearest = std::min(nearest, d);
        if (d <= dHalf + 0.75)
        {
            aNear.push_back(k);
        }
    }
    if (nearest > dHalf + 0.75)
    {
        return 0;
    }
    if (nearest < dHalf - 0.75)
    {
        return 1;
    }
    int nIn = 0;
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            const SPt p{px + (i + 0.5) / n, py + (j + 0.5) / n};
            for (size_t k : aNear)
            {
                if (SegmentDistance(p, path[k], path[k + 1]) <= dHalf)
                {
                    ++nIn;
                    break;
                }
            }
        }
    }
    return double(nIn) / (n * n);
}

// A path of straight pieces and quadratic curves (pixels): a piece with a control point is a curve.
struct SPiece
{
    SPt to;
    bool bCurve = false;
    SPt control{};
};

struct SStrokeCase
{
    const char* pName;
    SPt start;
    std::vector<SPiece> pieces;
    double dWidth; // pixels
};

SPiece L(double x, double y)
{
    return {{x, y}};
}

SPiece Q(double cx, double cy, double x, double y)
{
    return {{x, y}, true, {cx, cy}};
}

// The polyline drawn black on white, stroked only; the largest difference in levels and where.
struct SWorst
{
    int nLevels = 0;
    int x = -1, y = -1;
    double exact = 0, drawn = 0;
};

SWorst CompareStroke(const SStrokeCase& c, int nW, int nH)
{
    ShapeWriter s;
    const int32_t nWidthTwips = int32_t(std::lround(c.dWidth * 20));
    s.Line(Cat({U16(uint32_t(nWidthTwips)), {0x00, 0x00, 0x00, 0xFF}}));
    auto tw = [](double v) { return int32_t(std::lround(v * 20)); };
    s.Style(-1, -1, 1, true, tw(c.start.x), tw(c.start.y));
    for (const SPiece& p : c.pieces)
    {
        if (p.bCurve)
        {
            s.CurveTo(tw(p.control.x), tw(p.control.y), tw(p.to.x), tw(p.to.y));
        }
        else
        {
            s.LineTo(tw(p.to.x), tw(p.to.y));
        }
    }
    const QImage img = Render(
        Movie({s.Encode(32, 1, SRect::Make(0, nW * 20, 0, nH * 20)), Place2(1, 1), ShowFrame()}, nW, nH));
    SWorst worst;
    if (img.isNull())
    {
        worst.nLevels = 999;
        return worst;
    }
    // The path as the player sees it (twips), curves cut into short chords.
    auto px = [&](SPt p) { return SPt{tw(p.x) / 20.0, tw(p.y) / 20.0}; };
    std::vector<SPt> path{px(c.start)};
    for (const SPiece& p : c.pieces)
    {
        const SPt a = path.back(), b = px(p.to), k = px(p.control);
        const int nSteps = p.bCurve ? 400 : 1;
        for (int i = 1; i <= nSteps; ++i)
        {
            const double t = double(i) / nSteps, mt = 1 - t;
            path.push_back(p.bCurve ? SPt{mt * mt * a.x + 2 * mt * t * k.x + t * t * b.x,
                                          mt * mt * a.y + 2 * mt * t * k.y + t * t * b.y}
                                    : b);
        }
    }
    const double dHalf = nWidthTwips / 40.0;
    for (int y = 0; y < nH; ++y)
    {
        for (int x = 0; x < nW; ++x)
        {
            const double drawn = 1.0 - qRed(img.pixel(x, y)) / 255.0;
            const double exact = ExactCoverage(path, dHalf, x, y, 32);
            const int nLevels = int(std::lround(std::abs(drawn - exact) * 255));
            if (nLevels > worst.nLevels)
            {
                worst = {nLevels, x, y, exact, drawn};
            }
        }
    }
    return worst;
}
} // namespace

// Sharp turns most of all: the inner sides of a join must not fold over one another, or pixels along
// the inner corner are covered twice over. Lines off the pixel axes (axis-aligned thin lines are moved
// to pixel centres on purpose).
TEST(StrokeCoverage, LinesCoverWhatLiesWithinHalfTheirWidth)
{
    const SStrokeCase aCases[] = {
        {"right angle", {5.3, 6.2}, {L(30.6, 7.1), L(29.4, 30.1)}, 3},
        {"sharp turn", {4.2, 5.1}, {L(36.7, 12.4), L(6.3, 20.8)}, 3},
        {"sharp turn, thin", {4.2, 5.1}, {L(36.7, 12.4), L(6.3, 20.8)}, 1},
        {"sharp turn, wide", {4.2, 5.1}, {L(36.7, 12.4), L(6.3, 20.8)}, 4},
        {"zigzag", {3.1, 25.2}, {L(10.4, 4.3), L(17.9, 26.6), L(25.2, 5.1), L(33.7, 27.3)}, 2.5},
        {"turns of about 120 degrees", {6.3, 28.2}, {L(20.1, 4.4), L(34.2, 27.6), L(19.6, 26.1)}, 4},
        {"curves meeting sharply", {4.3, 8.1}, {Q(22.2, 2.4, 37.6, 12.3), Q(20.1, 15.2, 5.4, 17.6)}, 4},
        {"closed curves",
         {8.3, 8.1},
         {Q(22.2, 2.4, 34.6, 9.3), Q(38.1, 25.2, 20.4, 28.6), Q(5.2, 24.1, 8.3, 8.1)},
         3},
        {"curves meeting sharply, thin",
         {4.3, 8.1},
         {Q(22.2, 2.4, 37.6, 12.3), Q(20.1, 15.2, 5.4, 17.6)},
         1.5},
        {"closed curves, 2 pixels",
         {8.3, 8.1},
         {Q(22.2, 2.4, 34.6, 9.3), Q(38.1, 25.2, 20.4, 28.6), Q(5.2, 24.1, 8.3, 8.1)},
         2},
        {"tight curves, 2 pixels", {6.2, 20.3}, {Q(12.1, 2.2, 18.3, 20.1), Q(24.2, 31.4, 35.6, 6.2)}, 2},
        {"circle of short pieces",
         {25, 16},
         {L(24.83, 17.29), L(24.33, 18.50), L(23.54, 19.54), L(22.50, 20.33), L(21.29, 20.83),
          L(20.00, 21.00), L(18.71, 20.83), L(17.50, 20.33), L(16.46, 19.54), L(15.67, 18.50),
          L(15.17, 17.29), L(15.00, 16.00), L(15.17, 14.71), L(15.67, 13.50), L(16.46, 12.46),
          L(17.50, 11.67), L(18.71, 11.17), L(20.00, 11.00), L(21.29, 11.17), L(22.50, 11.67),
          L(23.54, 12.46), L(24.33, 13.50), L(24.83, 14.71), L(25.00, 16.00)},
         4},
        {"short pieces turning",
         {5.3, 20.2},
         {L(6.1, 19.5), L(6.6, 18.4), L(6.8, 17.1), L(6.5, 15.9), L(5.9, 15.2), L(30.2, 10.1)},
         3},
    };
    for (const SStrokeCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const SWorst w = CompareStroke(c, 42, 34);
        EXPECT_LE(w.nLevels, 12) << "at (" << w.x << ", " << w.y << "): exact " << w.exact << ", drawn "
                                 << w.drawn;
    }
}
