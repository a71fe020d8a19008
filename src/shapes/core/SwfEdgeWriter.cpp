#include "shapes/core/SwfEdgeWriter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/Matrix3.h"
#include "shapes/core/CubicConversion.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

void WriteSwfStraightEdgeTo(CSwf& swf, const CDoublePoint& from, const CDoublePoint& to)
{
    const QPoint d = to.ToPoint() - from.ToPoint();
    swf.WriteStraightEdge(d.x(), d.y());
}

void WriteSwfCurvedEdge(CSwf& swf, const CDoublePoint& p0, const CDoublePoint& control,
                        const CDoublePoint& anchor)
{
    const QPoint i0 = p0.ToPoint(), ic = control.ToPoint(), ia = anchor.ToPoint();
    const QPoint cd = ic - i0;
    const QPoint ad = ia - ic;
    if (cd.isNull() || ad.isNull())
    {
        WriteSwfStraightEdgeTo(swf, p0, anchor);
        return;
    }
    // A control point this close to the chord does not bend the curve by a visible amount.
    const double d2 = p0.GetDistanceSquared(anchor);
    const double dThreshold = std::max(d2 / 262144.0, 4.0);
    const CDoublePoint chord = anchor - p0;
    const double dCross = (control.x - p0.x) * chord.y - (control.y - p0.y) * chord.x;
    const double dLine2 = d2 == 0.0 ? control.GetDistanceSquared(p0) : dCross * dCross / d2;
    if (dLine2 < dThreshold && control.GetDistanceSquared(p0) <= d2 &&
        control.GetDistanceSquared(anchor) <= d2)
    {
        WriteSwfStraightEdgeTo(swf, p0, anchor);
        return;
    }
    auto outOfRange = [](int v) { return v < -65536 || v > 65535; };
    if (outOfRange(cd.x()) || outOfRange(cd.y()) || outOfRange(ad.x()) || outOfRange(ad.y()))
    {
        const CDoublePoint m1 = (p0 + control) / 2.0;
        const CDoublePoint m2 = (control + anchor) / 2.0;
        const CDoublePoint mid = (m1 + m2) / 2.0;
        WriteSwfCurvedEdge(swf, p0, m1, mid);
        WriteSwfCurvedEdge(swf, mid, m2, anchor);
        return;
    }
    const int nBits = std::clamp(std::max({GetSignedBitCount(cd.x()), GetSignedBitCount(cd.y()),
                                           GetSignedBitCount(ad.x()), GetSignedBitCount(ad.y())}) -
                                     2,
                                 0, 15);
    swf.WriteBits(1, 1, false); // TypeFlag: edge
    swf.WriteBits(0, 1, false); // StraightFlag: curved
    swf.WriteBits(nBits, 4, false);
    for (const int v : {cd.x(), cd.y(), ad.x(), ad.y()})
    {
        swf.WriteBits(v, nBits + 2, true);
    }
}

void WriteSwfCubicEdge(CSwf& swf, const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                       const CDoublePoint& p3, double dFactor)
{
    std::vector<SSwfCurvePiece> pieces;
    ConvertCubicToQuadratics(p0, c1, c2, p3, dFactor, pieces);
    for (const SSwfCurvePiece& piece : pieces)
    {
        if (piece.bStraight)
        {
            WriteSwfStraightEdgeTo(swf, piece.p0, piece.p3);
        }
        else
        {
            WriteSwfCurvedEdge(swf, piece.p0, piece.q, piece.p3);
        }
    }
}

void WriteSwfMoveTo(CSwf& swf, int x, int y)
{
    swf.WriteSignedPair(x, y);
}

void WriteSwfMatrix(CSwf& swf, const CMatrix3& m)
{
    SSwfMatrixRecord r;
    r.nScaleX = RoundToInt(m(0, 0) * 65536.0);
    r.nRotateSkew0 = RoundToInt(m(0, 1) * 65536.0);
    r.nRotateSkew1 = RoundToInt(m(1, 0) * 65536.0);
    r.nScaleY = RoundToInt(m(1, 1) * 65536.0);
    r.nTranslateX = RoundToInt(m(2, 0));
    r.nTranslateY = RoundToInt(m(2, 1));
    swf.WriteMatrixRecord(&r);
}

CMatrix3 MatrixFromSwf(const SSwfMatrixFields& f)
{
    return CMatrix3(f.dScaleX, f.dRotateSkew0, 0.0, f.dRotateSkew1, f.dScaleY, 0.0, f.nTranslateX,
                    f.nTranslateY, 1.0);
}
