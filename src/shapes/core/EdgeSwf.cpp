#include <cfloat>
#include <cmath>

#include "foundation/DoublePointArray.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/SwfMatrix.h"
#include "swf/writer/Swf.h"

// An edge becomes SHAPERECORDs: straight and quadratic edges directly, cubic edges as quadratic pieces,
// and an edge whose line style has a dash pattern as pieces of the same curve with the line switched on
// for dashes and off for gaps. The dash state runs on from edge to edge of a contour.

namespace
{
// Writes the curve whose control points are given, starting at the pen (its first point is replaced by
// the pen, which lies on it within rounding).
void WriteCurve(CSwf& swf, const CDoublePoint& pen, const CDoublePoint* c, int nPoints, double dDivisor)
{
    switch (nPoints)
    {
    case 2:
        swf.WriteStraightEdgeTo(pen, c[1]);
        break;
    case 3:
        swf.WriteCurvedEdge(pen, c[1], c[2]);
        break;
    case 4:
        swf.WriteCubicEdge(pen, c[1], c[2], c[3], dDivisor);
        break;
    default:
        break;
    }
}
} // namespace

void CEdge::WriteSwf(CSwf& swf, int nStartX, int nStartY, const CMatrix3& matrix,
                     const CLineStyleArray* pLineStyles, int* pCurrentLine, int nLineBits, int* pDashIndex,
                     int* pDashProgress) const
{
    // The start, the control points and the end, mapped (at most four points).
    // Through the exact identity each point is itself and the start, a whole point, rounds to itself.
    const bool bIdentity = IsExactIdentity(matrix);
    const auto map = [&](const CDoublePoint& p)
    { return bIdentity ? p : matrix.TransformPointProjective(p); };
    CDoublePoint aPoints[4];
    int nPoints = 0;
    const CDoublePoint start(nStartX, nStartY);
    aPoints[nPoints++] = bIdentity ? start : matrix.TransformPointProjective(start).Rounded();
    for (int i = 0; i < m_nControlCount && i < 2; ++i)
    {
        aPoints[nPoints++] = map(ToDouble(m_aControl[i]));
    }
    aPoints[nPoints++] = map(ToDouble(m_pt));
    // Only cubic pieces are measured against the shape's output scale.
    const auto divisor = [this]
    {
        const CShapeCore* pShape = GetShape();
        return pShape ? pShape->GetOutputScaleDivisor() : 1.0;
    };
    const CLineStyle* pStyle = GetLineStyle(pLineStyles);
    if (!pStyle || !pCurrentLine || pStyle->m_aDashPattern.empty())
    {
        if (bIdentity && nPoints == 2)
        {
            // Whole points round to themselves: the delta is taken from the points as they are.
            swf.WriteStraightEdge(m_pt.x() - nStartX, m_pt.y() - nStartY);
            return;
        }
        // Most edges: written straight from the points, without building a curve object.
        WriteCurve(swf, aPoints[0], aPoints, nPoints, nPoints == 4 ? divisor() : 1.0);
        return;
    }
    const double dDivisor = divisor();
    CDoublePointArray curve;
    for (int i = 0; i < nPoints; ++i)
    {
        curve.Add(aPoints[i]);
    }

    const std::vector<uint32_t>& pattern = pStyle->m_aDashPattern;
    const int nEntries = int(pattern.size());
    auto length = [&](int i)
    {
        const int v = RoundToInt(pattern[size_t(i)] * 20.0 / dDivisor);
        return v < 2 ? 1 : v;
    };
    auto settle = [&](int nIndex)
    {
        const int nWanted = ((nIndex & 1) || m_nLineStyle < 0) ? 0 : m_nLineStyle;
        if (nWanted != *pCurrentLine)
        {
            swf.WriteBits(0x08, 6, false); // a style change with the line style only
            swf.WriteBits(pLineStyles ? pLineStyles->GetOutputIndex(nWanted) : nWanted, nLineBits, false);
            *pCurrentLine = nWanted;
        }
    };
    CDoublePointArray polyline;
    std::vector<double> ts;
    curve.Flatten(polyline, 5.0, &ts, DBL_MAX);
    int nIndex = pDashIndex ? ((*pDashIndex % nEntries) + nEntries) % nEntries : 0;
    int nProgress = pDashProgress ? *pDashProgress : 0;
    int nRemaining = length(nIndex) - nProgress;
    CDoublePoint pen = polyline[0].Rounded();
    double j = 0.0;
    bool bInside = false; // the current dash began inside the current segment, at the pen
    auto writeTo = [&](double t)
    {
        CDoublePointArray piece;
        if (curve.GetSubCurve(piece, j, t))
        {
            WriteCurve(swf, pen, piece.GetData(), piece.GetSize(), dDivisor);
            pen = piece[piece.GetSize() - 1].Rounded();
        }
        j = t;
    };
    auto nextDash = [&]
    {
        nIndex = (nIndex + 1) % nEntries;
        nRemaining = length(nIndex);
        nProgress = 0;
    };
    const int nSegments = polyline.GetSize() - 1;
    for (int k = 0; k < nSegments;)
    {
        const CDoublePoint a = polyline[k];
        const CDoublePoint b = polyline[k + 1];
        CDoublePoint u = b - a;
        if (u.GetLength() < 1e-10)
        {
            break;
        }
        u.Normalize();
        const CDoublePoint from = bInside ? pen : a;
        const int n = RoundToInt(b.GetDistance(from));
        if (n == 0)
        {
            ++k;
            bInside = false;
            continue;
        }
        settle(nIndex);
        if (n == nRemaining)
        {
            writeTo(ts[size_t(k + 1)]);
            nextDash();
            ++k;
            bInside = false;
        }
        else if (nRemaining < n)
        {
            // The dash ends inside the segment: its end is projected onto this part of the curve.
            const CDoublePoint q = from + u * double(nRemaining);
            CDoublePointArray segment;
            double tSeg = 0.0;
            if (curve.GetSubCurve(segment, ts[size_t(k)], ts[size_t(k + 1)]))
            {
                CDoublePoint nearest;
                segment.FindNearestPoint(q, &tSeg, &nearest);
            }
            writeTo(ts[size_t(k)] + (ts[size_t(k + 1)] - ts[size_t(k)]) * tSeg);
            nextDash();
            if (pen.GetDistance(b.Rounded()) < 1e-10)
            {
                ++k;
                j = ts[size_t(k)];
                bInside = false;
            }
            else
            {
                bInside = true;
            }
        }
        else
        {
            nRemaining -= n;
            nProgress += n;
            bInside = false;
            if (k == nSegments - 1)
            {
                writeTo(1.0);
                break;
            }
            ++k;
        }
    }
    // Whatever remains of the curve after a degenerate last segment still brings the pen to the end.
    if (j < 1.0)
    {
        writeTo(1.0);
    }
    if (pDashIndex)
    {
        *pDashIndex = nIndex;
    }
    if (pDashProgress)
    {
        *pDashProgress = nProgress;
    }
}
