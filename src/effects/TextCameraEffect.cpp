#include "effects/TextCameraEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"

IMPLEMENT_SERIAL(CTextEffectWithCameraObj, CTextEffectWithCascadeObj,
                 VERSIONABLE_SCHEMA | CTextEffectWithCameraObj::kCameraSchema)
IMPLEMENT_SERIAL(CEffect3dSpin, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | CEffect3dSpin::kSchema)
IMPLEMENT_SERIAL(CEffect3dWave, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | CEffect3dWave::kSchema)

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr int kCreatedFrameCount = 20;

double Linear(double p, double a, double c)
{
    return a + p * (c - a);
}

uint32_t ColorAt(double p, bool bMiddle, bool bReversed, const uint32_t* pColors)
{
    const uint32_t a = bReversed ? pColors[2] : pColors[0];
    const uint32_t c = bReversed ? pColors[0] : pColors[2];
    return bMiddle ? InterpolateColorThreePoint(p, a, pColors[1], c) : LerpColor(p, a, c);
}

void WritePoint(CArchive& ar, const CDouble3DPoint& p)
{
    ar << p.x << p.y << p.z;
}

CDouble3DPoint ReadPoint(CArchive& ar)
{
    const double x = ReadValue<double>(ar);
    const double y = ReadValue<double>(ar);
    const double z = ReadValue<double>(ar);
    return CDouble3DPoint(x, y, z);
}

void WriteKeyed(CArchive& ar, const SKeyedValue& v)
{
    ar << v.dStart << int32_t(v.bHasMiddle) << v.dMiddle << v.dEnd;
}

void ReadKeyed(CArchive& ar, SKeyedValue& v)
{
    ar >> v.dStart;
    v.bHasMiddle = ReadValue<int32_t>(ar) != 0;
    ar >> v.dMiddle >> v.dEnd;
}
} // namespace

double SKeyedValue::At(double p, bool bReversed) const
{
    const double a = bReversed ? dEnd : dStart;
    const double c = bReversed ? dStart : dEnd;
    return bHasMiddle ? InterpolateThreePoint(p, a, dMiddle, c) : Linear(p, a, c);
}

// ---- Camera base ----

void CTextEffectWithCameraObj::ResetCamera()
{
    m_bPerspective = true;
    m_bPerLetterCamera = false;
    m_roll = SKeyedValue{};
    m_zoom = SKeyedValue{100, false, 100, 100};
    for (CDouble3DPoint& p : m_aPosition)
    {
        p = CDouble3DPoint(0, 0, 250);
    }
    for (CDouble3DPoint& p : m_aTarget)
    {
        p = CDouble3DPoint(0, 0, 0);
    }
    m_nPositionMiddleMode = m_nTargetMiddleMode = 7;
    m_nPlayDirection = 0;
    m_bCommonAxis = false;
    m_nRotationOrder = 0;
    m_scale = m_alpha = SKeyedValue{100, false, 100, 100};
    m_tint = SKeyedValue{};
    std::fill(std::begin(m_anTintColor), std::end(m_anTintColor), 0u);
    m_nAtStart = m_nAtEnd = AT_FREEZE;
}

bool CTextEffectWithCameraObj::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CTextEffectWithCameraObj>(pOther);
    auto same = [](const CDouble3DPoint* a, const CDouble3DPoint* b)
    {
        return std::equal(a, a + 3, b,
                          [](const CDouble3DPoint& u, const CDouble3DPoint& v)
                          { return u.x == v.x && u.y == v.y && u.z == v.z; });
    };
    return p && CTextEffectWithCascadeObj::IsEqual(pOther) && p->m_bPerspective == m_bPerspective &&
           p->m_bPerLetterCamera == m_bPerLetterCamera && p->m_roll == m_roll && p->m_zoom == m_zoom &&
           same(p->m_aPosition, m_aPosition) && same(p->m_aTarget, m_aTarget) &&
           p->m_nPositionMiddleMode == m_nPositionMiddleMode &&
           p->m_nTargetMiddleMode == m_nTargetMiddleMode && p->m_nPlayDirection == m_nPlayDirection &&
           p->m_bCommonAxis == m_bCommonAxis && p->m_nRotationOrder == m_nRotationOrder &&
           p->m_scale == m_scale && p->m_alpha == m_alpha && p->m_tint == m_tint &&
           std::equal(m_anTintColor, m_anTintColor + 3, p->m_anTintColor);
}

bool CTextEffectWithCameraObj::ModeHasMiddle(int nMode, int nAxis)
{
    // Per mode, bit 0 x, bit 1 y, bit 2 z.
    static constexpr int kAxes[8] = {7, 3, 5, 6, 1, 2, 4, 0};
    return nMode >= 0 && nMode < 8 && (kAxes[nMode] & (1 << nAxis)) != 0;
}

void CTextEffectWithCameraObj::BeginLetterFrame(const STextEffectTarget&, int nFrame, int)
{
    m_dRoll = 0;
    m_dZoom = 0;
    m_bFlip = false;
    if (nFrame == 0)
    {
        m_aDirectionHistory.clear();
    }
    if (!m_bPerLetterCamera)
    {
        UpdateCamera(0, nFrame, GetFrameCount());
    }
}

void CTextEffectWithCameraObj::UpdateCamera(int nIndex, double dLocal, double dLength)
{
    const double t = LetterProgress(dLocal, dLength);
    m_dRoll = m_roll.At(t) + (m_bFlip ? 180.0 : 0.0);
    m_dZoom = m_zoom.At(t) / 100;
    auto move = [t](const CDouble3DPoint* p, int nMode)
    {
        double a[3];
        for (int nAxis = 0; nAxis < 3; ++nAxis)
        {
            const double s = (nAxis == 0 ? p[0].x : nAxis == 1 ? p[0].y : p[0].z) * 20;
            const double m = (nAxis == 0 ? p[1].x : nAxis == 1 ? p[1].y : p[1].z) * 20;
            const double e = (nAxis == 0 ? p[2].x : nAxis == 1 ? p[2].y : p[2].z) * 20;
            a[nAxis] = ModeHasMiddle(nMode, nAxis) ? InterpolateThreePoint(t, s, m, e) : Linear(t, s, e);
        }
        return CDouble3DPoint(a[0], a[1], a[2]);
    };
    m_cameraPosition = move(m_aPosition, m_nPositionMiddleMode);
    m_cameraTarget = move(m_aTarget, m_nTargetMiddleMode);
    // A camera that passes over its target turns upside down; the roll keeps the picture upright.
    const CDouble3DPoint u = m_cameraPosition.GetOrientationVector(m_cameraTarget);
    if (nIndex >= 0 && size_t(nIndex) < m_aDirectionHistory.size())
    {
        const CDouble3DPoint& h = m_aDirectionHistory[size_t(nIndex)];
        if (u.Dot(h.x, h.y, h.z) < 0)
        {
            m_bFlip = !m_bFlip;
        }
    }
    else
    {
        m_bFlip = false;
    }
    if (nIndex >= 0)
    {
        if (size_t(nIndex) >= m_aDirectionHistory.size())
        {
            m_aDirectionHistory.resize(size_t(nIndex) + 1);
        }
        m_aDirectionHistory[size_t(nIndex)] = u;
    }
}

CDoublePoint CTextEffectWithCameraObj::GetLetterCentre(const SEffectLetter& letter) const
{
    return m_bCommonAxis ? CDoublePoint(0, 0) : GetLetterPosition(letter);
}

int CTextEffectWithCameraObj::GetLetterCorners(CDoublePoint* pPoints, const SEffectLetter& letter)
{
    double l = letter.m_rcBounds.GetLeft(), t = letter.m_rcBounds.GetTop();
    double r = letter.m_rcBounds.GetRight(), b = letter.m_rcBounds.GetBottom();
    const double w = std::abs(r - l) / 20;
    const double h = std::abs(b - t) / 20;
    if (IsWithinTolerance(std::abs(b - t)))
    {
        const double d = IsWithinTolerance(w) ? 1.0 : w;
        t -= d;
        b += d;
    }
    if (IsWithinTolerance(std::abs(r - l)))
    {
        const double d = IsWithinTolerance(h) ? 1.0 : h;
        l -= d;
        r += d;
    }
    pPoints[0] = CDoublePoint(l, t);
    pPoints[1] = CDoublePoint(r, t);
    pPoints[2] = CDoublePoint(r, b);
    pPoints[3] = CDoublePoint(l, b);
    return 4;
}

int CTextEffectWithCameraObj::GetLetterCorners3D(CDouble3DPoint* pPoints, const SEffectLetter& letter,
                                                 const CDoublePoint& centre)
{
    CDoublePoint a[4];
    const int n = GetLetterCorners(a, letter);
    letter.m_matrix.TransformPoints(a, n);
    for (int i = 0; i < n; ++i)
    {
        pPoints[i] = CDouble3DPoint(a[i].x - centre.x, a[i].y - centre.y, 0);
    }
    return n;
}

CMatrix3 CTextEffectWithCameraObj::ProjectLetter(const SEffectLetter& letter, const CDouble3DPoint& position,
                                                 const CDouble3DPoint* pPoints, int nCount) const
{
    CDoublePoint aImage[4];
    bool bInside = false;
    for (int i = 0; i < nCount; ++i)
    {
        aImage[i] =
            (pPoints[i] + position)
                .ProjectPerspective(m_cameraPosition, m_cameraTarget, m_dRoll, m_dZoom, m_bPerspective);
        bInside = bInside || (aImage[i].x >= -32768 && aImage[i].x <= 32767 && aImage[i].y >= -32768 &&
                              aImage[i].y <= 32767);
    }
    if (!bInside && nCount > 0)
    {
        // Far outside the twip range: the shape shrinks about its centroid to fit, keeping its form.
        CDoublePoint c(0, 0);
        double l = aImage[0].x, r = l, t = aImage[0].y, b = t;
        for (int i = 0; i < nCount; ++i)
        {
            c.x += aImage[i].x / nCount;
            c.y += aImage[i].y / nCount;
            l = std::min(l, aImage[i].x);
            r = std::max(r, aImage[i].x);
            t = std::min(t, aImage[i].y);
            b = std::max(b, aImage[i].y);
        }
        const double w = std::min(c.x - l, r - c.x);
        const double h = std::min(c.y - t, b - c.y);
        const double fx = IsWithinTolerance(r - l) ? 1.0 : 2 * w / (r - l);
        const double fy = IsWithinTolerance(b - t) ? 1.0 : 2 * h / (b - t);
        for (int i = 0; i < nCount; ++i)
        {
            aImage[i] = CDoublePoint(c.x + (aImage[i].x - c.x) * fx, c.y + (aImage[i].y - c.y) * fy);
        }
    }
    CDoublePoint aSource[4];
    GetLetterCorners(aSource, letter);
    for (CDoublePoint& p : aSource)
    {
        p = CDoublePoint(p.x - letter.m_ptAnchor.x, p.y - letter.m_ptAnchor.y);
    }
    CMatrix3 m;
    if (nCount == 3)
    {
        m.MapTriangle(aSource, aImage);
    }
    else if (nCount == 4)
    {
        m.MapQuadrilateral(aSource, aImage);
    }
    return m;
}

double CTextEffectWithCameraObj::StartLetter(const SLetterTime& t)
{
    const double dLocal = t.m_bLoop ? FoldForwardBackward(t.m_dLocal, t.m_dLength) : t.m_dLocal;
    if (m_bPerLetterCamera)
    {
        UpdateCamera(t.m_nIndex, dLocal, t.m_dLength);
    }
    return dLocal;
}

void CTextEffectWithCameraObj::ApplyScaleAlphaTint(double p, bool bReversed, CColorTransform& c) const
{
    const double dAlpha = m_alpha.At(p, bReversed) * 256 / 100;
    const double k = m_tint.At(p, bReversed) / 100;
    const uint32_t nColor = ColorAt(p, m_tint.bHasMiddle, bReversed, m_anTintColor);
    c = c * TintTransform(dAlpha, k, nColor);
}

void CTextEffectWithCameraObj::WriteCameraBlock(CArchive& ar) const
{
    ar << kCameraSchema;
    WritePoint(ar, m_aPosition[0]);
    WritePoint(ar, m_aTarget[0]);
    WritePoint(ar, m_aPosition[2]);
    WritePoint(ar, m_aTarget[2]);
    ar << int32_t(m_nPositionMiddleMode);
    WritePoint(ar, m_aPosition[1]);
    ar << int32_t(m_nTargetMiddleMode);
    WritePoint(ar, m_aTarget[1]);
    ar << int32_t(m_nPlayDirection) << int32_t(m_bPerspective) << m_zoom.dStart << m_zoom.dEnd
       << m_scale.dStart << m_scale.dEnd << m_roll.dStart << m_roll.dEnd << m_alpha.dStart << m_alpha.dEnd
       << m_tint.dStart << m_tint.dEnd << int32_t(m_anTintColor[0]) << int32_t(m_anTintColor[2]);
    ar << int32_t(m_zoom.bHasMiddle) << m_zoom.dMiddle << int32_t(m_scale.bHasMiddle) << m_scale.dMiddle
       << int32_t(m_roll.bHasMiddle) << m_roll.dMiddle << int32_t(m_alpha.bHasMiddle) << m_alpha.dMiddle
       << int32_t(m_tint.bHasMiddle) << int32_t(m_anTintColor[1]) << m_tint.dMiddle;
    ar << int32_t(m_bPerLetterCamera) << int32_t(m_bCommonAxis) << int32_t(m_nRotationOrder);
}

void CTextEffectWithCameraObj::ReadCameraBlock(CArchive& ar, int nVersion)
{
    if (nVersion == 0)
    {
        nVersion = int(CheckSchemaVersion(ar, ReadValue<uint8_t>(ar), kCameraSchema));
    }
    if (nVersion >= 1)
    {
        m_aPosition[0] = ReadPoint(ar);
        m_aTarget[0] = ReadPoint(ar);
        m_aPosition[2] = ReadPoint(ar);
        m_aTarget[2] = ReadPoint(ar);
        m_nPositionMiddleMode = ReadValue<int32_t>(ar);
        m_aPosition[1] = ReadPoint(ar);
        m_nTargetMiddleMode = ReadValue<int32_t>(ar);
        m_aTarget[1] = ReadPoint(ar);
        m_nPlayDirection = ReadValue<int32_t>(ar);
        m_bPerspective = ReadValue<int32_t>(ar) != 0;
        ar >> m_zoom.dStart >> m_zoom.dEnd >> m_scale.dStart >> m_scale.dEnd >> m_roll.dStart >>
            m_roll.dEnd >> m_alpha.dStart >> m_alpha.dEnd >> m_tint.dStart >> m_tint.dEnd;
        m_anTintColor[0] = uint32_t(ReadValue<int32_t>(ar));
        m_anTintColor[2] = uint32_t(ReadValue<int32_t>(ar));
    }
    if (nVersion >= 2)
    {
        auto keyed = [&ar](SKeyedValue& v)
        {
            v.bHasMiddle = ReadValue<int32_t>(ar) != 0;
            ar >> v.dMiddle;
        };
        keyed(m_zoom);
        keyed(m_scale);
        keyed(m_roll);
        keyed(m_alpha);
        m_tint.bHasMiddle = ReadValue<int32_t>(ar) != 0;
        m_anTintColor[1] = uint32_t(ReadValue<int32_t>(ar));
        ar >> m_tint.dMiddle;
    }
    else
    {
        m_zoom.dMiddle = m_scale.dMiddle = m_alpha.dMiddle = 100;
        m_roll.dMiddle = m_tint.dMiddle = 0;
        m_anTintColor[1] = 0;
        m_zoom.bHasMiddle = m_scale.bHasMiddle = m_roll.bHasMiddle = m_alpha.bHasMiddle = m_tint.bHasMiddle =
            false;
    }
    m_bPerLetterCamera = nVersion >= 3 && ReadValue<int32_t>(ar) != 0;
    m_bCommonAxis = nVersion >= 4 && ReadValue<int32_t>(ar) != 0;
    m_nRotationOrder = nVersion >= 5 ? ReadValue<int32_t>(ar) : 0;
}

// ---- Older records ----
// Before the camera block the leaves kept the camera's settings inline, as whole numbers.

namespace
{
double ReadLong(CArchive& ar)
{
    return double(ReadValue<int32_t>(ar));
}

CDouble3DPoint ReadLongPoint(CArchive& ar)
{
    const double x = ReadLong(ar);
    const double y = ReadLong(ar);
    const double z = ReadLong(ar);
    return CDouble3DPoint(x, y, z);
}
} // namespace

void CTextEffectWithCameraObj::ReadOldInlineCamera(CArchive& ar)
{
    m_bPerspective = ReadValue<int32_t>(ar) != 0;
    m_aPosition[0] = ReadLongPoint(ar);
    m_aPosition[2] = ReadLongPoint(ar);
    m_aTarget[0] = ReadLongPoint(ar);
    m_aTarget[2] = ReadLongPoint(ar);
    m_roll.dStart = ReadLong(ar);
    m_roll.dEnd = ReadLong(ar);
    m_zoom.dStart = ReadLong(ar);
    m_zoom.dEnd = ReadLong(ar);
}

void CTextEffectWithCameraObj::ReadOldCameraMiddles(CArchive& ar)
{
    m_aPosition[1] = ReadLongPoint(ar);
    m_aTarget[1] = ReadLongPoint(ar);
    m_nPositionMiddleMode = ReadValue<int32_t>(ar);
    m_nTargetMiddleMode = ReadValue<int32_t>(ar);
}

// The cascade settings of the oldest records: letters frozen at both ends or, for Vortex and
// Explode, added at the end they run towards; the overlap in frames.
void CTextEffectWithCameraObj::SetOldCascadeTiming(int32_t nFrames)
{
    m_nTimingMode = TIMING_OVERLAP;
    if (m_nFrameCount != 0)
    {
        m_dTimingPercent = double(nFrames) / m_nFrameCount * 100.0;
    }
}

void CTextEffectWithCameraObj::SetOldCascadeEnds()
{
    m_nAtStart = m_nPlayDirection == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
    m_nAtEnd = m_nPlayDirection == 0 ? AT_ADD_OR_REMOVE : AT_FREEZE;
}

// ---- 3D Spin ----

void CEffect3dSpin::InitDefaults()
{
    ResetCamera();
    m_nFrameCount = kCreatedFrameCount;
    m_aAngle[0] = SKeyedValue{90, false, 0, 0};
    m_aAngle[1] = m_aAngle[2] = SKeyedValue{};
    m_bPerspective = false;
    m_bCascading = true;
    m_nAtStart = AT_ADD_OR_REMOVE;
    m_nAtEnd = AT_FREEZE;
}

bool CEffect3dSpin::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffect3dSpin>(pOther);
    return p && CTextEffectWithCameraObj::IsEqual(pOther) && std::equal(m_aAngle, m_aAngle + 3, p->m_aAngle);
}

bool CEffect3dSpin::LeavesVisible() const
{
    return CameraLeafLeavesVisible(*this);
}

CDouble3DPoint CEffect3dSpin::Rotate(const CDouble3DPoint& p, int nOrder, double ax, double ay, double az)
{
    auto x = [ax](const CDouble3DPoint& q) { return q.RotatedX(ax); };
    auto y = [ay](const CDouble3DPoint& q) { return q.RotatedY(ay); };
    auto z = [az](const CDouble3DPoint& q) { return q.RotatedZ(az); };
    switch (nOrder)
    {
    case 0:
        return z(y(x(p)));
    case 1:
        return y(z(x(p)));
    case 2:
        return z(x(y(p)));
    case 3:
        return x(z(y(p)));
    case 4:
        return y(x(z(p)));
    case 5:
        return x(y(z(p)));
    default:
        return p;
    }
}

void CEffect3dSpin::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                     const SLetterTime& t)
{
    const double dLocal = StartLetter(t);
    const double p = LetterProgress(dLocal, t.m_dLength);
    const bool bReversed = m_nPlayDirection == 1;
    const double s = m_scale.At(p, bReversed) / 100;
    const double ax = m_aAngle[0].At(p, bReversed);
    const double ay = m_aAngle[1].At(p, bReversed);
    const double az = m_aAngle[2].At(p, bReversed);
    const CDoublePoint centre = GetLetterCentre(letter);
    CDouble3DPoint aCorner[4];
    const int n = GetLetterCorners3D(aCorner, letter, centre);
    for (int i = 0; i < n; ++i)
    {
        aCorner[i] = Rotate(aCorner[i] * s, m_nRotationOrder, ax, ay, az);
    }
    m = ProjectLetter(letter, CDouble3DPoint(centre.x, centre.y, 0), aCorner, n);
    ApplyScaleAlphaTint(p, bReversed, c);
}

void CEffect3dSpin::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            for (const SKeyedValue& v : m_aAngle)
            {
                WriteKeyed(ar, v);
            }
            WriteCameraBlock(ar);
            WriteCascadeBlock(ar);
        },
        [&](int s)
        {
            if (s < 9)
            {
                LoadOldBody(ar, s);
                return;
            }
            ReadKeyed(ar, m_aAngle[0]);
            ReadKeyed(ar, m_aAngle[1]);
            if (s >= 10)
            {
                ReadKeyed(ar, m_aAngle[2]);
            }
            ReadCameraBlock(ar, 0);
            ReadCascadeBlock(ar, 0);
        });
}

// Records before 9 turned the letters about one axis, X or Y, and before the camera block kept the
// camera inline and the letter scale as whole numbers.
void CEffect3dSpin::LoadOldBody(CArchive& ar, int s)
{
    SKeyedValue old;
    int nAxis = 0;
    int nDirection = 0;
    if (s >= 1)
    {
        if (s <= 6)
        {
            m_scale.dStart = ReadLong(ar);
            m_scale.dEnd = ReadLong(ar);
        }
        if (s <= 8)
        {
            nAxis = ReadValue<int32_t>(ar);
        }
        if (s <= 4)
        {
            nDirection = ReadValue<int32_t>(ar);
            old.dStart = nDirection == 1 ? 0.0 : -90.0;
            old.dEnd = old.dStart + ReadLong(ar);
        }
        if (s <= 3)
        {
            m_nAtStart = m_nAtEnd = AT_FREEZE;
            m_bCascading = ReadValue<int32_t>(ar) != 0;
            m_nInclude = ReadValue<int32_t>(ar);
            SetOldCascadeTiming(ReadValue<int32_t>(ar));
            m_nDirection = ReadValue<int32_t>(ar);
        }
    }
    if (s >= 2 && s <= 4)
    {
        const double dFade = ReadLong(ar);
        m_alpha.dStart = nDirection == 1 ? 100.0 : 100.0 - dFade;
        m_alpha.dEnd = nDirection == 1 ? 100.0 - dFade : 100.0;
    }
    if (s >= 3 && s <= 6)
    {
        ReadOldInlineCamera(ar);
        ReadOldCameraMiddles(ar);
    }
    if (s >= 5)
    {
        if (s <= 6)
        {
            m_alpha.dStart = ReadLong(ar);
            m_alpha.dEnd = ReadLong(ar);
        }
        ar >> old.dStart >> old.dEnd;
        if (s == 8)
        {
            ar >> old.dMiddle;
        }
        else
        {
            old.dMiddle = (old.dStart + old.dEnd) * 0.5;
        }
        if (s <= 6)
        {
            m_nPlayDirection = ReadValue<int32_t>(ar);
        }
    }
    else
    {
        m_nPlayDirection = 0;
    }
    MoveOldAxis(old, nAxis);
    if (s >= 7)
    {
        ReadCameraBlock(ar, 0);
    }
    if (s >= 4)
    {
        ReadCascadeBlock(ar, s <= 5 ? 1 : 0);
    }
}

// The one axis becomes X (axis 1) or Y, with the expressions set for it; Z keeps its default.
void CEffect3dSpin::MoveOldAxis(const SKeyedValue& old, int nAxis)
{
    const int nTo = nAxis == 1 ? 0 : 1;
    m_aAngle[nTo] = SKeyedValue{old.dStart, false, old.dMiddle, old.dEnd};
    m_aAngle[1 - nTo] = SKeyedValue{};
    static const char* const kOld[] = {"_anglestart", "_hasanglemid", "_anglemid", "_angleend"};
    static const char* const kNew[2][4] = {{"_xanglestart", "_hasxanglemid", "_xanglemid", "_xangleend"},
                                           {"_yanglestart", "_hasyanglemid", "_yanglemid", "_yangleend"}};
    for (int i = 0; i < 4; ++i)
    {
        const QString strOld = QLatin1String(kOld[i]);
        const QString strText = GetExpression(strOld);
        if (!strText.isEmpty())
        {
            SetExpression(QLatin1String(kNew[nTo][i]), strText);
        }
        SetExpression(strOld, QString());
    }
}

// ---- 3D Wave ----

void CEffect3dWave::InitDefaults()
{
    ResetCamera();
    m_nFrameCount = kCreatedFrameCount;
    m_bPerspective = true;
    m_bCascading = false;
    m_nAtStart = AT_ADD_OR_REMOVE;
    m_nAtEnd = AT_FREEZE;
    m_alpha = SKeyedValue{100, true, 0, 100};
    m_tint = SKeyedValue{100, true, 100, 100};
    m_anTintColor[0] = 0xC00000;
    m_anTintColor[1] = 0xFF9900;
    m_anTintColor[2] = 0xFFFF00;
}

bool CEffect3dWave::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffect3dWave>(pOther);
    auto same = [](const double* a, const double* b) { return std::equal(a, a + CHANNEL_COUNT, b); };
    return p && CTextEffectWithCameraObj::IsEqual(pOther) && same(m_adAmplitude, p->m_adAmplitude) &&
           same(m_adFrequencyHorz, p->m_adFrequencyHorz) && same(m_adFrequencyVert, p->m_adFrequencyVert) &&
           same(m_adFrequencyTime, p->m_adFrequencyTime) &&
           same(m_adFrequencyRadius, p->m_adFrequencyRadius) && same(m_adPhase, p->m_adPhase) &&
           std::equal(m_abHasChannel, m_abHasChannel + CHANNEL_COUNT, p->m_abHasChannel) &&
           m_bMirrorHorz == p->m_bMirrorHorz && m_bMirrorVert == p->m_bMirrorVert &&
           m_bFixLeft == p->m_bFixLeft && m_bFixRight == p->m_bFixRight && m_bFixTop == p->m_bFixTop &&
           m_bFixBottom == p->m_bFixBottom && m_dDelayIn == p->m_dDelayIn && m_dDecayOut == p->m_dDecayOut;
}

void CEffect3dWave::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CTextEffectWithCameraObj::BeginLetterFrame(target, nFrame, nCount);
    m_rcText = target.m_rcBounds;
}

double CEffect3dWave::GetEnvelope(double p, double u, double v) const
{
    double e = 1;
    if (m_bFixLeft)
    {
        e = u;
    }
    if (m_bFixRight)
    {
        e *= 1 - u;
    }
    if (m_bFixLeft && m_bFixRight)
    {
        e *= 4;
    }
    if (m_bFixTop)
    {
        e *= v;
    }
    if (m_bFixBottom)
    {
        e *= 1 - v;
    }
    if (m_bFixTop && m_bFixBottom)
    {
        e *= 4;
    }
    const double D = m_dDelayIn / 100;
    if (m_dDelayIn != 0 && p < D)
    {
        e *= std::sin(kPi / 2 * std::sin(kPi / 2 * p / D));
    }
    const double F = m_dDecayOut / 100;
    if (m_dDecayOut != 0 && p > 1 - F)
    {
        e *= std::sin(kPi / 2 * std::sin(kPi / 2 * (1 - p) / F));
    }
    if (m_dDelayIn + m_dDecayOut > 100)
    {
        e *= (m_dDelayIn + m_dDecayOut) / 100;
    }
    return e;
}

double CEffect3dWave::GetWaveAngle(int i, double u, double v, double r, double t) const
{
    return 2 * kPi *
               (m_adFrequencyHorz[i] * u - m_adFrequencyTime[i] * t + m_adFrequencyVert[i] * v +
                m_adFrequencyRadius[i] * r) +
           m_adPhase[i] * kPi / 180;
}

void CEffect3dWave::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                     const SLetterTime& time)
{
    const double dLocal = StartLetter(time);
    const CDoublePoint centre = GetLetterCentre(letter);
    CDouble3DPoint aCorner[4];
    const int n = GetLetterCorners3D(aCorner, letter, centre);
    // A text without width or height has no wave across it.
    const double L = m_rcText.GetLeft(), T = m_rcText.GetTop();
    const double W = m_rcText.GetRight() - L, H = m_rcText.GetBottom() - T;
    auto norm = [](double d, double dSize) { return dSize != 0 ? d / dSize : 0.0; };
    const double t = time.m_dLength != 0 ? dLocal / time.m_dLength : 0.0;
    for (int i = 0; i < n; ++i)
    {
        CDouble3DPoint& q = aCorner[i];
        const double u = norm(q.x + centre.x - L, W), v = norm(q.y + centre.y - T, H);
        const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
        const double e = GetEnvelope(t, u, v);
        double x = q.x, y = q.y, z = q.z;
        if (m_abHasChannel[CH_X])
        {
            const double w = std::cos(GetWaveAngle(CH_X, u, v, r, t)) * (m_bMirrorVert ? 2 * (u - 0.5) : 1.0);
            x += w * m_adAmplitude[CH_X] / 100 * W * e;
        }
        if (m_abHasChannel[CH_Y])
        {
            const double w = std::sin(GetWaveAngle(CH_Y, u, v, r, t)) * (m_bMirrorHorz ? 2 * (v - 0.5) : 1.0);
            y += w * m_adAmplitude[CH_Y] / 100 * H * e;
        }
        if (m_abHasChannel[CH_Z])
        {
            z = std::cos(GetWaveAngle(CH_Z, u, v, r, t)) * m_adAmplitude[CH_Z] / 100 * e * (W + H) / 2;
        }
        q = CDouble3DPoint(x, y, z);
    }
    m = ProjectLetter(letter, CDouble3DPoint(centre.x, centre.y, 0), aCorner, n);
    if (!m_abHasChannel[CH_COLOR] && !m_abHasChannel[CH_ALPHA])
    {
        return;
    }
    // Tint and opacity waves are taken once per letter, at its pivot.
    const double uc = norm(centre.x - L, W), vc = norm(centre.y - T, H);
    const double rc = std::sqrt((uc - 0.5) * (uc - 0.5) + (vc - 0.5) * (vc - 0.5));
    const double g = std::sqrt(GetEnvelope(t, uc, vc));
    auto piecewise = [](double q, const SKeyedValue& k, double dScale)
    {
        const double s = k.dStart * dScale, mid = k.dMiddle * dScale, e = k.dEnd * dScale;
        if (!k.bHasMiddle)
        {
            return s + q * (e - s);
        }
        return q < 0.5 ? s + 2 * q * (mid - s) : mid + (2 * q - 1) * (e - mid);
    };
    if (m_abHasChannel[CH_COLOR])
    {
        const double q = (std::cos(GetWaveAngle(CH_COLOR, uc, vc, rc, t)) * g + 1) / 2;
        const double k = piecewise(q, m_tint, 0.01);
        uint32_t nColor = 0;
        if (!m_tint.bHasMiddle)
        {
            nColor = LerpColor(q, m_anTintColor[0], m_anTintColor[2]);
        }
        else if (q < 0.5)
        {
            nColor = LerpColor(2 * q, m_anTintColor[0], m_anTintColor[1]);
        }
        else
        {
            nColor = LerpColor(2 * q - 1, m_anTintColor[1], m_anTintColor[2]);
        }
        c = c * TintTransform(256, k, nColor);
    }
    if (m_abHasChannel[CH_ALPHA])
    {
        const double q = (std::cos(GetWaveAngle(CH_ALPHA, uc, vc, rc, t)) * g + 1) / 2;
        const double a = std::clamp(piecewise(q, m_alpha, 2.56), 0.0, 256.0);
        c = c * CColorTransform(RoundToInt(a), 256, 256, 256, 0, 0, 0, 0);
    }
}

void CEffect3dWave::Serialize(CArchive& ar)
{
    double* aRows[6] = {m_adAmplitude,     m_adFrequencyHorz,   m_adFrequencyVert,
                        m_adFrequencyTime, m_adFrequencyRadius, m_adPhase};
    bool* aFlags[11] = {&m_bMirrorHorz,     &m_bMirrorVert,     &m_bFixLeft,        &m_bFixRight,
                        &m_bFixTop,         &m_bFixBottom,      &m_abHasChannel[0], &m_abHasChannel[1],
                        &m_abHasChannel[2], &m_abHasChannel[3], &m_abHasChannel[4]};
    const auto store = [&]
    {
        for (double* pRow : aRows)
        {
            for (int i = 0; i < CHANNEL_COUNT; ++i)
            {
                ar << pRow[i];
            }
        }
        for (bool* pFlag : aFlags)
        {
            ar << int32_t(*pFlag);
        }
        ar << m_dDelayIn << m_dDecayOut;
        WriteCameraBlock(ar);
        WriteCascadeBlock(ar);
    };
    const auto load = [&](int nSchema)
    {
        ar >> m_adAmplitude[0] >> m_adAmplitude[1] >> m_adAmplitude[2];
        if (nSchema >= 12)
        {
            ar >> m_adAmplitude[3] >> m_adAmplitude[4];
            for (int nRow = 1; nRow < 6; ++nRow)
            {
                for (int i = 0; i < CHANNEL_COUNT; ++i)
                {
                    ar >> aRows[nRow][i];
                }
            }
            for (bool* pFlag : aFlags)
            {
                *pFlag = ReadValue<int32_t>(ar) != 0;
            }
        }
        else
        {
            // Older records held three fixed waves: only their phases and the fixed edges carry over.
            for (int i = 0; i < (nSchema >= 10 ? 6 : 3); ++i)
            {
                (void)ReadValue<double>(ar);
            }
            ar >> m_adPhase[0] >> m_adPhase[1] >> m_adPhase[2];
            m_bFixLeft = ReadValue<int32_t>(ar) != 0;
            m_bFixRight = ReadValue<int32_t>(ar) != 0;
            m_bFixTop = ReadValue<int32_t>(ar) != 0;
            m_bFixBottom = ReadValue<int32_t>(ar) != 0;
            for (int i = 0; i < (nSchema == 11 ? 3 : 2); ++i)
            {
                (void)ReadValue<int32_t>(ar);
            }
        }
        ar >> m_dDelayIn >> m_dDecayOut;
        ReadCameraBlock(ar, nSchema <= 6 ? 1 : 0);
        ReadCascadeBlock(ar, nSchema <= 5 ? 1 : 0);
    };
    SerializeLeaf(ar, kSchema, store, load);
}

// ---- Shared by the 3-D leaves ----

bool CameraLeafLeavesVisible(const CTextEffectWithCameraObj& e)
{
    if (!e.CTextEffectWithCascadeObj::LeavesVisible())
    {
        return false;
    }
    if (!e.IsWholeObject() && e.m_bCascading && e.m_nAtEnd != CTextEffectWithCascadeObj::AT_FREEZE)
    {
        return true;
    }
    if (e.m_nPlayDirection == 0)
    {
        return e.m_alpha.dEnd > 0 && !IsWithinTolerance(e.m_scale.dEnd);
    }
    if (e.m_nPlayDirection == 1)
    {
        return e.m_alpha.dStart > 0 && !IsWithinTolerance(e.m_scale.dStart);
    }
    return true;
}

// ---- Vortex ----

IMPLEMENT_SERIAL(CEffectCartwheel, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | CEffectCartwheel::kSchema)

void CEffectCartwheel::InitDefaults()
{
    ResetCamera();
    m_nFrameCount = kCreatedFrameCount;
    m_nGravitationAnchor = m_nMidpointMode = 4;
    m_gravitation = m_midpoint = CDouble3DPoint(0, 0, 0);
    std::fill(std::begin(m_adRotate), std::end(m_adRotate), 0.0);
    m_bCascading = true;
    m_nAtStart = AT_FREEZE;
    m_nAtEnd = AT_ADD_OR_REMOVE;
}

bool CEffectCartwheel::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectCartwheel>(pOther);
    auto same = [](const CDouble3DPoint& a, const CDouble3DPoint& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return p && CTextEffectWithCameraObj::IsEqual(pOther) &&
           p->m_nGravitationAnchor == m_nGravitationAnchor && same(p->m_gravitation, m_gravitation) &&
           p->m_nMidpointMode == m_nMidpointMode && same(p->m_midpoint, m_midpoint) &&
           std::equal(m_adRotate, m_adRotate + 3, p->m_adRotate);
}

bool CEffectCartwheel::LeavesVisible() const
{
    return CameraLeafLeavesVisible(*this);
}

void CEffectCartwheel::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CTextEffectWithCameraObj::BeginLetterFrame(target, nFrame, nCount);
    m_rcText = target.m_rcBounds;
}

CDouble3DPoint CEffectCartwheel::AnchorPoint(const CDouble3DPoint& pt, int nAnchor,
                                             const CDoublePoint& c) const
{
    // Per anchor, what x and y gain: 0 nothing, 1 the text's left or top, 2 its right or bottom, 3 the
    // letter's centre.
    static constexpr int kGain[12][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1},
                                         {1, 2}, {0, 2}, {2, 2}, {3, 3}, {3, 0}, {0, 3}};
    const int nX = nAnchor >= 0 && nAnchor < 12 ? kGain[nAnchor][0] : 0;
    const int nY = nAnchor >= 0 && nAnchor < 12 ? kGain[nAnchor][1] : 0;
    const double aX[4] = {0, m_rcText.GetLeft(), m_rcText.GetRight(), c.x};
    const double aY[4] = {0, m_rcText.GetTop(), m_rcText.GetBottom(), c.y};
    const double x = pt.x * 20 + aX[nX], y = pt.y * 20 + aY[nY];
    return CDouble3DPoint(x, y, pt.z * 20);
}

void CEffectCartwheel::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                        const SLetterTime& t)
{
    const double dLocal = StartLetter(t);
    const double p = LetterProgress(dLocal, t.m_dLength);
    const bool bReversed = m_nPlayDirection == 1;
    const double s = m_scale.At(p, bReversed) / 100;
    double a[3];
    for (int i = 0; i < 3; ++i)
    {
        a[i] = SKeyedValue{0, false, 0, m_adRotate[i]}.At(p, bReversed);
    }
    const CDoublePoint centre = GetLetterCentre(letter);
    CDouble3DPoint aCorner[4];
    const int n = GetLetterCorners3D(aCorner, letter, centre);
    const CDouble3DPoint G = AnchorPoint(m_gravitation, m_nGravitationAnchor, centre);
    // Modes 12 to 14 anchor like 9 to 11; 15 and above leave the midpoint as stored.
    const int nMid = m_nMidpointMode;
    const CDouble3DPoint M = AnchorPoint(
        m_midpoint, nMid >= 12 && nMid <= 14 ? nMid - 3 : (nMid >= 1 && nMid <= 11 ? nMid : 0), centre);
    const CDouble3DPoint S(centre.x, centre.y, 0);
    const CDouble3DPoint& from = bReversed ? G : S;
    const CDouble3DPoint& to = bReversed ? S : G;
    // Axes the mode keeps straight, bit 0 x, bit 1 y, bit 2 z.
    static constexpr int kStraight[] = {4, 6, 5, 4, 2, 1, 6, 5, 3, 7};
    const int nStraight = nMid >= 12 && nMid <= 21 ? kStraight[nMid - 12] : 0;
    auto axis = [&](double f, double mid, double e, int nAxis)
    { return (nStraight & (1 << nAxis)) ? f + p * (e - f) : InterpolateThreePoint(p, f, mid, e); };
    const CDouble3DPoint pos(axis(from.x, M.x, to.x, 0), axis(from.y, M.y, to.y, 1),
                             axis(from.z, M.z, to.z, 2));
    for (int i = 0; i < n; ++i)
    {
        aCorner[i] = CEffect3dSpin::Rotate(aCorner[i] * s, m_nRotationOrder, a[0], a[1], a[2]);
    }
    m = ProjectLetter(letter, pos, aCorner, n);
    ApplyScaleAlphaTint(p, bReversed, c);
}

void CEffectCartwheel::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << int32_t(m_nGravitationAnchor);
            WritePoint(ar, m_gravitation);
            ar << int32_t(m_nMidpointMode);
            WritePoint(ar, m_midpoint);
            ar << m_adRotate[0] << m_adRotate[1] << m_adRotate[2];
            WriteCameraBlock(ar);
            WriteCascadeBlock(ar);
        },
        [&](int v)
        {
            if (v >= 1)
            {
                LoadBody(ar, v);
            }
            if (v >= 2 && v <= 6)
            {
                ReadOldCameraMiddles(ar);
            }
            if (v == 3)
            {
                m_bCascading = ReadValue<int32_t>(ar) != 0;
            }
            else if (v >= 4)
            {
                m_bCascading = true;
            }
            if (v >= 7)
            {
                // The camera block keeps a rotation order of its own; the one this record held
                // before it is the one the letters turn by.
                const int nOrder = m_nRotationOrder;
                ReadCameraBlock(ar, 0);
                if (v < 8)
                {
                    m_nRotationOrder = nOrder;
                }
            }
            if (v >= 4)
            {
                ReadCascadeBlock(ar, v <= 5 ? 1 : 0);
            }
        });
}

// Records before 7 stored whole numbers, the scale, fade and direction of their time, and before 4
// the cascade settings.
void CEffectCartwheel::LoadBody(CArchive& ar, int v)
{
    if (v < 7)
    {
        m_scale.dStart = ReadLong(ar);
        m_scale.dEnd = ReadLong(ar);
    }
    if (v < 5)
    {
        const double dFade = ReadLong(ar);
        const int32_t nOldDirection = ReadValue<int32_t>(ar);
        m_alpha.dStart = 100.0;
        m_alpha.dEnd = 100.0 - dFade;
        m_nPlayDirection = 1 - nOldDirection;
        if (m_nPlayDirection != 0)
        {
            std::swap(m_scale.dStart, m_scale.dEnd);
        }
    }
    else if (v < 7)
    {
        m_nPlayDirection = ReadValue<int32_t>(ar);
    }
    if (v < 4)
    {
        SetOldCascadeEnds();
        m_nInclude = ReadValue<int32_t>(ar);
        SetOldCascadeTiming(ReadValue<int32_t>(ar));
        m_nDirection = ReadValue<int32_t>(ar);
    }
    const auto readPoint = [&ar, v] { return v < 7 ? ReadLongPoint(ar) : ReadPoint(ar); };
    m_nGravitationAnchor = ReadValue<int32_t>(ar);
    m_gravitation = readPoint();
    m_nMidpointMode = ReadValue<int32_t>(ar);
    m_midpoint = readPoint();
    if (v < 8)
    {
        m_nRotationOrder = ReadValue<int32_t>(ar);
    }
    const CDouble3DPoint rotate = readPoint();
    m_adRotate[0] = rotate.x, m_adRotate[1] = rotate.y, m_adRotate[2] = rotate.z;
    if (v < 7)
    {
        ReadOldInlineCamera(ar);
    }
}

// ---- Explode ----

IMPLEMENT_SERIAL(CEffectExplode, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | CEffectExplode::kSchema)

void CEffectExplode::InitDefaults()
{
    ResetCamera();
    m_nFrameCount = kCreatedFrameCount;
    m_dCenterX = 0;
    m_dCenterY = 30;
    m_dCenterZ = 0;
    m_dZSpread = 250;
    m_dCenterRandom = 0;
    m_dGravityDirection = 90;
    m_dGravityStrength = 1;
    m_dVelocity = 8;
    m_nRandomSeed = 1;
    m_dRotate = 0;
    m_bRotateUniform = m_bCenterIndividual = false;
    m_bCascading = false;
    m_nAtStart = AT_FREEZE;
    m_nAtEnd = AT_ADD_OR_REMOVE;
    m_scale.dStart = m_scale.dEnd = 100;
}

bool CEffectExplode::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectExplode>(pOther);
    return p && CTextEffectWithCameraObj::IsEqual(pOther) && p->m_dCenterX == m_dCenterX &&
           p->m_dCenterY == m_dCenterY && p->m_dCenterZ == m_dCenterZ && p->m_dZSpread == m_dZSpread &&
           p->m_dCenterRandom == m_dCenterRandom && p->m_dGravityDirection == m_dGravityDirection &&
           p->m_dGravityStrength == m_dGravityStrength && p->m_dVelocity == m_dVelocity &&
           p->m_nRandomSeed == m_nRandomSeed && p->m_dRotate == m_dRotate &&
           p->m_bRotateUniform == m_bRotateUniform && p->m_bCenterIndividual == m_bCenterIndividual;
}

bool CEffectExplode::LeavesVisible() const
{
    return CameraLeafLeavesVisible(*this);
}

int CEffectExplode::NextRandom()
{
    m_nRandomState = m_nRandomState * 214013u + 2531011u;
    return int((m_nRandomState >> 16) & 0x7FFF);
}

// Seeded on every frame, so every frame draws the same numbers and the explosion holds together.
void CEffectExplode::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CTextEffectWithCameraObj::BeginLetterFrame(target, nFrame, nCount);
    SeedRandom(uint32_t(m_nRandomSeed));
    m_adLetterRandom.resize(size_t(std::max(0, nCount)));
    for (double& d : m_adLetterRandom)
    {
        d = NextRandom() / 32767.0 * 2 - 1;
    }
}

void CEffectExplode::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                      const SLetterTime& t)
{
    const double dLocal = StartLetter(t);
    auto draw = [this]() { return 2.0 * NextRandom() / 32767 - 1; };
    double adEnd[3] = {0, 0, 0};
    adEnd[2] = draw() * m_dRotate;
    if (!m_bRotateUniform)
    {
        adEnd[0] = draw() * m_dRotate;
        adEnd[1] = draw() * m_dRotate;
    }
    const double p = LetterProgress(dLocal, t.m_dLength);
    const bool bReversed = m_nPlayDirection == 1;
    const double s = m_scale.At(p, bReversed) / 100;
    double a[3];
    for (int i = 0; i < 3; ++i)
    {
        a[i] = SKeyedValue{0, false, 0, adEnd[i]}.At(p, bReversed);
    }
    const CDoublePoint centre = GetLetterCentre(letter);
    CDouble3DPoint aCorner[4];
    const int n = GetLetterCorners3D(aCorner, letter, centre);
    const double T = std::max(0.0, bReversed ? t.m_dLength - dLocal - 1 : dLocal);
    const double dGravity = (T * m_dGravityStrength) * (T * m_dGravityStrength);
    const CDoublePoint GV(std::cos(m_dGravityDirection * kPi / 180) * dGravity,
                          std::sin(m_dGravityDirection * kPi / 180) * dGravity);
    const double vT = m_dVelocity * T;
    CDoublePoint B(m_dCenterX, m_dCenterY);
    if (!IsWithinTolerance(m_dCenterRandom))
    {
        const double L = std::sqrt(B.x * B.x + B.y * B.y) + 1;
        B.x += draw() * m_dCenterRandom / 100 * L;
        B.y += draw() * m_dCenterRandom / 100 * L;
    }
    const CDoublePoint from = m_bCenterIndividual ? CDoublePoint(0, 0) : centre;
    const CDoublePoint D(from.x - B.x * 20, from.y - B.y * 20);
    const double d = std::max(1.0, std::sqrt(D.x * D.x + D.y * D.y) / 20);
    const double k = (NextRandom() / 32767.0 + 1) * vT / d;
    const size_t nRandom = size_t(t.m_nIndex) < m_adLetterRandom.size() ? size_t(t.m_nIndex) : 0;
    const double dDepth = m_adLetterRandom.empty() ? 0.0 : m_adLetterRandom[nRandom];
    const CDouble3DPoint pos(centre.x + (D.x + GV.x) * k * 0.5, centre.y + (D.y + GV.y) * k * 0.5,
                             (m_dZSpread * dDepth - m_dCenterZ) * k);
    for (int i = 0; i < n; ++i)
    {
        aCorner[i] = CEffect3dSpin::Rotate(aCorner[i] * s, 0, a[0], a[1], a[2]);
    }
    m = ProjectLetter(letter, pos, aCorner, n);
    ApplyScaleAlphaTint(p, bReversed, c);
}

void CEffectExplode::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << m_dCenterX << m_dCenterY << m_dGravityDirection << m_dGravityStrength << m_dVelocity
               << int32_t(m_nRandomSeed) << m_dRotate << int32_t(m_bRotateUniform) << m_dCenterZ
               << m_dCenterRandom << int32_t(m_bCenterIndividual) << m_dZSpread;
            WriteCameraBlock(ar);
            WriteCascadeBlock(ar);
        },
        [&](int v)
        {
            if (v >= 1)
            {
                LoadBody(ar, v);
            }
            if (v >= 2 && v <= 6)
            {
                ReadOldInlineCamera(ar);
                ReadOldCameraMiddles(ar);
            }
            if (v < 3)
            {
                m_bCascading = false;
            }
            if (v == 3)
            {
                SetOldCascadeEnds();
                m_bCascading = ReadValue<int32_t>(ar) != 0;
                m_nInclude = ReadValue<int32_t>(ar);
                m_nDirection = ReadValue<int32_t>(ar);
                SetOldCascadeTiming(ReadValue<int32_t>(ar));
            }
            if (v >= 5 && v < 7)
            {
                m_scale.dStart = ReadLong(ar);
                m_scale.dEnd = ReadLong(ar);
                m_alpha.dStart = ReadLong(ar);
                m_alpha.dEnd = ReadLong(ar);
            }
            if (v >= 7)
            {
                ReadCameraBlock(ar, 0);
            }
            if (v >= 4)
            {
                ReadCascadeBlock(ar, v <= 5 ? 1 : 0);
            }
        });
}

// Records before 7 held the bomb's place in whole pixels; before 5 a scale amount and a fade that
// the effect grew and faded its letters by.
void CEffectExplode::LoadBody(CArchive& ar, int v)
{
    if (v < 7)
    {
        m_dCenterX = ReadLong(ar);
        m_dCenterY = ReadLong(ar);
    }
    else
    {
        ar >> m_dCenterX >> m_dCenterY;
    }
    ar >> m_dGravityDirection >> m_dGravityStrength >> m_dVelocity;
    m_nRandomSeed = ReadValue<int32_t>(ar);
    const double dOldScale = v < 5 ? ReadValue<double>(ar) : 0.0;
    ar >> m_dRotate;
    if (v < 5)
    {
        const double dFade = ReadLong(ar);
        m_nPlayDirection = ReadValue<int32_t>(ar);
        // What these records showed: the letters grew by the scale amount and faded by the fade,
        // both the other way round when played in reverse.
        m_scale.dStart = 100.0;
        m_scale.dEnd = double(RoundToInt(dOldScale + 100.0));
        m_alpha.dStart = m_nPlayDirection == 0 ? 100.0 : 100.0 - dFade;
        m_alpha.dEnd = m_nPlayDirection == 0 ? 100.0 - dFade : 100.0;
    }
    else if (v < 7)
    {
        m_nPlayDirection = ReadValue<int32_t>(ar);
    }
    m_bRotateUniform = ReadValue<int32_t>(ar) != 0;
    if (v >= 8)
    {
        ar >> m_dCenterZ >> m_dCenterRandom;
        m_bCenterIndividual = ReadValue<int32_t>(ar) != 0;
    }
    else
    {
        m_dCenterZ = -250;
        m_dCenterRandom = 0;
        m_bCenterIndividual = false;
    }
    m_dZSpread = v >= 9 ? ReadValue<double>(ar) : 0.0;
}
