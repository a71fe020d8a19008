#pragma once

#include <cstring>

#include "DoubleRect.h"
#include "Object.h"

class CDrawContext;

// The editor's 2-D transform: a 3x3 matrix of doubles in row-vector convention (row 0 the image of
// the x axis, row 1 of the y axis, row 2 the translation; column 2 holds projective terms, 0, 0, 1 for
// affine matrices), with cached axis angles and scales. The angle cache may hold extra turns (720
// degrees after two full rotations); products, inverses and the record keep them, because the editor
// shows them as the object's rotation.
class CMatrix3 : public CObject
{
    DECLARE_SERIAL(CMatrix3)
public:
    static constexpr uint8_t kSchema = 2;

    CMatrix3() { SetIdentity(); } // the identity, angles (0, 90), scales (1, 1)
    // Coefficients row by row; both caches invalid.
    CMatrix3(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
             double m22);
    CMatrix3(const CMatrix3& other)
        : CObject()
        , m_dAngleX(other.m_dAngleX)
        , m_dAngleY(other.m_dAngleY)
        , m_dScaleX(other.m_dScaleX)
        , m_dScaleY(other.m_dScaleY)
        , m_bAnglesValid(other.m_bAnglesValid)
        , m_bScalesValid(other.m_bScalesValid)
    {
        std::memcpy(m_a, other.m_a, sizeof(m_a));
    }
    CMatrix3& operator=(const CMatrix3& other)
    {
        Assign(other);
        return *this;
    }

    // ---- Coefficients and caches ----
    double operator()(int nRow, int nColumn) const { return m_a[nRow * 3 + nColumn]; }
    // SetAll with the other's coefficients and whichever caches it holds.
    void Assign(const CMatrix3& other);
    // Keeps the caches when the linear part is unchanged; otherwise invalidates them. Given caches are
    // taken as they stand.
    void SetAll(const double* pCoefficients, const CDoublePoint* pScales = nullptr,
                const CDoublePoint* pAngles = nullptr);
    void SetCoefficients(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                         double m21, double m22);
    void SetElements(const double* pCoefficients);
    void SetIdentity()
    {
        static constexpr double kIdentity[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
        std::memcpy(m_a, kIdentity, sizeof(m_a));
        m_dAngleX = 0.0;
        m_dAngleY = 90.0;
        m_dScaleX = m_dScaleY = 1.0;
        m_bAnglesValid = m_bScalesValid = true;
    }

    // ---- Components ----
    CDoublePoint GetScales() const; // (x scale, y scale)
    CDoublePoint GetAngles() const; // (x-axis angle, y-axis angle) in degrees, with extra turns
    bool AreScalesValid() const { return m_bScalesValid; }
    bool AreAnglesValid() const { return m_bAnglesValid; }
    void SetScalesAndAngles(double sx, double sy, double ax, double ay);
    void SetComponents(double tx, double ty, double sx, double sy, double ax, double ay);
    void SetScales(double sx, double sy);
    void SetScale(double s) { SetScales(s, s); }
    void SetAngles(double ax, double ay);
    void CopyLinearPart(const CMatrix3& other);
    CDoublePoint GetTranslation() const { return CDoublePoint(m_a[6], m_a[7]); }
    void SetTranslation(const CDoublePoint& pt);
    void Translate(const CDoublePoint& offset);
    // The translation that makes this matrix map p1 onto p2.
    CDoublePoint GetTranslationMapping(const CDoublePoint& p1, const CDoublePoint& p2) const;
    double GetAxisLength() const;
    double GetDeterminant() const;
    bool IsSingular() const;
    bool IsIdentity() const;

    // ---- Products and comparison ----
    // this = this x other: this applied first, then other.
    void Multiply(const CMatrix3& other);
    CMatrix3& operator*=(const CMatrix3& other)
    {
        Multiply(other);
        return *this;
    }
    CMatrix3 Multiplied(const CMatrix3& other) const;
    CMatrix3 GetAdjugate() const;
    CMatrix3& operator/=(double d);
    CMatrix3 operator/(double d) const;
    CMatrix3 GetInverse() const;
    bool IsEqual(const CMatrix3& other, double dTolerance) const;
    bool operator==(const CMatrix3& other) const { return IsEqual(other, kDefaultTolerance); }
    bool operator!=(const CMatrix3& other) const { return !IsEqual(other, kDefaultTolerance); }

    // ---- Mapping points and rectangles (the unset point maps to itself) ----
    CDoublePoint TransformPoint(const CDoublePoint& pt) const;
    void TransformPoints(CDoublePoint* pPoints, int nCount) const;
    void TransformPointsTo(const CDoublePoint* pSource, CDoublePoint* pDest, int nCount) const;
    CDoublePoint TransformPointProjective(const CDoublePoint& pt) const;
    void TransformPointsProjective(CDoublePoint* pPoints, int nCount) const;
    CDoubleRect TransformRect(const CDoubleRect& rc) const;
    CDoublePoint InverseTransformPoint(const CDoublePoint& pt) const;
    void InverseTransformPoints(CDoublePoint* pPoints, int nCount) const;
    void InverseTransformPointsTo(const CDoublePoint* pSource, CDoublePoint* pDest, int nCount) const;
    CDoubleRect InverseTransformRect(const CDoubleRect& rc) const;

    // ---- Fitting to point correspondences ----
    bool MapTriangle(const CDoublePoint* pSource, const CDoublePoint* pDest);
    bool MapQuadrilateral(const CDoublePoint* pSource, const CDoublePoint* pDest);
    bool MapRect(const CDoubleRect& rcSource, const CDoubleRect& rcDest);
    bool SetPerspectiveFromQuads(const CDoublePoint* pSource, const CDoublePoint* pDest);

    // ---- Drawing through the matrix (model twips to whole pixels) ----
    void MoveTo(CDrawContext& dc, const CDoublePoint& pt) const;
    void LineTo(CDrawContext& dc, const CDoublePoint& pt) const;
    void QuadTo(CDrawContext& dc, const CDoublePoint& control, const CDoublePoint& end) const;
    void CubicTo(CDrawContext& dc, const CDoublePoint& c1, const CDoublePoint& c2,
                 const CDoublePoint& end) const;
    void DrawQuarterEllipse(CDrawContext& dc, const CDoublePoint& topLeft, const CDoublePoint& size,
                            int nQuadrant, bool bStartWithMove) const;
    void DrawEllipse(CDrawContext& dc, const CDoubleRect& rc) const;
    void DrawRect(CDrawContext& dc, const CDoubleRect& rc) const;
    // A rectangle with rounded corners; the corner point sets the radii.
    void DrawPath(CDrawContext& dc, const CDoubleRect& rc, const CDoublePoint& corner) const;

    void Serialize(CArchive& ar) override;

private:
    // Takes the coefficients: the caches stay when the linear part is unchanged (only the translation
    // and projective terms change, and the caches, with their turns, still hold), else they are dropped.
    void TakeCoefficients(const double* p)
    {
        if ((m_bAnglesValid || m_bScalesValid) && p[0] == m_a[0] && p[1] == m_a[1] && p[3] == m_a[3] &&
            p[4] == m_a[4])
        {
            m_a[2] = p[2];
            m_a[5] = p[5];
            m_a[6] = p[6];
            m_a[7] = p[7];
            m_a[8] = p[8];
        }
        else
        {
            std::memcpy(m_a, p, sizeof(m_a));
            m_bAnglesValid = m_bScalesValid = false;
        }
    }

    void MultiplyCoefficients(const CMatrix3& other);
    void ReconcileLoadedCaches();
    bool ToPixels(const CDoublePoint& pt, QPoint& out) const;

    double m_a[9]; // m00 m01 m02 m10 m11 m12 m20 m21 m22
    mutable double m_dAngleX = 0.0;
    mutable double m_dAngleY = 0.0;
    mutable double m_dScaleX = 0.0;
    mutable double m_dScaleY = 0.0;
    mutable bool m_bAnglesValid = false;
    mutable bool m_bScalesValid = false;
};

// Whole turns of an angle in degrees: the k for which a - 360k lies in (-180, 180].
int WholeTurns(double dAngle);
