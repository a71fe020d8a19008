#include "stage/QuadGeometry.h"

#include <cmath>
#include <vector>

#include "shapes/FillStyle.h"
#include "shapes/object/GraphicObj.h"

namespace quad
{
namespace
{
constexpr double kEpsilon = 1e-10;

double NormaliseAngle(double a)
{
    a = std::fmod(a, 360.0);
    if (a > 180)
    {
        a -= 360;
    }
    else if (a <= -180)
    {
        a += 360;
    }
    return a;
}

CMatrix3 ScaleMatrix(const CDoublePoint& s)
{
    return CMatrix3(s.x, 0, 0, 0, s.y, 0, 0, 0, 1);
}

int SideOf(const CDoublePoint& point, const CDoublePoint& b, const CDoublePoint& a)
{
    return point.Rounded().GetSide(b.Rounded(), a.Rounded());
}
} // namespace

void MapQuadToFillMatrix(int i, const CMatrix3& M0In, CMatrix3& M, const CDoublePoint* P,
                         const CDoublePoint* Q)
{
    const CMatrix3 M0(M0In); // M may be M0
    const CDoublePoint q = P[i];
    const CDoublePoint o = P[(i + 2) % 4];
    if (q != P[(i + 1) % 4] && q != P[(i + 3) % 4])
    {
        CDoublePoint a0 = M0.GetAngles();
        if (!M.MapTriangle(P, Q))
        {
            M = M0;
            return;
        }
        const CDoublePoint a = M.GetAngles();
        // An axis that the quad mirrors turns half a turn; otherwise the fill keeps its rotation.
        if (std::fabs(NormaliseAngle(a0.x - a.x)) > 90)
        {
            a0.x = NormaliseAngle(a0.x + 180);
        }
        if (std::fabs(NormaliseAngle(a0.y - a.y)) > 90)
        {
            a0.y = NormaliseAngle(a0.y + 180);
        }
        M.SetAngles(a0.x, a0.y);
        return;
    }
    // The box has collapsed to a line: stretch along what is left of it.
    if (q == o || M0.IsSingular())
    {
        M = M0;
        return;
    }
    const CDoublePoint d = o - q;
    const CDoublePoint e = M0.InverseTransformPoint(Q[(i + 2) % 4]) - M0.InverseTransformPoint(Q[i]);
    CDoublePoint t = M0.GetTranslation();
    CDoublePoint s = M0.GetScales();
    const CDoublePoint angles = M0.GetAngles();
    bool bScaled = false;
    if (std::fabs(d.x) >= kEpsilon)
    {
        s.x = s.x * e.x / d.x;
        bScaled = true;
    }
    else if (std::fabs(d.y) >= kEpsilon)
    {
        s.y = s.y * e.y / d.y;
        bScaled = true;
    }
    M.SetComponents(t.x, t.y, s.x, s.y, angles.x, angles.y);
    if (bScaled)
    {
        // The fixed corner lands on its new place.
        t = t + (Q[i] - M.TransformPoint(q));
        M.SetComponents(t.x, t.y, s.x, s.y, angles.x, angles.y);
    }
}

CDoublePoint GeometryScale(const CShapeCore& core)
{
    return core.IsUnitStrokeScale() ? CDoublePoint(1, 1) : core.GetGeometryMatrix().GetScales();
}

bool GetFillSpace(const CShapeCore& core, CDoublePoint* pCorners, CMatrix3& toOwn)
{
    const CFillStyle* pFill = core.GetFirstFillStyle();
    const CMatrix3* pMatrix = core.GetFirstFillMatrix();
    if (!pFill || !pMatrix)
    {
        return false;
    }
    CDoubleRect rc;
    pFill->GetNaturalBounds(rc);
    rc.GetHandlePoints(pCorners, 4);
    toOwn = pMatrix->Multiplied(ScaleMatrix(GeometryScale(core)));
    return true;
}

bool GetFillFrame(const CGraphicObj& shape, CDoublePoint* pCorners)
{
    CMatrix3 toOwn;
    if (!GetFillSpace(shape.GetShapeCore(), pCorners, toOwn))
    {
        return false;
    }
    toOwn.TransformPoints(pCorners, 4);
    return true;
}

bool ApplyFillQuad(CGraphicObj& shape, int i, const CDoublePoint* pQuad)
{
    CShapeCore& core = shape.GetShapeCore();
    CDoublePoint P[4];
    CMatrix3 F;
    if (!GetFillSpace(core, P, F))
    {
        return false;
    }
    const CMatrix3 S = ScaleMatrix(GeometryScale(core));
    CDoublePoint Q[4] = {pQuad[0], pQuad[1], pQuad[2], pQuad[3]};
    shape.GetMatrix().InverseTransformPoints(Q, 4);
    CMatrix3 G = F;
    MapQuadToFillMatrix(i, G, G, P, Q);
    if (G == F || S.IsSingular())
    {
        return false;
    }
    G.Multiply(S.GetInverse());
    std::vector<CFillStyle*> aFills;
    core.CollectMatrixFills(aFills);
    for (CFillStyle* p : aFills)
    {
        p->SetMatrix(G);
    }
    return true;
}

bool KeepPointOnSide(const CDoublePoint& a, CDoublePoint& point, const CDoublePoint& b)
{
    if (SideOf(point, b, a) == -1)
    {
        return false;
    }
    const CDoublePoint r = a - b;
    CDoublePoint s(-r.y, r.x);
    if (SideOf(s + b, b, a) != -1)
    {
        s = CDoublePoint(-s.x, -s.y);
    }
    const double dLength2 = r.x * r.x + r.y * r.y;
    if (std::fabs(dLength2) < kEpsilon)
    {
        return false;
    }
    const CDoublePoint w = point - b;
    const CDoublePoint proj = b + r * ((w.x * r.x + w.y * r.y) / dLength2);
    const double dLength = s.GetLength();
    if (dLength < kEpsilon)
    {
        return false;
    }
    s = s / dLength;
    point = proj + s;
    // One unit at a time until the rounded point is on the allowed side (a few steps at most).
    for (int n = 0; n < 64 && SideOf(point, b, a) != -1; ++n)
    {
        point = point + s;
    }
    return true;
}

int FindNearestValue(double x, const double* pValues, int nCount)
{
    int nBest = -1;
    double dBest = 1e30;
    for (int i = 0; i < nCount; ++i)
    {
        const double d = std::fabs(x - pValues[i]);
        if (d < dBest)
        {
            dBest = d;
            nBest = i;
        }
    }
    return nBest;
}
} // namespace quad
