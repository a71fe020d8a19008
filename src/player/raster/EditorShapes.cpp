// Live editor objects to edges: the layers of an editor shape (styles, moves, edges with cubic
// segments, dashed lines, grid rounding, a drag in progress) and the glyphs of an editor text, built
// with the same edge builder as SWF shapes.
#include "player/raster/EditorShapes.h"

#include <algorithm>
#include <cmath>

#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

namespace
{
int32_t RoundToInt(double v)
{
    if (!(v >= -2147483648.0))
    {
        return INT32_MIN;
    }
    if (v >= 2147483647.0)
    {
        return INT32_MAX;
    }
    return int32_t(std::floor(v + 0.5));
}

int32_t RoundToGrid(int32_t v, int nGrid)
{
    return nGrid > 1 ? RoundToInt(std::floor(double(v) / nGrid + 0.5) * nGrid) : v;
}

SMatrix ToFixed(const SEditorMatrix& m)
{
    SMatrix f;
    f.a = RoundToInt(m.a * 65536);
    f.b = RoundToInt(m.b * 65536);
    f.c = RoundToInt(m.c * 65536);
    f.d = RoundToInt(m.d * 65536);
    f.tx = RoundToInt(m.tx);
    f.ty = RoundToInt(m.ty);
    return f;
}

// The point of a quadratic or cubic (n = 3 or 4 points) at t.
void CurvePoint(const double* p, int n, double t, double* pX, double* pY)
{
    double q[8];
    std::copy(p, p + 2 * n, q);
    for (int k = n - 1; k > 0; --k)
    {
        for (int i = 0; i < k; ++i)
        {
            q[2 * i] += (q[2 * i + 2] - q[2 * i]) * t;
            q[2 * i + 1] += (q[2 * i + 3] - q[2 * i + 1]) * t;
        }
    }
    *pX = q[0];
    *pY = q[1];
}

// The part of a curve between two parameters, as control points of the same degree.
void SubCurve(const double* p, int n, double t0, double t1, double* pOut)
{
    double q[8];
    std::copy(p, p + 2 * n, q);
    auto split = [n](double* c, double t, bool bKeepSecond)
    {
        double left[8], right[8];
        double tmp[8];
        std::copy(c, c + 2 * n, tmp);
        left[0] = tmp[0];
        left[1] = tmp[1];
        right[2 * (n - 1)] = tmp[2 * (n - 1)];
        right[2 * (n - 1) + 1] = tmp[2 * (n - 1) + 1];
        for (int k = n - 1; k > 0; --k)
        {
            for (int i = 0; i < k; ++i)
            {
                tmp[2 * i] += (tmp[2 * i + 2] - tmp[2 * i]) * t;
                tmp[2 * i + 1] += (tmp[2 * i + 3] - tmp[2 * i + 1]) * t;
            }
            left[2 * (n - k)] = tmp[0];
            left[2 * (n - k) + 1] = tmp[1];
            right[2 * (k - 1)] = tmp[2 * (k - 1)];
            right[2 * (k - 1) + 1] = tmp[2 * (k - 1) + 1];
        }
        std::copy(bKeepSecond ? right : left, (bKeepSecond ? right : left) + 2 * n, c);
    };
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, t0, 1.0);
    if (t1 < 1.0)
    {
        split(q, t1, false);
    }
    if (t0 > 0.0 && t1 > 0.0)
    {
        split(q, t0 / t1, true);
    }
    std::copy(q, q + 2 * n, pOut);
}
} // namespace

// ---- SEditorMatrix ----

void SEditorMatrix::TransformPoint(double x, double y, double* pX, double* pY) const
{
    double nx = a * x + c * y + tx, ny = b * x + d * y + ty;
    if (p0 != 0 || p1 != 0)
    {
        double ww = p0 * x + p1 * y + (w != 0 ? w : 1);
        if (ww != 0)
        {
            nx /= ww;
            ny /= ww;
        }
    }
    *pX = nx;
    *pY = ny;
}

SEditorMatrix SEditorMatrix::Then(const SEditorMatrix& n) const
{
    SEditorMatrix r;
    r.a = a * n.a + b * n.c;
    r.b = a * n.b + b * n.d;
    r.c = c * n.a + d * n.c;
    r.d = c * n.b + d * n.d;
    r.tx = tx * n.a + ty * n.c + n.tx;
    r.ty = tx * n.b + ty * n.d + n.ty;
    return r;
}

double SEditorMatrix::AxisLengthX() const
{
    return std::sqrt(a * a + b * b);
}

double SEditorMatrix::AxisLengthY() const
{
    return std::sqrt(c * c + d * d);
}

bool SEditorMatrix::IsNearIdentity() const
{
    auto near = [](double v, double e) { return std::abs(v - e) < 1e-10; };
    return near(a, 1) && near(b, 0) && near(c, 0) && near(d, 1) && near(tx, 0) && near(ty, 0);
}

// ---- Styles ----

// Fill styles from editor objects: the fill matrix is in the shape's own space and is carried into
// twips by the object matrix (unless the fill is already in object space).
void SEdgeBuilder::SetEditorStyles(const IEditorShape& shape, const SEditorLayer& layer,
                                   const SEditorMatrix& object, bool bObjectSpace, const uint32_t* pOverride)
{
    m_nStyleBase += int(m_aFills.size()) - 1 + int(m_aLines.size()) - 1;
    if (pOverride)
    {
        m_aFills.assign(1, nullptr);
        m_aLines.assign(2, LineStyle());
        if (SPaint* p = NewPaint())
        {
            p->m_nOrder = uint32_t(m_nStyleBase + 1) & 0xFFFF;
            p->m_bLine = true;
            p->SetSolidRgba(0xFF000000u | ((*pOverride >> 16) & 0xFF) | (*pOverride & 0xFF00) |
                                (*pOverride & 0xFF) << 16,
                            &m_cxform);
            FinishPaint(p);
            m_aLines[1].pPaint = p;
            m_aLines[1].nWidth = 0;
        }
        return;
    }
    SEditorMatrix placement = shape.GetPlacementMatrix();
    SEditorMatrix geometry = shape.GetGeometryMatrix();
    m_aFills.assign(layer.aFills.size() + 1, nullptr);
    for (size_t i = 0; i < layer.aFills.size(); ++i)
    {
        const SEditorFill& f = layer.aFills[i];
        SPaint* p = NewPaint();
        if (!p)
        {
            return;
        }
        p->m_nOrder = uint32_t(m_nStyleBase + int(i) + 1) & 0xFFFF;
        p->m_nFillType = f.nType;
        SEditorMatrix fm = f.matrix;
        if (!bObjectSpace && (f.nType & 0x50))
        {
            if (std::abs(placement.w) >= 1e-10)
            {
                double gx = geometry.AxisLengthX(), gy = geometry.AxisLengthY();
                fm.tx *= placement.AxisLengthX();
                fm.ty *= placement.AxisLengthY();
                if (std::abs(gx) >= 1e-10)
                {
                    fm.tx /= gx;
                }
                if (std::abs(gy) >= 1e-10)
                {
                    fm.ty /= gy;
                }
            }
            fm = fm.Then(object);
        }
        if (f.nType & 0x10)
        {
            p->m_nType = PAINT_GRADIENT;
            p->m_matFill = ToFixed(fm);
            int n = std::min<int>(int(f.aStops.size()), kMaxGradientRecords);
            p->m_nRecords = uint8_t(n);
            for (int k = 0; k < n; ++k)
            {
                p->m_aRatios[k] = f.aStops[size_t(k)].nRatio;
                p->m_aColors[k] = f.aStops[size_t(k)].clr;
                p->m_bTransparent = p->m_bTransparent || (p->m_aColors[k] >> 24) < 255;
            }
            p->m_cxform = m_cxform;
            p->m_bTransparent = p->m_bTransparent || m_cxform.MayBeTransparent();
        }
        else if (f.nType & 0x40)
        {
            // Bitmap space: the exported pixels stretched over the decoded image's size at 20 twips a
            // decoded pixel, centred on the shape's origin, as the movie writes the fill.
            const int32_t w = std::max(f.nBitmapWidth, 1), h = std::max(f.nBitmapHeight, 1);
            const double sx = double(w) / std::max(f.nRepeatX, 1), sy = double(h) / std::max(f.nRepeatY, 1);
            SEditorMatrix base;
            base.a = 20.0 * sx;
            base.d = 20.0 * sy;
            base.tx = -10.0 * w;
            base.ty = -10.0 * h;
            if (fm.IsNearIdentity() && sx == 1.0 && sy == 1.0)
            {
                base.tx -= 1;
                base.ty -= 1;
            }
            else
            {
                base = base.Then(fm);
            }
            p->SetSolidRgba(0xFF0000FFu, nullptr);
            p->m_matFill = ToFixed(base);
            SCharacter* pChar = nullptr;
            if (m_pClip)
            {
                pChar =
                    f.nBitmapRef != 0 ? m_pClip->FindPreviewCharacter(f.nBitmapRef, CHAR_BITMAP) : nullptr;
                pChar = pChar ? pChar : m_pClip->FindCharacter(f.nBitmapId);
            }
            if (pChar && pChar->m_nType == CHAR_BITMAP)
            {
                m_pClip->DecodeBitmap(pChar);
                p->m_nType = PAINT_BITMAP;
                p->m_pBitmap = &pChar->m_bitmap;
                p->m_cxform = m_cxform;
            }
        }
        else
        {
            uint32_t c = f.clr;
            p->SetSolidRgba((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | (c & 0xFF000000u),
                            &m_cxform);
        }
        FinishPaint(p);
        m_aFills[i + 1] = p;
    }
    m_aLines.assign(layer.aLines.size() + 1, LineStyle());
    for (size_t i = 0; i < layer.aLines.size(); ++i)
    {
        const SEditorLine& l = layer.aLines[i];
        SPaint* p = NewPaint();
        if (!p)
        {
            return;
        }
        p->m_nOrder = uint32_t(m_nStyleBase + int(layer.aFills.size() + i) + 1) & 0xFFFF;
        p->m_bLine = true;
        uint32_t c = l.clr;
        p->SetSolidRgba((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | (c & 0xFF000000u), &m_cxform);
        FinishPaint(p);
        LineStyle& line = m_aLines[i + 1];
        line.pPaint = p;
        line.nWidth = m_matrix.TransformDistance(l.nWidth);
        line.nStartCap = std::min<uint8_t>(l.nStartCap, CAP_SQUARE);
        line.nEndCap = std::min<uint8_t>(l.nEndCap, CAP_SQUARE);
        line.nJoin = std::min<uint8_t>(l.nJoin, JOIN_MITER);
        line.nMiterLimit = l.nMiterLimit;
    }
}

// ---- Geometry ----

SPoint SEdgeBuilder::MapEditor(SPoint pt, const SEditorMatrix& m, int nGrid) const
{
    double x = 0, y = 0;
    m.TransformPoint(pt.x, pt.y, &x, &y);
    SPoint q{RoundToGrid(RoundToInt(x), nGrid), RoundToGrid(RoundToInt(y), nGrid)};
    return Map(q);
}

void SEdgeBuilder::AddSegment(bool bFill, const SPoint* pts, int n)
{
    if (n == 2)
    {
        AddLine(bFill, pts[0], pts[1]);
    }
    else if (n == 3)
    {
        AddQuadratic(bFill, pts[0], pts[1], pts[2]);
    }
    else if (n == 4)
    {
        double p[8];
        for (int i = 0; i < 4; ++i)
        {
            p[2 * i] = pts[i].x;
            p[2 * i + 1] = pts[i].y;
        }
        double s = std::min(std::abs(m_matrix.a), std::abs(m_matrix.d)) / 65536.0;
        AddCubic(bFill, p, s * s, 1);
    }
}

void SEdgeBuilder::AddEditorEdge(const SEditorRecord& e, const SEditorMatrix& m, int nGrid,
                                 const SEditorLine* pLine, bool bFill)
{
    SPoint pts[4];
    int n = 0;
    pts[n++] = m_stream.m_cur;
    int nControls = std::clamp(e.nControls, 0, 2);
    for (int i = 0; i < nControls; ++i)
    {
        pts[n++] = MapEditor(e.aControls[i], m, nGrid);
    }
    pts[n++] = MapEditor(e.pt, m, nGrid);
    if (pLine && !pLine->aDashes.empty())
    {
        AddDashedEdge(pts, n, *pLine, bFill);
    }
    else
    {
        AddSegment(bFill, pts, n);
    }
    m_stream.m_cur = pts[n - 1];
}

// A dashed edge: the fill outline stays whole while only the drawn dashes are stroked. Dash lengths
// are pixels; the pattern carries over to the next edge of the same pattern.
void SEdgeBuilder::AddDashedEdge(const SPoint* pts, int n, const SEditorLine& line, bool bFill)
{
    double p[8];
    for (int i = 0; i < n; ++i)
    {
        p[2 * i] = pts[i].x;
        p[2 * i + 1] = pts[i].y;
    }
    std::vector<double> aLen;
    for (int32_t d : line.aDashes)
    {
        aLen.push_back(std::max(1.0, double(m_matrix.TransformDistance(std::max(d, 0) * 20))));
    }
    if (m_dDashLeft < 0 || m_nDashIndex >= int(aLen.size()))
    {
        m_nDashIndex = 0;
        m_dDashLeft = aLen[0];
    }
    // The curve as a polyline with the parameter of each point.
    const int kSteps = n == 2 ? 1 : 32;
    double t0 = 0, x0 = p[0], y0 = p[1];
    std::vector<double> aCuts{0.0};
    std::vector<bool> aDrawn;
    for (int k = 1; k <= kSteps; ++k)
    {
        double t1 = double(k) / kSteps, x1, y1;
        CurvePoint(p, n, t1, &x1, &y1);
        double seg = std::hypot(x1 - x0, y1 - y0), used = 0;
        while (seg - used > m_dDashLeft)
        {
            used += m_dDashLeft;
            aCuts.push_back(t0 + (t1 - t0) * (used / seg));
            aDrawn.push_back(m_nDashIndex % 2 == 0);
            m_nDashIndex = (m_nDashIndex + 1) % int(aLen.size());
            m_dDashLeft = aLen[size_t(m_nDashIndex)];
        }
        m_dDashLeft -= seg - used;
        t0 = t1;
        x0 = x1;
        y0 = y1;
    }
    aCuts.push_back(1.0);
    aDrawn.push_back(m_nDashIndex % 2 == 0);
    const LineStyle* pStyle =
        m_nLine >= 1 && m_nLine < int(m_aLines.size()) ? &m_aLines[size_t(m_nLine)] : nullptr;
    for (size_t i = 0; i + 1 < aCuts.size(); ++i)
    {
        if (aCuts[i + 1] <= aCuts[i])
        {
            continue;
        }
        if (aDrawn[i] && !m_bStrokeActive && pStyle && pStyle->pPaint)
        {
            m_stroker.Begin(pStyle->nWidth, pStyle->pPaint);
            m_bStrokeActive = true;
        }
        else if (!aDrawn[i] && m_bStrokeActive)
        {
            m_stroker.End();
            m_bStrokeActive = false;
        }
        double q[8];
        SubCurve(p, n, aCuts[i], aCuts[i + 1], q);
        SPoint piece[4];
        for (int k = 0; k < n; ++k)
        {
            piece[k] = {RoundToInt(q[2 * k]), RoundToInt(q[2 * k + 1])};
        }
        AddSegment(bFill, piece, n);
    }
}

// A cubic as few quadratics as the tolerance allows: lines for flat ones, a split at the middle for
// S-shapes, the quadratic through the tangents' meeting point when it stays close enough.
void SEdgeBuilder::AddCubic(bool bFill, const double pIn[8], double dBase, int nDepth)
{
    SPoint P[4];
    for (int i = 0; i < 4; ++i)
    {
        P[i] = {RoundToInt(pIn[2 * i]), RoundToInt(pIn[2 * i + 1])};
    }
    const double* p = pIn;
    if ((P[0] == P[1] && (P[2] == P[3] || P[1] == P[2])) || (P[1] == P[2] && P[2] == P[3]))
    {
        AddLine(bFill, P[0], P[3]);
        return;
    }
    if (P[0] == P[3] && P[1] == P[2])
    {
        SPoint q{RoundToInt((P[0].x + 3.0 * P[1].x) / 4), RoundToInt((P[0].y + 3.0 * P[1].y) / 4)};
        AddLine(bFill, P[0], q);
        AddLine(bFill, q, P[3]);
        return;
    }
    auto quadControl = [&]()
    {
        return SPoint{RoundToInt((3 * (p[2] + p[4]) - (p[0] + p[6])) / 4),
                      RoundToInt((3 * (p[3] + p[5]) - (p[1] + p[7])) / 4)};
    };
    if (nDepth > 3)
    {
        AddQuadratic(bFill, P[0], quadControl(), P[3]);
        return;
    }
    double cx = p[6] - p[0], cy = p[7] - p[1];
    double chord2 = cx * cx + cy * cy;
    constexpr double kEighthPixel = kEdgeSubpixel / 8.0;
    double tol = std::max({chord2 / 262144.0, 4 * dBase, kEighthPixel * kEighthPixel});
    auto distToChord2 = [&](double x, double y)
    {
        if (chord2 < 1e-10)
        {
            return (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]);
        }
        double cross = (x - p[0]) * cy - (y - p[1]) * cx;
        return cross * cross / chord2;
    };
    auto within = [&](double x, double y)
    {
        double d0 = (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]);
        double d3 = (x - p[6]) * (x - p[6]) + (y - p[7]) * (y - p[7]);
        return d0 <= chord2 && d3 <= chord2;
    };
    if (distToChord2(p[2], p[3]) < tol && distToChord2(p[4], p[5]) < tol && within(p[2], p[3]) &&
        within(p[4], p[5]))
    {
        AddLine(bFill, P[0], P[3]);
        return;
    }
    double side1 = (p[2] - p[0]) * cy - (p[3] - p[1]) * cx;
    double side2 = (p[4] - p[0]) * cy - (p[5] - p[1]) * cx;
    double dSplit = 0.5;
    bool bTryQuad = !((side1 < 0 && side2 > 0) || (side1 > 0 && side2 < 0));
    double C[2] = {0, 0};
    if (bTryQuad)
    {
        if (P[0] == P[1])
        {
            C[0] = p[4], C[1] = p[5];
        }
        else if (P[2] == P[3])
        {
            C[0] = p[2], C[1] = p[3];
        }
        else
        {
            double ax = p[2] - p[0], ay = p[3] - p[1], bx = p[4] - p[6], by = p[5] - p[7];
            double den = ax * by - ay * bx;
            if (std::abs(den) < 1e-10)
            {
                bTryQuad = false;
            }
            else
            {
                double lambda = ((p[6] - p[0]) * by - (p[7] - p[1]) * bx) / den;
                double mu = ((p[6] - p[0]) * ay - (p[7] - p[1]) * ax) / den;
                if (lambda >= 1 && mu >= 1)
                {
                    C[0] = p[0] + lambda * ax, C[1] = p[1] + lambda * ay;
                }
                else
                {
                    bTryQuad = false;
                }
            }
        }
    }
    if (bTryQuad)
    {
        int M = 32 >> (nDepth - 1);
        double q[6] = {p[0], p[1], C[0], C[1], p[6], p[7]};
        double worst = 0;
        dSplit = 0.5;
        for (int k = 1; k < M; ++k)
        {
            double t = double(k) / M, x1, y1, x2, y2;
            CurvePoint(p, 4, t, &x1, &y1);
            CurvePoint(q, 3, t, &x2, &y2);
            double dd = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
            if (dd > worst)
            {
                worst = dd;
                dSplit = t;
            }
        }
        if (nDepth * tol > worst)
        {
            AddQuadratic(bFill, P[0], {RoundToInt(C[0]), RoundToInt(C[1])}, P[3]);
            return;
        }
    }
    double a[8], b[8];
    SubCurve(p, 4, 0, dSplit, a);
    SubCurve(p, 4, dSplit, 1, b);
    a[6] = b[0] = std::floor(a[6] + 0.5);
    a[7] = b[1] = std::floor(a[7] + 0.5);
    AddCubic(bFill, a, dBase, nDepth + 1);
    AddCubic(bFill, b, dBase, nDepth + 1);
}

// ---- Shapes and glyphs ----

void SEdgeBuilder::BuildEditorShape(const IEditorShape& shape, const SRect* pBounds)
{
    BeginBuild(pBounds);
    SEditorMatrix plain = shape.GetGeometryMatrix();
    SEditorMatrix drag;
    bool bDrag = shape.GetDragMatrix(&drag) && drag.w != 0;
    bool bPartial = shape.OnlySelectedFollowDrag();
    int nGrid = std::max(1, shape.GetGridStep());
    uint32_t clrOutline = 0;
    bool bOutline = shape.IsOutlinesOnly(&clrOutline);
    m_nDashIndex = 0;
    m_dDashLeft = -1;
    m_pDashLine = nullptr;
    for (int nLayer = 0; nLayer < shape.GetLayerCount(); ++nLayer)
    {
        const SEditorLayer& layer = shape.GetLayer(nLayer);
        bool bStyles = nLayer == 0 || !layer.aFills.empty() || !layer.aLines.empty();
        if (bStyles)
        {
            SetEditorStyles(shape, layer, bDrag ? drag : plain, false, bOutline ? &clrOutline : nullptr);
            if (m_bClipLayer)
            {
                UseClipPaint();
            }
        }
        bool bForceFills = bStyles;
        bool bContourSelected = !bPartial;
        int nStroked = -2;
        for (const SEditorRecord& r : layer.aRecords)
        {
            if (!r.bEdge)
            {
                bContourSelected = !bPartial || r.bSelected;
                m_stream.m_cur = MapEditor(r.pt, bDrag && bContourSelected ? drag : plain, nGrid);
                if (m_bStrokeActive)
                {
                    m_stroker.End();
                }
                m_bStrokeActive = false;
                nStroked = -2;
                m_dDashLeft = -1;
                m_pDashLine = nullptr;
                continue;
            }
            int nFill0 = bOutline ? 0 : r.nFill0 + 1, nFill1 = bOutline ? 0 : r.nFill1 + 1;
            int nLine = bOutline ? 1 : r.nLine + 1;
            if (bForceFills || nFill0 != m_nFill0 || nFill1 != m_nFill1)
            {
                m_nFill0 = nFill0;
                m_nFill1 = nFill1;
                SelectFills(false);
                bForceFills = false;
            }
            const SEditorLine* pLine = !bOutline && r.nLine >= 0 && size_t(r.nLine) < layer.aLines.size()
                                           ? &layer.aLines[size_t(r.nLine)]
                                           : nullptr;
            if (pLine != m_pDashLine)
            {
                if (!pLine || !m_pDashLine || pLine->aDashes != m_pDashLine->aDashes)
                {
                    m_dDashLeft = -1;
                }
                m_pDashLine = pLine;
            }
            if (nLine != nStroked)
            {
                m_nLine = nLine;
                SelectLine();
                nStroked = nLine;
            }
            bool bSelected = !bPartial || r.bSelected || bContourSelected;
            AddEditorEdge(r, bDrag && bSelected ? drag : plain, nGrid, pLine, m_bFillsActive);
        }
    }
    if (m_bStrokeActive)
    {
        m_stroker.End();
    }
    m_bStrokeActive = false;
}

void SEdgeBuilder::AddEditorGlyph(const SEditorGlyph& glyph, SPaint* pPaint)
{
    m_sink.m_nDepth = 0;
    m_sink.m_pPaint1 = pPaint;
    m_sink.m_pPaint2 = nullptr;
    m_sink.m_nRule = m_bNonZero ? FILLRULE_NON_ZERO : FILLRULE_EVEN_ODD;
    int nGrid = std::max(1, glyph.nGridStep);
    auto map = [&](SPoint p) {
        return Map({RoundToGrid(RoundToInt(p.x / 20.0), nGrid), RoundToGrid(RoundToInt(p.y / 20.0), nGrid)});
    };
    SPoint cur = map({0, 0});
    for (const SEditorRecord& r : glyph.aRecords)
    {
        SPoint end = map(r.pt);
        if (!r.bEdge)
        {
            cur = end;
        }
        else
        {
            SCurve c = r.nControls >= 1 ? MakeCurve(cur, map(r.aControls[0]), end) : MakeLine(cur, end);
            m_sink.AddCurve(c, nullptr);
            cur = end;
        }
    }
}

// ---- Characters ----

SRect PreviewCharacterBounds(const IPreviewObjects* pObjects, const SCharacter& ch)
{
    if (!pObjects)
    {
        return SRect();
    }
    if (ch.m_nTagCode == TAG_PREVIEW_SHAPE)
    {
        if (const IEditorShape* p = pObjects->FindShape(ch.m_nEditorRef))
        {
            return p->GetBounds();
        }
    }
    if (ch.m_nTagCode == TAG_PREVIEW_TEXT)
    {
        if (const IEditorText* p = pObjects->FindText(ch.m_nEditorRef))
        {
            return p->GetBounds();
        }
    }
    return SRect();
}

void BuildEditorCharacter(SEdgeBuilder& b, const IPreviewObjects* pObjects, const SCharacter& ch,
                          const SRect* pBounds, SPaint* pClipPaint)
{
    if (!pObjects)
    {
        return;
    }
    if (ch.m_nTagCode == TAG_PREVIEW_SHAPE)
    {
        if (const IEditorShape* p = pObjects->FindShape(ch.m_nEditorRef))
        {
            b.BuildEditorShape(*p, pBounds);
        }
        return;
    }
    const IEditorText* pText = pObjects->FindText(ch.m_nEditorRef);
    if (!pText)
    {
        return;
    }
    // One paint per run of glyphs of one colour; every glyph at its position and size.
    SMatrix base = b.GetMatrix();
    SColorTransform cx = b.GetColorTransform();
    SPaint* pPaint = pClipPaint;
    uint32_t clrLast = 0;
    b.SetNonZero(true);
    for (int i = 0; i < pText->GetGlyphCount(); ++i)
    {
        const SEditorGlyph& g = pText->GetGlyph(i);
        if (!pClipPaint && (!pPaint || g.clr != clrLast))
        {
            pPaint = b.NewPaint();
            if (!pPaint)
            {
                return;
            }
            pPaint->m_nOrder = uint32_t(i) & 0xFFFF;
            uint32_t c = g.clr;
            pPaint->SetSolidRgba((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | (c & 0xFF000000u), &cx);
            pPaint->Build();
            clrLast = g.clr;
        }
        SMatrix m = SMatrix::Scale(RoundToInt(g.dFontSize * 1280), RoundToInt(g.dFontSize * 1280));
        m.tx = int16_t(RoundToInt(g.x));
        m.ty = int16_t(RoundToInt(g.y));
        b.Init(nullptr, 0, 0, SMatrix::Concat(m, base), cx);
        b.SetNonZero(true);
        b.AddEditorGlyph(g, pPaint);
    }
}
