// Fitting a CMatrix3 to point correspondences, and drawing through it into a draw context.
#include <cmath>

#include <QPoint>

#include "foundation/DrawContext.h"
#include "foundation/Matrix3.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Control distance of a cubic quarter circle: 4/3 (sqrt(2) - 1).
constexpr double kCircle = 0.5522847498307936;

CMatrix3 PointRows(const CDoublePoint* p)
{
    return CMatrix3(p[0].x, p[0].y, 1, p[1].x, p[1].y, 1, p[2].x, p[2].y, 1);
}

// Inverts an n x n matrix in place by Gauss-Jordan elimination with full pivoting.
template <int N>
void InvertGaussJordan(double (&a)[N][N])
{
    int aIndexRow[N];
    int aIndexColumn[N];
    bool aUsed[N] = {};
    for (int i = 0; i < N; ++i)
    {
        double dBig = -1.0;
        int nRow = 0;
        int nColumn = 0;
        for (int j = 0; j < N; ++j)
        {
            for (int k = 0; k < N && !aUsed[j]; ++k)
            {
                if (!aUsed[k] && std::fabs(a[j][k]) > dBig)
                {
                    dBig = std::fabs(a[j][k]);
                    nRow = j;
                    nColumn = k;
                }
            }
        }
        aUsed[nColumn] = true;
        if (nRow != nColumn)
        {
            for (int l = 0; l < N; ++l)
            {
                std::swap(a[nRow][l], a[nColumn][l]);
            }
        }
        aIndexRow[i] = nRow;
        aIndexColumn[i] = nColumn;
        const double dPivot = a[nColumn][nColumn];
        a[nColumn][nColumn] = 1.0;
        for (int l = 0; l < N; ++l)
        {
            // A singular system gives huge but finite values rather than a division by zero.
            a[nColumn][l] = dPivot == 0.0 ? 9.9e20 : a[nColumn][l] / dPivot;
        }
        for (int ll = 0; ll < N; ++ll)
        {
            if (ll == nColumn)
            {
                continue;
            }
            const double dFactor = a[ll][nColumn];
            a[ll][nColumn] = 0.0;
            for (int l = 0; l < N; ++l)
            {
                a[ll][l] -= a[nColumn][l] * dFactor;
            }
        }
    }
    for (int l = N - 1; l >= 0; --l)
    {
        if (aIndexRow[l] != aIndexColumn[l])
        {
            for (int k = 0; k < N; ++k)
            {
                std::swap(a[k][aIndexRow[l]], a[k][aIndexColumn[l]]);
            }
        }
    }
}
} // namespace

// ---- Fitting ----

bool CMatrix3::MapTriangle(const CDoublePoint* pSource, const CDoublePoint* pDest)
{
    const CMatrix3 source = PointRows(pSource);
    if (source.IsSingular())
    {
        SetIdentity();
        return false;
    }
    CMatrix3 result = source.GetInverse();
    result.Multiply(PointRows(pDest));
    Assign(result);
    return true;
}

bool CMatrix3::MapQuadrilateral(const CDoublePoint* pSource, const CDoublePoint* pDest)
{
    double aSum[9] = {};
    int nCount = 0;
    for (int nSkip = 0; nSkip < 4; ++nSkip)
    {
        CDoublePoint aSrc[3];
        CDoublePoint aDst[3];
        for (int i = 0, j = 0; i < 4; ++i)
        {
            if (i != nSkip)
            {
                aSrc[j] = pSource[i];
                aDst[j++] = pDest[i];
            }
        }
        CMatrix3 triangle;
        if (triangle.MapTriangle(aSrc, aDst))
        {
            for (int k = 0; k < 9; ++k)
            {
                aSum[k] += triangle.m_a[k];
            }
            ++nCount;
        }
    }
    if (nCount == 0)
    {
        SetIdentity();
    }
    else
    {
        for (double& v : aSum)
        {
            v /= nCount;
        }
        SetElements(aSum);
    }
    m_bAnglesValid = m_bScalesValid = false;
    return true;
}

bool CMatrix3::MapRect(const CDoubleRect& rcSource, const CDoubleRect& rcDest)
{
    if (rcSource.IsUnset() || rcDest.IsUnset())
    {
        SetIdentity();
        return false;
    }
    CDoublePoint aSrc[4];
    CDoublePoint aDst[4];
    rcSource.GetCorners(aSrc);
    rcDest.GetCorners(aDst);
    return MapQuadrilateral(aSrc, aDst);
}

bool CMatrix3::SetPerspectiveFromQuads(const CDoublePoint* s, const CDoublePoint* d)
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = i + 1; j < 4; ++j)
        {
            if (d[i] == d[j])
            {
                return MapQuadrilateral(s, d);
            }
        }
    }
    double a[8][8] = {};
    double b[8];
    for (int i = 0; i < 4; ++i)
    {
        const double rowX[8] = {s[i].x, s[i].y, 1, 0, 0, 0, -s[i].x * d[i].x, -s[i].y * d[i].x};
        const double rowY[8] = {0, 0, 0, s[i].x, s[i].y, 1, -s[i].x * d[i].y, -s[i].y * d[i].y};
        std::copy(rowX, rowX + 8, a[i]);
        std::copy(rowY, rowY + 8, a[4 + i]);
        b[i] = d[i].x;
        b[4 + i] = d[i].y;
    }
    InvertGaussJordan(a);
    double h[8];
    for (int r = 0; r < 8; ++r)
    {
        h[r] = 0.0;
        for (int c = 0; c < 8; ++c)
        {
            h[r] += a[r][c] * b[c];
        }
    }
    const double coefficients[9] = {h[0], h[3], h[6], h[1], h[4], h[7], h[2], h[5], 1.0};
    SetElements(coefficients);
    return true;
}

// ---- Drawing ----

// Maps a model point to whole pixels; false for the unset point.
bool CMatrix3::ToPixels(const CDoublePoint& pt, QPoint& out) const
{
    if (pt.IsUnset())
    {
        return false;
    }
    const CDoublePoint mapped = TransformPoint(pt);
    out = QPoint(RoundToInt(mapped.x / 20), RoundToInt(mapped.y / 20));
    return true;
}

void CMatrix3::MoveTo(CDrawContext& dc, const CDoublePoint& pt) const
{
    QPoint p;
    if (ToPixels(pt, p))
    {
        dc.MoveTo(p);
    }
}

void CMatrix3::LineTo(CDrawContext& dc, const CDoublePoint& pt) const
{
    QPoint p;
    if (ToPixels(pt, p))
    {
        dc.LineTo(p);
    }
}

void CMatrix3::CubicTo(CDrawContext& dc, const CDoublePoint& c1, const CDoublePoint& c2,
                       const CDoublePoint& end) const
{
    QPoint p1;
    QPoint p2;
    QPoint p3;
    if (ToPixels(c1, p1) && ToPixels(c2, p2) && ToPixels(end, p3))
    {
        dc.PolyBezierTo(p1, p2, p3);
    }
}

void CMatrix3::QuadTo(CDrawContext& dc, const CDoublePoint& control, const CDoublePoint& end) const
{
    if (control.IsUnset() || end.IsUnset())
    {
        return;
    }
    // The quadratic raised to a cubic from the current pixel position.
    const QPoint start = dc.GetCurrentPosition();
    const CDoublePoint c0(start.x(), start.y());
    const CDoublePoint c = TransformPoint(control) / 20.0;
    const CDoublePoint e = TransformPoint(end) / 20.0;
    const CDoublePoint c1 = (c0 + c * 2.0) / 3.0;
    const CDoublePoint c2 = (e + c * 2.0) / 3.0;
    dc.PolyBezierTo(c1.ToPoint(), c2.ToPoint(), e.ToPoint());
}

void CMatrix3::DrawQuarterEllipse(CDrawContext& dc, const CDoublePoint& topLeft, const CDoublePoint& size,
                                  int nQuadrant, bool bStartWithMove) const
{
    if (topLeft.IsUnset() || size.IsUnset())
    {
        return;
    }
    // Unit-box coordinates of each quadrant's start, two control points and end.
    static const double kQuadrants[4][8] = {
        {1, 0, 1, kCircle, kCircle, 1, 0, 1},
        {0, 1, -kCircle, 1, -1, kCircle, -1, 0},
        {-1, 0, -1, -kCircle, -kCircle, -1, 0, -1},
        {0, -1, kCircle, -1, 1, -kCircle, 1, 0},
    };
    const double* u = kQuadrants[((nQuadrant % 4) + 4) % 4];
    CDoublePoint p[4];
    for (int i = 0; i < 4; ++i)
    {
        p[i] = CDoublePoint(topLeft.x + (u[2 * i] + 1) / 2 * size.x,
                            topLeft.y + (u[2 * i + 1] + 1) / 2 * size.y);
    }
    if (bStartWithMove)
    {
        MoveTo(dc, p[0]);
    }
    CubicTo(dc, p[1], p[2], p[3]);
}

void CMatrix3::DrawEllipse(CDrawContext& dc, const CDoubleRect& rc) const
{
    if (rc.IsUnset())
    {
        return;
    }
    for (int q = 0; q < 4; ++q)
    {
        DrawQuarterEllipse(dc, rc.GetTopLeft(), rc.GetSize(), q, q == 0);
    }
}

void CMatrix3::DrawRect(CDrawContext& dc, const CDoubleRect& rc) const
{
    if (rc.IsUnset())
    {
        return;
    }
    CDoublePoint corners[4];
    rc.GetCorners(corners);
    QPoint points[4];
    for (int i = 0; i < 4; ++i)
    {
        ToPixels(corners[i], points[i]);
    }
    dc.Polygon(points, 4);
}

void CMatrix3::DrawPath(CDrawContext& dc, const CDoubleRect& rcIn, const CDoublePoint& corner) const
{
    if (rcIn.IsUnset() || corner.IsUnset())
    {
        return;
    }
    CDoubleRect rc = rcIn;
    rc.Normalize(true);
    const CDoublePoint centre = rc.GetCenter();
    // The corner point is mirrored into the top-left quarter; its distance from the edges is the radius.
    double x = corner.x > centre.x ? rc.right - (corner.x - rc.left) : corner.x;
    double y = corner.y > centre.y ? rc.bottom - (corner.y - rc.top) : corner.y;
    x = std::min(x, centre.x);
    y = std::min(y, centre.y);
    const double w = x < rc.left ? 0.0 : 2 * (x - rc.left);
    const double h = y < rc.top ? 0.0 : 2 * (y - rc.top);
    const double rx = w / 2;
    const double ry = h / 2;

    // Each corner: two quadratic segments of pi/4 approximating a quarter of the ellipse.
    auto CornerArc = [&](const CDoublePoint& c, int n)
    {
        const double dControl = 1.0 / std::cos(kPi / 8);
        for (int k = n; k <= n + 2; k += 2)
        {
            const double t1 = (k - 1) * kPi / 8;
            const double t2 = k * kPi / 8;
            QuadTo(dc, CDoublePoint(c.x + rx * std::cos(t1) * dControl, c.y + ry * std::sin(t1) * dControl),
                   CDoublePoint(c.x + rx * std::cos(t2), c.y + ry * std::sin(t2)));
        }
    };
    MoveTo(dc, CDoublePoint(rc.right, rc.top + h / 2));
    LineTo(dc, CDoublePoint(rc.right, rc.bottom - h / 2));
    CornerArc(CDoublePoint(rc.right - rx, rc.bottom - ry), 2);
    LineTo(dc, CDoublePoint(rc.left + w / 2, rc.bottom));
    CornerArc(CDoublePoint(rc.left + rx, rc.bottom - ry), 6);
    LineTo(dc, CDoublePoint(rc.left, rc.top + h / 2));
    CornerArc(CDoublePoint(rc.left + rx, rc.top + ry), 10);
    LineTo(dc, CDoublePoint(rc.right - w / 2, rc.top));
    CornerArc(CDoublePoint(rc.right - rx, rc.top + ry), 14);
}
