// CSwf: the writer's current matrix and colour transform, MATRIX and CXFORMWITHALPHA from the
// editor's types, PlaceObject2 for placements, and the straight, curved and cubic edges of shapes.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "foundation/Numeric.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfBitPacker.h"

namespace
{
constexpr int32_t kEdgeMax = 65535; // the range of a 17-bit signed edge delta
constexpr int32_t kEdgeMin = -65536;
// Halving an edge deeper than this cannot bring a finite delta into range; it guards against
// coordinates that are not numbers.
constexpr int kMaxCurveSplits = 24;

double DistanceSquared(const CDoublePoint& a, const CDoublePoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double Cross(const CDoublePoint& a, const CDoublePoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// Squared distance of a point from the line through a and b (from a when they coincide).
double DistanceFromChordSquared(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
{
    const double d2 = DistanceSquared(a, b);
    if (d2 == 0)
    {
        return DistanceSquared(p, a);
    }
    const double c = Cross(p - a, b - a);
    return c * c / d2;
}

CDoublePoint Mid(const CDoublePoint& a, const CDoublePoint& b)
{
    return CDoublePoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

CDoublePoint Lerp(const CDoublePoint& a, const CDoublePoint& b, double t)
{
    return CDoublePoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

CDoublePoint CubicAt(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                     const CDoublePoint& p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return CDoublePoint(a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y);
}

CDoublePoint QuadraticAt(const CDoublePoint& p0, const CDoublePoint& q, const CDoublePoint& p2, double t)
{
    const double u = 1 - t;
    return CDoublePoint(u * u * p0.x + 2 * u * t * q.x + t * t * p2.x,
                        u * u * p0.y + 2 * u * t * q.y + t * t * p2.y);
}

bool SamePoint(const QPoint& a, const QPoint& b)
{
    return a == b;
}
} // namespace

// ---- Current matrix and colour transform ----

void CSwf::ResetTransformState()
{
    m_currentMatrix.SetIdentity();
    CurrentMatrixChanged();
    m_currentColorTransform.SetIdentity();
    m_aMatrixStack.clear();
    m_aColorTransformStack.clear();
    m_originOffsetA = CDoublePoint();
    m_originOffsetB = CDoublePoint();
}

void CSwf::SetOrigin(bool bHasOrigin, double dX, double dY)
{
    m_currentMatrix.SetIdentity();
    if (bHasOrigin)
    {
        m_currentMatrix.SetTranslation(CDoublePoint(dX, dY));
    }
    CurrentMatrixChanged();
}

void CSwf::ConcatMatrix(const CMatrix3& matrix)
{
    // The container's matrix applies first, then what was current.
    m_currentMatrix = matrix.Multiplied(m_currentMatrix);
    CurrentMatrixChanged();
}

void CSwf::PushSpriteTransform()
{
    m_aMatrixStack.push_back(m_currentMatrix);
    m_aColorTransformStack.push_back(m_currentColorTransform);
    m_currentMatrix.SetIdentity();
    CurrentMatrixChanged();
    m_currentColorTransform.SetIdentity();
}

void CSwf::PopSpriteTransform()
{
    if (!m_aMatrixStack.empty())
    {
        m_currentMatrix = m_aMatrixStack.back();
        m_aMatrixStack.pop_back();
        CurrentMatrixChanged();
    }
    if (!m_aColorTransformStack.empty())
    {
        m_currentColorTransform = m_aColorTransformStack.back();
        m_aColorTransformStack.pop_back();
    }
}

namespace
{
// The 16.16 scale and rotate terms last rounded by the thread, with the coefficients they came from:
// an object moving without turning or scaling is placed with the same terms frame after frame. The
// coefficients are compared bit for bit, so the terms kept are the ones rounding would give.
struct SLinearTerms
{
    bool bValid = false;
    std::array<uint64_t, 4> aCoefficients{};
    std::array<int32_t, 4> aTerms{};
};

// 16.16 scale and rotate terms and twips translation, rounded.
SSwfMatrixRecord MatrixRecordOfElements(const CMatrix3& m)
{
    thread_local SLinearTerms last;
    const std::array<uint64_t, 4> aCoefficients = {
        std::bit_cast<uint64_t>(m(0, 0)), std::bit_cast<uint64_t>(m(0, 1)), std::bit_cast<uint64_t>(m(1, 0)),
        std::bit_cast<uint64_t>(m(1, 1))};
    if (!last.bValid || aCoefficients != last.aCoefficients)
    {
        last.aTerms = {RoundToInt(m(0, 0) * 65536), RoundToInt(m(0, 1) * 65536), RoundToInt(m(1, 0) * 65536),
                       RoundToInt(m(1, 1) * 65536)};
        last.aCoefficients = aCoefficients;
        last.bValid = true;
    }
    SSwfMatrixRecord record;
    record.nScaleX = last.aTerms[0];
    record.nRotateSkew0 = last.aTerms[1];
    record.nRotateSkew1 = last.aTerms[2];
    record.nScaleY = last.aTerms[3];
    record.nTranslateX = RoundToInt(m(2, 0));
    record.nTranslateY = RoundToInt(m(2, 1));
    return record;
}
} // namespace

SSwfMatrixRecord CSwf::MatrixRecordOf(const CMatrix3* pMatrix, bool bIgnoreCurrent) const
{
    const bool bCombine = !bIgnoreCurrent && !m_bCurrentMatrixIdentity;
    const bool bOffset = !m_originOffsetA.IsNearZero() || !m_originOffsetB.IsNearZero();
    if (pMatrix != nullptr && !bCombine && !bOffset)
    {
        // Most placements: the matrix as it is, read without a working copy.
        return MatrixRecordOfElements(*pMatrix);
    }
    CMatrix3 m;
    if (pMatrix != nullptr)
    {
        m = *pMatrix;
    }
    if (bCombine)
    {
        m *= m_currentMatrix;
    }
    if (!m_originOffsetA.IsNearZero() || !m_originOffsetB.IsNearZero())
    {
        // T - (M.B - T) - A: the offset B mapped through the linear part, and the origin A, come off.
        const CDoublePoint t = m.GetTranslation();
        const CDoublePoint mapped = m.TransformPoint(m_originOffsetB);
        m.SetTranslation(t - (mapped - t) - m_originOffsetA);
    }
    return MatrixRecordOfElements(m);
}

void CSwf::WriteMatrix(const CMatrix3* pMatrix, bool bIgnoreCurrent)
{
    if (!m_bActive)
    {
        return;
    }
    const SSwfMatrixRecord record = MatrixRecordOf(pMatrix, bIgnoreCurrent);
    WriteMatrixRecord(&record);
}

bool CSwf::ColorTermsOf(const CColorTransform* pTransform, int32_t* pTerms) const
{
    if (m_currentColorTransform.IsIdentity())
    {
        if (pTransform == nullptr)
        {
            return false;
        }
        pTransform->GetSwfTerms(pTerms);
        return true;
    }
    CColorTransform combined;
    if (pTransform != nullptr)
    {
        combined = *pTransform;
        combined.Concatenate(m_currentColorTransform);
    }
    else
    {
        combined = m_currentColorTransform;
    }
    combined.GetSwfTerms(pTerms);
    return true;
}

void CSwf::WriteColorTransform(const CColorTransform* pTransform)
{
    if (!m_bActive)
    {
        return;
    }
    int32_t aTerms[8];
    WriteCxformWithAlpha(ColorTermsOf(pTransform, aTerms) ? aTerms : nullptr);
}

// ---- PlaceObject2 ----

uint32_t CSwf::WritePlaceObject2(uint16_t nCharacterId, const CMatrix3* pMatrix,
                                 const CColorTransform* pTransform, uint16_t nDepth, bool bMove,
                                 const QString& strName, uint16_t nClipDepth, int64_t nRatio)
{
    if (!m_bActive)
    {
        return 0;
    }
    SSwfPlacement place;
    place.nCharacterId = nCharacterId;
    place.nDepth = nDepth;
    place.bMove = bMove;
    if (!bMove)
    {
        place.strName = strName; // a move never carries a name: no copy of it for each move
    }
    place.nClipDepth = nClipDepth;
    place.nRatio = nRatio;
    // A new placement leaves out an identity matrix and colour transform when nothing is inherited.
    // Either origin offset moves the written translation, so an identity matrix under one is not
    // the identity any more (the children of a sprite drawn relative to its reference point).
    // A move always writes its matrix, so only a new placement asks whether the matrices are identities.
    place.bHasMatrix = pMatrix != nullptr && !(!bMove && m_bCurrentMatrixIdentity && pMatrix->IsIdentity() &&
                                               m_originOffsetA.IsNearZero() && m_originOffsetB.IsNearZero());
    if (place.bHasMatrix)
    {
        place.matrix = MatrixRecordOf(pMatrix, false);
    }
    place.bHasColorTransform = pTransform != nullptr &&
                               !(!bMove && m_currentColorTransform.IsIdentity() && pTransform->IsIdentity());
    if (place.bHasColorTransform)
    {
        ColorTermsOf(pTransform, place.aColorTerms);
    }
    return WritePlaceObject2Record(place);
}

// ---- Edges ----

void CSwf::WriteStraightEdgeTo(const CDoublePoint& from, const CDoublePoint& to)
{
    const QPoint a = from.ToPoint();
    const QPoint b = to.ToPoint();
    WriteStraightEdge(b.x() - a.x(), b.y() - a.y());
}

void CSwf::WriteCurvedEdge(const CDoublePoint& p0, const CDoublePoint& control, const CDoublePoint& anchor)
{
    WriteCurvedEdgeSplit(p0, control, anchor, 0);
}

void CSwf::WriteCurvedEdgeSplit(const CDoublePoint& p0, const CDoublePoint& control,
                                const CDoublePoint& anchor, int nSplits)
{
    if (!m_bActive)
    {
        return;
    }
    // Deltas between rounded absolute points, so rounding does not accumulate along a path.
    const QPoint a = p0.ToPoint();
    const QPoint c = control.ToPoint();
    const QPoint b = anchor.ToPoint();
    const QPoint controlDelta = c - a;
    const QPoint anchorDelta = b - c;
    if (controlDelta.isNull() || anchorDelta.isNull())
    {
        WriteStraightEdge(b.x() - a.x(), b.y() - a.y());
        return;
    }
    // Flat enough: the control point lies near the chord and not beyond its ends.
    const double d2 = DistanceSquared(p0, anchor);
    const double dThreshold = std::max(d2 / 262144.0, 4.0);
    if (DistanceFromChordSquared(control, p0, anchor) < dThreshold && DistanceSquared(control, p0) <= d2 &&
        DistanceSquared(control, anchor) <= d2)
    {
        WriteStraightEdge(b.x() - a.x(), b.y() - a.y());
        return;
    }
    const int nMin = std::min({controlDelta.x(), controlDelta.y(), anchorDelta.x(), anchorDelta.y()});
    const int nMax = std::max({controlDelta.x(), controlDelta.y(), anchorDelta.x(), anchorDelta.y()});
    if ((nMin < kEdgeMin || nMax > kEdgeMax) && nSplits < kMaxCurveSplits)
    {
        const CDoublePoint m1 = Mid(p0, control);
        const CDoublePoint m2 = Mid(control, anchor);
        const CDoublePoint mid = Mid(m1, m2);
        WriteCurvedEdgeSplit(p0, m1, mid, nSplits + 1);
        WriteCurvedEdgeSplit(mid, m2, anchor, nSplits + 1);
        return;
    }
    const int nBits =
        std::clamp(std::max({GetSignedBitCount(controlDelta.x()), GetSignedBitCount(controlDelta.y()),
                             GetSignedBitCount(anchorDelta.x()), GetSignedBitCount(anchorDelta.y())}) -
                       2,
                   0, 15);
    CSwfBitPacker bits(*this);
    bits.Add(0b10, 2, false); // TypeFlag 1: edge; StraightFlag 0: curved
    bits.Add(nBits, 4, false);
    bits.Add(controlDelta.x(), nBits + 2, true);
    bits.Add(controlDelta.y(), nBits + 2, true);
    bits.Add(anchorDelta.x(), nBits + 2, true);
    bits.Add(anchorDelta.y(), nBits + 2, true);
    bits.Flush();
}

void CSwf::WriteCubicEdge(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                          const CDoublePoint& p3, double dTolerance, int nDepth)
{
    if (!m_bActive)
    {
        return;
    }
    const QPoint r0 = p0.ToPoint();
    const QPoint r1 = c1.ToPoint();
    const QPoint r2 = c2.ToPoint();
    const QPoint r3 = p3.ToPoint();
    if ((SamePoint(r0, r1) && (SamePoint(r2, r3) || SamePoint(r1, r2))) ||
        (SamePoint(r1, r2) && SamePoint(r2, r3)))
    {
        WriteStraightEdgeTo(p0, p3);
        return;
    }
    if (SamePoint(r0, r3) && SamePoint(r1, r2))
    {
        // A loop: out to the curve's far point at t = 0.5 and back.
        const CDoublePoint far((p0.x + 3 * c1.x) / 4, (p0.y + 3 * c1.y) / 4);
        const CDoublePoint farRounded(far.ToPoint().x(), far.ToPoint().y());
        WriteStraightEdgeTo(p0, farRounded);
        WriteStraightEdgeTo(farRounded, p3);
        return;
    }
    if (nDepth > 3)
    {
        const CDoublePoint q((3 * (c1.x + c2.x) - (p0.x + p3.x)) / 4,
                             (3 * (c1.y + c2.y) - (p0.y + p3.y)) / 4);
        WriteCurvedEdge(p0, q, p3);
        return;
    }
    const double k2 = dTolerance * dTolerance;
    const double d2 = DistanceSquared(p0, p3);
    const double dThreshold = std::max(d2 * k2 / 262144.0, 4.0);
    if (DistanceFromChordSquared(c1, p0, p3) * k2 < dThreshold &&
        DistanceFromChordSquared(c2, p0, p3) * k2 < dThreshold && DistanceSquared(c1, p0) <= d2 * k2 &&
        DistanceSquared(c1, p3) <= d2 * k2 && DistanceSquared(c2, p0) <= d2 * k2 &&
        DistanceSquared(c2, p3) <= d2 * k2)
    {
        WriteStraightEdgeTo(p0, p3);
        return;
    }
    CDoublePoint q;
    if (!QuadraticControlOf(p0, c1, c2, p3, r0, r1, r2, r3, q))
    {
        WriteCubicHalves(p0, c1, c2, p3, 0.5, dTolerance, nDepth);
        return;
    }
    // The largest deviation of the quadratic from the cubic decides.
    const int nSamples = 32 >> (nDepth - 1);
    double dWorst = 0;
    double tWorst = 0.5;
    for (int i = 1; i < nSamples; ++i)
    {
        const double t = double(i) / nSamples;
        const double e = DistanceSquared(CubicAt(p0, c1, c2, p3, t), QuadraticAt(p0, q, p3, t));
        if (e > dWorst)
        {
            dWorst = e;
            tWorst = t;
        }
    }
    if (nDepth * dThreshold > dWorst)
    {
        WriteCurvedEdge(p0, q, p3);
        return;
    }
    WriteCubicHalves(p0, c1, c2, p3, tWorst, dTolerance, nDepth);
}

bool CSwf::QuadraticControlOf(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                              const CDoublePoint& p3, const QPoint& r0, const QPoint& r1, const QPoint& r2,
                              const QPoint& r3, CDoublePoint& q)
{
    const CDoublePoint chord = p3 - p0;
    // Control points on both sides of the chord (an S curve) need two quadratics.
    if (Cross(c1 - p0, chord) * Cross(c2 - p0, chord) < 0)
    {
        return false;
    }
    if (SamePoint(r0, r1))
    {
        q = c2;
        return true;
    }
    if (SamePoint(r2, r3))
    {
        q = c1;
        return true;
    }
    // The intersection of the start tangent p0 + s (c1 - p0) and the end tangent p3 - u (p3 - c2).
    const CDoublePoint d1 = c1 - p0;
    const CDoublePoint d2 = p3 - c2;
    const double dCross = Cross(d1, d2);
    if (std::fabs(dCross) < 1e-10)
    {
        return false;
    }
    const double s = Cross(chord, d2) / dCross;
    double u = 0;
    if (std::fabs(d2.x) >= 1e-10)
    {
        u = (chord.x - s * d1.x) / d2.x;
    }
    else if (std::fabs(d2.y) >= 1e-10)
    {
        u = (chord.y - s * d1.y) / d2.y;
    }
    else
    {
        return false;
    }
    if (s < 1 || u < 1)
    {
        return false;
    }
    q = CDoublePoint(p0.x + s * d1.x, p0.y + s * d1.y);
    return true;
}

void CSwf::WriteCubicHalves(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                            const CDoublePoint& p3, double t, double dTolerance, int nDepth)
{
    // de Casteljau
    const CDoublePoint a = Lerp(p0, c1, t);
    const CDoublePoint b = Lerp(c1, c2, t);
    const CDoublePoint c = Lerp(c2, p3, t);
    const CDoublePoint ab = Lerp(a, b, t);
    const CDoublePoint bc = Lerp(b, c, t);
    const CDoublePoint mid = Lerp(ab, bc, t);
    WriteCubicEdge(p0, a, ab, mid, dTolerance, nDepth + 1);
    WriteCubicEdge(mid, bc, c, p3, dTolerance, nDepth + 1);
}
