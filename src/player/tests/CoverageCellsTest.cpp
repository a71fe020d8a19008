// The coverage cells against the plain per-pixel reference, row by row: lines within one cell, across
// two neighbouring cells and across many, drawn either way, steep and shallow, ending on row and cell
// edges, reaching beyond the band and the window on every side, and closed wobbly outlines of short
// lines like a flattened curve's, under both fill rules with and without anti-aliasing.
#include "player/raster/CoverageCells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/raster/ReferenceCoverage.h"
#include "player/raster/RowPieces.h"

namespace
{
constexpr int32_t kClipW = 90;
constexpr int32_t kWinX0 = 7; // the window's first column of the clip rectangle

// Collects one swept row, in the window's columns.
struct SRowSink
{
    std::vector<uint8_t> aRow;
    void SetRow(int32_t) {}
    void Const(int32_t x0, int32_t x1, int32_t c)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            aRow[size_t(x - kWinX0)] = uint8_t(c);
        }
    }
    void Var(int32_t x0, int32_t x1, const uint8_t* covers)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            aRow[size_t(x - kWinX0)] = covers[x];
        }
    }
};

// Collects a row swept four columns at a time; every column handed out lies in the span announced
// first, or in a run of constant coverage after it.
struct SGroupSink : SRowSink
{
    int32_t nSpan0 = 0, nSpan1 = 0;
    bool bSpan = false;
    int nOutside = 0;
    void RowSpan(int32_t x0, int32_t x1)
    {
        nSpan0 = x0;
        nSpan1 = x1;
        bSpan = true;
    }
    void Group(int32_t x, const uint8_t* covers)
    {
        nOutside += !bSpan || x < nSpan0 || x + 4 > nSpan1;
        Var(x, x + 4, covers);
    }
    void Var(int32_t x0, int32_t x1, const uint8_t* covers)
    {
        nOutside += !bSpan || x0 < nSpan0 || x1 > nSpan1;
        SRowSink::Var(x0, x1, covers);
    }
    void Const(int32_t x0, int32_t x1, int32_t c)
    {
        nOutside += !bSpan || x0 < nSpan0;
        SRowSink::Const(x0, x1, c);
    }
};

// Draws the lines (24.8, relative to the window's top left) in a band of nRows rows and expects every
// row to be the reference's, under each rule; the band must be left clear for the next shape.
void ExpectCellsMatchReference(CCoverageCells& cells, const std::vector<SRasterSegment>& aSegs,
                               int32_t nWidth, int32_t nRows)
{
    std::vector<SReferenceLine> aLines;
    for (const SRasterSegment& s : aSegs)
    {
        aLines.push_back({s.x0, s.y0, s.x1, s.y1});
    }
    for (int nRule = 0; nRule < 4; ++nRule)
    {
        const bool bNonZero = nRule & 1, bAntiAlias = nRule < 2;
        SCOPED_TRACE(std::string(bNonZero ? "non-zero" : "even-odd") +
                     (bAntiAlias ? ", anti-aliased" : ", aliased"));
        // Offsets as the rasteriser gives them: segments in the clip's pixels, the band below row 2.
        const int64_t ox = int64_t(kWinX0) * 256, oy = 2 * 256;
        std::vector<SRasterSegment> aShifted;
        for (const SRasterSegment& s : aSegs)
        {
            aShifted.push_back(
                {int32_t(s.x0 + ox), int32_t(s.y0 + oy), int32_t(s.x1 + ox), int32_t(s.y1 + oy)});
        }
        // The same lines cut where they cross the edges of rows, as kept segments are cut.
        std::vector<SRasterSegment> aCut;
        for (const SRasterSegment& s : aShifted)
        {
            if (s.y0 == s.y1 || rowpieces::WithinOneRow(s.y0, s.y1))
            {
                aCut.push_back(s);
                continue;
            }
            auto piece = [&](int32_t r, int32_t xa, int32_t ya, int32_t xb, int32_t yb)
            {
                EXPECT_TRUE(ya >= 0 && ya <= 256 && yb >= 0 && yb <= 256) << "a piece beyond its row";
                if (ya != yb)
                {
                    aCut.push_back({xa, r * 256 + ya, xb, r * 256 + yb});
                }
            };
            rowpieces::WalkLine(s.x0, s.y0, s.x1, s.y1, piece);
        }
        // Lines that all lie within the band and the window may also go in without being cut there.
        const bool bWithin = std::all_of(aSegs.begin(), aSegs.end(),
                                         [&](const SRasterSegment& s)
                                         {
                                             return std::min({s.x0, s.x1, s.y0, s.y1}) >= 0 &&
                                                    std::max(s.x0, s.x1) <= nWidth * 256 &&
                                                    std::max(s.y0, s.y1) <= nRows * 256;
                                         });
        std::vector<uint8_t> aWant(static_cast<size_t>(nWidth));
        // Swept a run at a time, then four columns at a time, then the cut lines four columns at a time,
        // then (lines within the band) added as lying within it.
        for (int nWay = 0; nWay < 4; ++nWay)
        {
            if (nWay == 3 && !bWithin)
            {
                break;
            }
            const bool bGroups = nWay > 0;
            const std::vector<SRasterSegment>& aIn = nWay == 2 ? aCut : aShifted;
            SCOPED_TRACE(nWay == 0   ? "by runs"
                         : nWay == 1 ? "by groups"
                         : nWay == 2 ? "cut at rows, by groups"
                                     : "within the band, by groups");
            cells.SetWindow(kWinX0, nWidth, nRows);
            if (nWay == 3)
            {
                cells.AddSegmentsWithin(aIn.data(), aIn.size(), ox, oy);
            }
            else
            {
                cells.AddSegments(aIn.data(), aIn.size(), ox, oy);
            }
            for (int32_t r = 0; r < nRows; ++r)
            {
                SGroupSink sink;
                sink.aRow.assign(size_t(nWidth), 0);
                if (bGroups)
                {
                    cells.SweepRowGroups(r, bNonZero, bAntiAlias, sink);
                }
                else
                {
                    cells.SweepRow(r, bNonZero, bAntiAlias, sink);
                }
                ReferenceRowCoverage(aLines, r, nWidth, bNonZero, bAntiAlias, aWant.data());
                ASSERT_EQ(sink.aRow, aWant) << "row " << r;
                if (bGroups)
                {
                    EXPECT_EQ(sink.nOutside, 0) << "row " << r << ": columns outside the announced span";
                }
            }
        }
    }
}

struct SLinesCase
{
    const char* pName;
    std::vector<SRasterSegment> aSegs;
};

TEST(CoverageCells, LinesMatchReference)
{
    constexpr int32_t kW = 40, kRows = 12, W = kW * 256, H = kRows * 256;
    const std::vector<SLinesCase> aCases = {
        {"within one cell, down and up", {{300, 310, 400, 500}, {1100, 900, 1030, 700}}},
        {"two cells rightwards", {{300, 310, 600, 500}, {1790, 1200, 2050, 1000}}},
        {"two cells leftwards", {{600, 310, 300, 500}, {2050, 1000, 1790, 1200}}},
        {"two cells, ends on their common edge", {{512, 300, 700, 400}, {700, 900, 512, 800}}},
        {"two cells, just across the edge", {{511, 300, 512, 500}, {768, 300, 767, 500}}},
        {"many cells, shallow", {{100, 600, 5000, 700}, {5000, 1000, 100, 900}, {200, 1400, 9000, 1300}}},
        {"steep across many rows", {{1000, 10, 1200, 3000}, {3000, 3050, 2950, 20}}},
        {"diagonal across rows and cells", {{256, 256, 2560, 2560}, {2560, 2600, 256, 300}}},
        {"vertical, inside and on a cell edge", {{1000, 100, 1000, 2900}, {2048, 2900, 2048, 100}}},
        {"horizontal adds nothing", {{100, 512, 5000, 512}, {100, 700, 5000, 700}}},
        {"ends on row edges", {{300, 256, 900, 1024}, {1500, 2048, 900, 512}}},
        {"left of the window", {{-3000, 100, -100, 2000}, {-500, 2500, 600, 300}}},
        {"beyond the right edge", {{W - 300, 100, W + 2000, 900}, {W + 500, 1000, W - 100, 2000}}},
        {"above and below the band",
         {{500, -2000, 900, 700}, {1500, H - 300, 1900, H + 4000}, {50, -99, 80, -1}}},
        {"through the whole band and window",
         {{-2000, -3000, W + 3000, H + 2000}, {W + 100, -50, -100, H + 50}}},
        {"far away", {{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28}, {1 << 27, 100, 1 << 27, 900}}},
    };
    CCoverageCells cells;
    cells.Setup(kClipW);
    for (const SLinesCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        ExpectCellsMatchReference(cells, c.aSegs, kW, kRows);
    }
}

// Closed outlines of short lines around random centres, some reaching beyond the band.
std::vector<SRasterSegment> Wobbly(std::mt19937& rng, int32_t nWidth, int32_t nRows, int nShapes)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SRasterSegment> aSegs;
    for (int k = 0; k < nShapes; ++k)
    {
        const double cx = unit(rng) * nWidth, cy = unit(rng) * nRows, r = 1 + unit(rng) * nRows * 0.7;
        const double step = 0.5 + unit(rng) * 5;
        const int n = std::max(3, int(6.28 * r / step));
        int32_t px = 0, py = 0;
        for (int i = 0; i <= n; ++i)
        {
            const double a = 6.28318530718 * (i % n) / n, rr = r * (1 + 0.3 * std::sin(5 * a));
            const int32_t x = int32_t(std::lround((cx + rr * std::cos(a)) * 256));
            const int32_t y = int32_t(std::lround((cy + rr * 0.6 * std::sin(a)) * 256));
            if (i > 0)
            {
                aSegs.push_back({px, py, x, y});
            }
            px = x;
            py = y;
        }
    }
    return aSegs;
}

TEST(CoverageCells, OutlinesOfShortLinesMatchReference)
{
    struct SBand
    {
        int32_t nWidth, nRows;
        int nShapes;
        unsigned nSeed;
    };
    const std::vector<SBand> aBands = {
        {1, 5, 2, 1}, {6, 3, 3, 2}, {33, 17, 4, 3}, {70, 40, 6, 4}, {83, 9, 8, 5}};
    CCoverageCells cells;
    cells.Setup(kClipW);
    for (const SBand& b : aBands)
    {
        SCOPED_TRACE("band " + std::to_string(b.nWidth) + "x" + std::to_string(b.nRows));
        std::mt19937 rng(b.nSeed);
        ExpectCellsMatchReference(cells, Wobbly(rng, b.nWidth, b.nRows, b.nShapes), b.nWidth, b.nRows);
    }
}
} // namespace
