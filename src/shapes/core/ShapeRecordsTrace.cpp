#include <cmath>

#include "shapes/core/ShapeRecords.h"

// Outline tracing of glyph bitmaps: the borders of the set pixels become closed contours along pixel
// sides, filled on their left with fill 1.

namespace
{
// Directions of the walk along pixel sides: north, east, south, west (y grows downwards).
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// The side of the pixel on the right of the walk that a step in each direction runs along.
constexpr uint8_t kSideBit[4] = {1, 2, 4, 8}; // left, top, right, bottom

struct STracer
{
    const uint8_t* pPixels;
    int nWidth;
    int nHeight;
    std::vector<uint8_t> aVisited;

    uint8_t At(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
                   ? 0
                   : pPixels[size_t(y) * size_t(nWidth) + size_t(x)];
    }
    bool IsSet(int x, int y) const { return At(x, y) != 0; }

    // The set pixel on the right of a step from corner (cx, cy) in direction d.
    static void RightPixel(int cx, int cy, int d, int& px, int& py)
    {
        static constexpr int ox[4] = {0, 0, -1, -1};
        static constexpr int oy[4] = {-1, 0, 0, -1};
        px = cx + ox[d];
        py = cy + oy[d];
    }

    // Walks the border from the left side of pixel (x, y) upwards with the set pixels on the right,
    // turning left first so that diagonal neighbours belong to the same contour. Returns the corners
    // with the pixel value at each.
    void Trace(int x, int y, std::vector<QPoint>& aCorners, std::vector<int>& aValues)
    {
        const int nStartX = x;
        const int nStartY = y + 1;
        int cx = nStartX;
        int cy = nStartY;
        int d = 0;
        int nPrevDir = -1;
        const size_t nLimit = 4 * (size_t(nWidth) + 1) * (size_t(nHeight) + 1);
        for (size_t nStep = 0; nStep < nLimit; ++nStep)
        {
            int px = 0, py = 0;
            RightPixel(cx, cy, d, px, py);
            if (d != nPrevDir)
            {
                aCorners.emplace_back(cx, cy);
                aValues.push_back(At(px, py));
            }
            if (px >= 0 && py >= 0 && px < nWidth && py < nHeight)
            {
                aVisited[size_t(py) * size_t(nWidth) + size_t(px)] |= kSideBit[d];
            }
            nPrevDir = d;
            cx += kDx[d];
            cy += kDy[d];
            if (cx == nStartX && cy == nStartY)
            {
                // Back at the start: the contour closes (merging a run that continues north).
                if (d == 0 && !aCorners.empty())
                {
                    aCorners.erase(aCorners.begin());
                    aValues.erase(aValues.begin());
                }
                return;
            }
            // The two pixels ahead decide the turn.
            const int l = (d + 3) % 4;
            const int r = (d + 1) % 4;
            int ax = 0, ay = 0, bx = 0, by = 0;
            RightPixel(cx, cy, l, ax, ay); // ahead on the left
            RightPixel(cx, cy, d, bx, by); // ahead on the right
            if (IsSet(ax, ay))
            {
                d = l;
            }
            else if (!IsSet(bx, by))
            {
                d = r;
            }
        }
    }
};
} // namespace

void CShapeRecords::TraceBitmap(const uint8_t* pPixels, int nWidth, int nHeight, double dOffsetX,
                                double dOffsetY, double dScale, CDoubleRect& bounds, bool bCutCorners)
{
    bounds = CDoubleRect();
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    STracer tracer{pPixels, nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * size_t(nHeight), 0)};
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            if (!tracer.IsSet(x, y) || tracer.IsSet(x - 1, y) ||
                (tracer.aVisited[size_t(y) * size_t(nWidth) + size_t(x)] & kSideBit[0]))
            {
                continue;
            }
            std::vector<QPoint> aCorners;
            std::vector<int> aValues;
            tracer.Trace(x, y, aCorners, aValues);
            std::vector<CDoublePoint> aPoints;
            const size_t n = aCorners.size();
            for (size_t i = 0; i < n; ++i)
            {
                const CDoublePoint c(aCorners[i].x(), aCorners[i].y());
                const int v = aValues[i];
                if (!bCutCorners || v < 2)
                {
                    aPoints.push_back(c);
                    continue;
                }
                // A cut corner: two points moved along the corner's two sides by 1/2^(v-1).
                const double f = std::ldexp(1.0, -(v - 1));
                const CDoublePoint prev(aCorners[(i + n - 1) % n].x(), aCorners[(i + n - 1) % n].y());
                const CDoublePoint next(aCorners[(i + 1) % n].x(), aCorners[(i + 1) % n].y());
                CDoublePoint a = prev - c;
                CDoublePoint b = next - c;
                a.Normalize();
                b.Normalize();
                aPoints.push_back(c + a * f);
                aPoints.push_back(c + b * f);
            }
            for (size_t i = 0; i <= aPoints.size() && !aPoints.empty(); ++i)
            {
                const CDoublePoint& p = aPoints[i % aPoints.size()];
                const CDoublePoint m((p.x + dOffsetX) * dScale, (p.y - dOffsetY) * dScale);
                bounds |= CDoubleRect(m);
                if (i == 0)
                {
                    AddMoveTo(m.ToPoint().x(), m.ToPoint().y(), VERTEX_CUSP);
                }
                else
                {
                    AddEdge(m.ToPoint(), 0, 1, 0);
                }
            }
        }
    }
}
