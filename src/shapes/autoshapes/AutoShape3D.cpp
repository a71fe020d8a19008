#include <algorithm>
#include <cmath>

#include "shapes/LineStyle.h"
#include "shapes/autoshapes/AutoShapeOutlines.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"

// The three-dimensional auto shapes: a face outline in the shape's first layer and shading layers of
// translucent black and white (or gradient) fills added to the shape above it.

namespace
{
int MulDiv(int a, int b, int c)
{
    return c == 0 ? 0 : RoundToInt(double(a) * b / c);
}

// The alpha of the shading on the faces along one axis: how far the light handle lies from the middle
// towards that side.
int LightAlpha(int v, int lo, int mid, int hi)
{
    if (v > mid)
    {
        return std::clamp(MulDiv(255, v - mid, hi - mid), 0, 255);
    }
    if (v < mid)
    {
        return std::clamp(MulDiv(255, mid - v, mid - lo), 0, 255);
    }
    return 0;
}

// A new layer of the shape with one fill and, when the outline has a line, a copy of its line style.
CShapeWithStyle* AddStyledLayer(CShapeCore& shape, const CShapeWithStyle& outline, CFillStyle* pFill,
                                int nLine, int& nLayerLine, int& nLayerFill)
{
    auto* pLayer = new CShapeWithStyle;
    shape.AddShapeWithStyle(pLayer);
    nLayerFill = pFill ? pLayer->GetFills().AddStyle(pFill, true) : 0;
    nLayerLine = 0;
    if (const CLineStyle* pLine = nLine ? outline.GetLineStyle(nLine) : nullptr)
    {
        nLayerLine =
            pLayer->GetLines().AddStyle(static_cast<CLineStyle*>(pLine->Clone(&pLayer->GetLines())), true);
    }
    return pLayer;
}

void AddQuad(CShapeRecords& r, const QPoint (&q)[4], int nLine, int nFill0, int nFill1)
{
    r.AddMoveTo(q[0].x(), q[0].y(), VERTEX_CUSP);
    for (int i = 1; i <= 4; ++i)
    {
        r.AddEdge(q[i % 4], nLine, nFill0, nFill1);
    }
}

void AddShadedQuad(CShapeCore& shape, const CShapeWithStyle& outline, const QPoint (&q)[4], bool bWhite,
                   int nAlpha, int nLine, bool bFilled)
{
    const uint8_t v = bWhite ? 255 : 0;
    int nLayerLine = 0, nLayerFill = 0;
    CShapeWithStyle* pLayer = AddStyledLayer(
        shape, outline, bFilled ? new CFillSolid(nullptr, CColor(v, v, v, uint8_t(nAlpha))) : nullptr, nLine,
        nLayerLine, nLayerFill);
    AddQuad(*pLayer, q, nLayerLine, nLayerFill, 0);
}

void AddRoundedOutline(CShapeRecords& r, int a, int b, int c, int d, int nRadius, int nLine, int nFill0,
                       int nFill1)
{
    const double r2 = 2.0 * nRadius;
    r.AddMoveTo(c, b + nRadius, VERTEX_CUSP);
    r.AddEdge(QPoint(c, d - nRadius), nLine, nFill0, nFill1);
    r.AddQuarterEllipse(c - r2, d - r2, r2, r2, 0, false, nLine, nFill0, nFill1);
    r.AddEdge(QPoint(a + nRadius, d), nLine, nFill0, nFill1);
    r.AddQuarterEllipse(a, d - r2, r2, r2, 1, false, nLine, nFill0, nFill1);
    r.AddEdge(QPoint(a, b + nRadius), nLine, nFill0, nFill1);
    r.AddQuarterEllipse(a, b, r2, r2, 2, false, nLine, nFill0, nFill1);
    r.AddEdge(QPoint(c - nRadius, b), nLine, nFill0, nFill1);
    r.AddQuarterEllipse(c - r2, b, r2, r2, 3, false, nLine, nFill0, nFill1);
}

void Normalise(int& a, int& b, int& c, int& d)
{
    if (a > c)
    {
        std::swap(a, c);
    }
    if (b > d)
    {
        std::swap(b, d);
    }
}
} // namespace

// ---- Rounded button ----

void AddRoundedButton(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d, int e, int f,
                      int g, int h, int nLine, int nFill0, int nFill1)
{
    Normalise(a, b, c, d);
    const int mx = RoundToInt((a + c) / 2.0);
    const int my = RoundToInt((b + d) / 2.0);
    e = std::clamp(e, a, mx);
    f = std::clamp(f, b, my);
    const int r = std::abs(e - a);
    AddRoundedOutline(layer, a, b, c, d, r, nLine, nFill0, nFill1);
    const CFillStyle* pFill = nFill0 ? layer.GetFillStyle(nFill0) : nullptr;
    if (f == b || !pFill || a == c || b == d)
    {
        return;
    }
    // Light and shade: a translucent white-to-black gradient across the button, from the light handle's
    // side through the centre.
    const CDoublePoint centre((a + c) / 2.0, (b + d) / 2.0);
    CDoublePoint u = centre - CDoublePoint(g, h);
    if (u.GetLength() < 1e-10)
    {
        u = CDoublePoint(1, 1);
    }
    u.Normalize();
    const double dReach = std::hypot(c - a, d - b) / 2.0;
    const CDoublePoint v(-u.y, u.x);
    const CDoublePoint src[3] = {{-16384, 0}, {16384, 0}, {-16384, 16384}};
    const CDoublePoint dst[3] = {centre - u * dReach, centre + u * dReach, centre - u * dReach + v * dReach};
    CMatrix3 m;
    m.MapTriangle(src, dst);
    const CColor colors[3] = {CColor(255, 255, 255, 150), CColor(128, 128, 128, 0), CColor(0, 0, 0, 150)};
    const uint8_t ratios[3] = {0, 128, 255};
    int nShadeLine = 0, nShadeFill = 0;
    CShapeWithStyle* pShade = AddStyledLayer(
        shape, layer, new CFillGrad(nullptr, false, colors, ratios, 3, m), 0, nShadeLine, nShadeFill);
    AddRoundedOutline(*pShade, a, b, c, d, r, 0, nShadeFill, 0);
    // The face: the button's own fill on an outline inset by the handle's depth.
    const int k = f - b;
    if (2 * k < c - a && 2 * k < d - b)
    {
        int nFaceLine = 0, nFaceFill = 0;
        CShapeWithStyle* pFace = AddStyledLayer(shape, layer, static_cast<CFillStyle*>(pFill->Clone(nullptr)),
                                                0, nFaceLine, nFaceFill);
        AddRoundedOutline(*pFace, a + k, b + k, c - k, d - k, std::max(r - k, 0), 0, nFaceFill, 0);
    }
}

// ---- Bevelled button ----

void AddBevelButton(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d, int e, int f,
                    int g, int h, int nLine, int nFill0, int nFill1)
{
    const int mx = RoundToInt((a + c) / 2.0);
    const int my = RoundToInt((b + d) / 2.0);
    e = std::clamp(e, std::min(a, mx), std::max(a, mx));
    f = std::clamp(f, std::min(b, my), std::max(b, my));
    g = std::clamp(g, std::min(a, c), std::max(a, c));
    h = std::clamp(h, std::min(b, d), std::max(b, d));
    // The outer edges carry the line only where no bevel face lies along them.
    const int nHorizontal = f == b ? nLine : 0;
    const int nVertical = e == a ? nLine : 0;
    layer.AddMoveTo(a, b, VERTEX_CUSP);
    layer.AddEdge(QPoint(c, b), nHorizontal, nFill0, nFill1);
    layer.AddEdge(QPoint(c, d), nVertical, nFill0, nFill1);
    layer.AddEdge(QPoint(a, d), nHorizontal, nFill0, nFill1);
    layer.AddEdge(QPoint(a, b), nVertical, nFill0, nFill1);
    const bool bFilled = nFill0 != 0;
    const int nAlphaH = LightAlpha(g, a, mx, c);
    const int nAlphaV = LightAlpha(h, b, my, d);
    const int e2 = a + c - e;
    const int f2 = b + d - f;
    if (e != a)
    {
        const QPoint left[4] = {{a, b}, {e, f}, {e, f2}, {a, d}};
        const QPoint right[4] = {{c, d}, {e2, f2}, {e2, f}, {c, b}};
        AddShadedQuad(shape, layer, left, g < mx, nAlphaH, nLine, bFilled);
        AddShadedQuad(shape, layer, right, g > mx, nAlphaH, nLine, bFilled);
    }
    const QPoint top[4] = {{a, b}, {c, b}, {e2, f}, {e, f}};
    const QPoint bottom[4] = {{c, d}, {a, d}, {e, f2}, {e2, f2}};
    AddShadedQuad(shape, layer, top, h < my, nAlphaV, nLine, bFilled);
    AddShadedQuad(shape, layer, bottom, h > my, nAlphaV, nLine, bFilled);
}

// ---- Cube ----

void AddCube(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d,
             const CDoublePoint& depth1, const CDoublePoint& depth2, const CDoublePoint& light, int nLine,
             int nFill0, int nFill1)
{
    Normalise(a, b, c, d);
    // The back face's top-left corner (e2, b) and the front face's top-right corner (e3, f2) come from the
    // two depth handles; the front face is (a, f2)-(e3, d).
    int e2 = std::clamp(depth1.ToPoint().x(), a, c);
    int f2 = std::clamp(depth1.ToPoint().y(), b, d);
    int e3 = std::clamp(depth2.ToPoint().x(), a, c);
    int f3 = std::clamp(depth2.ToPoint().y(), b, d);
    if (e2 > e3)
    {
        std::swap(e2, e3);
    }
    if (f2 > f3)
    {
        std::swap(f2, f3);
    }
    const QPoint front[4] = {{a, f2}, {e3, f2}, {e3, d}, {a, d}};
    AddQuad(layer, front, nLine, nFill0, nFill1);
    const QPoint top[4] = {{e2, b}, {c, b}, {e3, f2}, {a, f2}};
    const QPoint right[4] = {{e3, f2}, {c, b}, {c, f3}, {e3, d}};
    const CFillStyle* pFill = nFill0 ? layer.GetFillStyle(nFill0) : nullptr;
    for (const auto* face : {&top, &right})
    {
        // The side faces carry the shape's fill mapped onto them.
        CFillStyle* pFaceFill = pFill ? static_cast<CFillStyle*>(pFill->Clone(nullptr)) : nullptr;
        if (pFaceFill)
        {
            const CDoublePoint corners[4] = {ToDouble((*face)[0]), ToDouble((*face)[1]), ToDouble((*face)[2]),
                                             ToDouble((*face)[3])};
            pFaceFill->FitToQuadrilateral(corners);
        }
        int nFaceLine = 0, nFaceFill = 0;
        CShapeWithStyle* pFace = AddStyledLayer(shape, layer, pFaceFill, nLine, nFaceLine, nFaceFill);
        AddQuad(*pFace, *face, nFaceLine, nFaceFill, 0);
    }
    const QPoint l = light.ToPoint();
    const int mx = RoundToInt((a + c) / 2.0);
    const int my = RoundToInt((b + d) / 2.0);
    AddShadedQuad(shape, layer, top, l.y() < my, LightAlpha(l.y(), b, my, d), 0, pFill != nullptr);
    AddShadedQuad(shape, layer, right, l.x() > mx, LightAlpha(l.x(), a, mx, c), 0, pFill != nullptr);
}
