#pragma once

#include <vector>

#include "DoubleRect.h"

class CArchive;
struct SFlattenedMotion;

// An array of double-precision points with the program's curve routines. Read as the control points
// of one Bezier curve (2 points a line, 3 a quadratic, 4 a cubic, more a higher degree) or as a
// polyline; HitTest reads it as a path of cubic segments, four points each. Parameters t run from 0
// at the first control point to 1 at the last and are clamped into [0, 1]. Output arrays are appended
// to, not cleared. Indexing outside the array throws CInvalidArgException.
class CDoublePointArray
{
public:
    CDoublePointArray() = default;
    CDoublePointArray(std::initializer_list<CDoublePoint> points)
        : m_aPoints(points)
    {
    }

    // ---- Array ----
    int GetSize() const { return static_cast<int>(m_aPoints.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_aPoints.empty(); }
    const CDoublePoint& operator[](int i) const { return At(i); }
    CDoublePoint& operator[](int i) { return At(i); }
    const CDoublePoint& At(int i) const;
    CDoublePoint& At(int i);
    const CDoublePoint* GetData() const { return m_aPoints.data(); }
    CDoublePoint* GetData() { return m_aPoints.data(); }
    int Add(const CDoublePoint& pt);
    void InsertAt(int nIndex, const CDoublePoint& pt);
    void RemoveAt(int nIndex, int nCount = 1);
    void RemoveAll() { m_aPoints.clear(); }
    // Room for n points without growing again (the size is unchanged).
    void Reserve(int n) { m_aPoints.reserve(n > 0 ? size_t(n) : 0); }
    void SetSize(int nSize);
    // Appends another array's points (not this array itself); answers the old size.
    int Append(const CDoublePointArray& other);
    void Copy(const CDoublePointArray& other);
    auto begin() const { return m_aPoints.begin(); }
    auto end() const { return m_aPoints.end(); }
    bool operator==(const CDoublePointArray& other) const { return m_aPoints == other.m_aPoints; }
    // Archive form: the count, then x and y of each point as doubles.
    void Serialize(CArchive& ar);

    // ---- Polylines ----
    // For an empty array the inverted rectangle (left = top = 2147483647, right = bottom = -2147483648).
    CDoubleRect GetBounds() const;
    double GetPolylineLength() const;
    bool IsConvex(bool bStrict) const;
    // The point at a fraction of the polyline's length, with the direction there and, for a parallel
    // array of one value per point, the interpolated value.
    CDoublePoint PointAtLengthFraction(double dFraction, CDoublePoint* pDirection = nullptr,
                                       const std::vector<double>* pValues = nullptr,
                                       double* pValue = nullptr) const;

    // ---- Bezier curves ----
    // The tangent is the difference of the last de Casteljau level: B'(t) / degree.
    CDoublePoint GetPointAt(double t, CDoublePoint* pTangent = nullptr) const;
    CDoublePoint GetDerivativeAt(int nOrder, double t, CDoublePoint* pTangent = nullptr) const;
    bool SplitAt(CDoublePointArray& left, CDoublePointArray& right, double t) const;
    bool GetSubCurve(CDoublePointArray& out, double t1, double t2) const;
    bool IsFlat(double dTolerance, double dMaxChord) const;
    // Appends a polyline to out and answers the estimated curve length; pParameters (optional) receives
    // the curve parameter of each point.
    double Flatten(CDoublePointArray& out, double dTolerance, std::vector<double>* pParameters,
                   double dMaxChord) const;
    double GetCurveLength(double dTolerance) const;
    // Squared distance from the point to a curve of 2, 3 or 4 points; -1 for any other count.
    double FindNearestPoint(const CDoublePoint& pt, double* pT, CDoublePoint* pNearest) const;

    // ---- Intersections and hit tests ----
    bool HullsOverlap(const CDoublePointArray& other) const;
    int Intersect(const CDoublePointArray& other, std::vector<double>& tThis, std::vector<double>& tOther,
                  CDoublePointArray& ptsThis, CDoublePointArray& ptsOther, bool bCheckEnds) const;
    int FindSelfIntersections(std::vector<double>& t, CDoublePointArray& pts) const;
    // Crossings of the ray from pt towards +x; signed counts downward crossings as -1.
    int CountCrossings(const CDoublePoint& pt, bool bSigned) const;
    bool HitTest(const CDoublePoint& pt) const;

    // The point of a motion path at an effect frame (eased progress; constant speed follows the
    // flattened length). The tangent and the curve parameter are written when asked for.
    struct SMotionRequest
    {
        double m_dFrame = 0.0;
        double m_dCount = 1.0;
        double m_dFlattenTolerance = 0.5;
        bool m_bReverse = false;
        bool m_bLastFrameReachesEnd = false;
        double m_dEasing = 0.0;
        bool m_bEaseIn = false;
        bool m_bEaseOut = false;
        bool m_bConstantSpeed = false;
        // The path flattened at m_dFlattenTolerance by an earlier request, filled in when empty.
        SFlattenedMotion* m_pFlattened = nullptr;
    };
    void GetMotionPathPoint(CDoublePoint& out, const SMotionRequest& request,
                            CDoublePoint* pTangent = nullptr, double* pParameter = nullptr) const;

private:
    int CountCrossingsAtDepth(const CDoublePoint& pt, bool bSigned, int nDepth) const;

    std::vector<CDoublePoint> m_aPoints;
};

// A path flattened for constant-speed motion: the polyline and the length along it at each of its
// points. A caller that asks for many frames of one path keeps it, so the path is flattened once.
struct SFlattenedMotion
{
    CDoublePointArray m_polyline;
    std::vector<double> m_aLength;
};

// Linear interpolation q * t + p * (1 - t) with the unset rules of points.
CDoublePoint Lerp(const CDoublePoint& p, const CDoublePoint& q, double t);
// Clamps a curve parameter into [0, 1] (NaN gives 0).
double ClampParameter(double t);
