#include "EffectObj.h"

#include "foundation/Archive.h"
#include "foundation/Easing.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CEffectObj, CBrivoObj, VERSIONABLE_SCHEMA | CEffectObj::kSchema)
IMPLEMENT_SERIAL(CEffectShow, CEffectObj, VERSIONABLE_SCHEMA | CEffectObj::kSchema)
IMPLEMENT_SERIAL(CEffectHide, CEffectObj, VERSIONABLE_SCHEMA | CEffectObj::kSchema)
IMPLEMENT_SERIAL(CEffectTransform, CEffectObj, VERSIONABLE_SCHEMA | CEffectObj::kSchema)

namespace
{
PFN_EFFECT_FACTORY g_pfnEffectFactory = nullptr;

// Keys are points of doubles; a count from a file is checked against what remains.
constexpr size_t kKeyPointSize = 16;
} // namespace

CEffectObj::CEffectObj() = default;

CEffectObj::CEffectObj(CBrivoObj* pOwner)
    : CBrivoObj(pOwner)
{
}

CEffectObj::~CEffectObj() = default;

void CEffectObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    m_nStartFrame = 0;
    m_nFrameCount = 1;
    m_startMatrix.SetIdentity();
    m_endMatrix.SetIdentity();
    m_startColor.SetIdentity();
    m_endColor.SetIdentity();
    m_bOwnStart = true;
    m_bKeyedStart = false;
    m_nKeyCount = 0;
    m_aKeyPoints.clear();
    m_nSmoothing = 0;
    m_nSavedKeyCount = -1;
    m_aSavedKeyPoints.clear();
}

void CEffectObj::CopyEffectFrom(const CEffectObj& source)
{
    if (&source == this)
    {
        return;
    }
    m_nStartFrame = source.m_nStartFrame;
    m_nFrameCount = source.m_nFrameCount;
    m_startMatrix = source.m_startMatrix;
    m_endMatrix = source.m_endMatrix;
    m_startColor = source.m_startColor;
    m_endColor = source.m_endColor;
    m_bOwnStart = source.m_bOwnStart;
    m_bKeyedStart = source.m_bKeyedStart;
    m_nKeyCount = source.m_nKeyCount;
    m_aKeyPoints = source.m_aKeyPoints;
    m_nSmoothing = source.m_nSmoothing;
}

bool CEffectObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* p = DynamicDowncast<CEffectObj>(pOther);
    return p && CBrivoObj::IsEqual(pOther) && m_nStartFrame == p->m_nStartFrame &&
           m_nFrameCount == p->m_nFrameCount && m_startMatrix == p->m_startMatrix &&
           m_endMatrix == p->m_endMatrix && m_startColor == p->m_startColor && m_endColor == p->m_endColor &&
           m_bOwnStart == p->m_bOwnStart && m_nKeyCount == p->m_nKeyCount && m_aKeyPoints == p->m_aKeyPoints;
}

void CEffectObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nStartFrame) << int32_t(m_nFrameCount);
        m_startMatrix.Serialize(ar);
        m_endMatrix.Serialize(ar);
        m_startColor.Serialize(ar);
        m_endColor.Serialize(ar);
        ar << m_bOwnStart << m_bKeyedStart << int32_t(m_nKeyCount) << int32_t(m_nSmoothing);
        ar.WriteCount(m_aKeyPoints.size());
        for (const CDoublePoint& pt : m_aKeyPoints)
        {
            ar << pt;
        }
        return;
    }
    int32_t nStart = 0;
    int32_t nCount = 0;
    ar >> nStart >> nCount;
    m_nStartFrame = nStart;
    SetFrameCount(nCount);
    m_startMatrix.Serialize(ar);
    m_endMatrix.Serialize(ar);
    m_startColor.Serialize(ar);
    m_endColor.Serialize(ar);
    int32_t nKeys = 0;
    int32_t nSmoothing = 0;
    ar >> m_bOwnStart >> m_bKeyedStart >> nKeys >> nSmoothing;
    m_nKeyCount = nKeys;
    m_nSmoothing = nSmoothing;
    m_aKeyPoints.resize(ar.ReadCount(kKeyPointSize));
    for (CDoublePoint& pt : m_aKeyPoints)
    {
        ar >> pt;
    }
}

bool CEffectObj::HasMovement() const
{
    return m_startMatrix != m_endMatrix || m_nKeyCount > 1;
}

namespace
{
double ProgressAt(int nOffset, int nCount)
{
    if (nOffset >= nCount || nCount <= 0)
    {
        return 1.0;
    }
    if (nOffset < 0)
    {
        return 0.0;
    }
    return ComputeEasedProgress(nOffset, nCount, false, 0.0, false, false);
}
} // namespace

CMatrix3 CEffectObj::GetMatrixAt(int nOffset) const
{
    const double t = ProgressAt(nOffset, m_nFrameCount);
    if (t >= 1.0)
    {
        return m_endMatrix;
    }
    double a[9];
    for (int i = 0; i < 9; ++i)
    {
        const double s = m_startMatrix(i / 3, i % 3);
        a[i] = s + (m_endMatrix(i / 3, i % 3) - s) * t;
    }
    CMatrix3 m;
    m.SetElements(a);
    return m;
}

CColorTransform CEffectObj::GetColorTransformAt(int nOffset) const
{
    SColorTransformInterpolation request;
    request.m_start = m_startColor;
    request.m_end = m_endColor;
    request.m_dFrame = nOffset;
    request.m_dCount = m_nFrameCount;
    return nOffset >= m_nFrameCount ? m_endColor : InterpolateColorTransform(request);
}

bool CEffectObj::SetEndMatrix(const CMatrix3& m)
{
    m_endMatrix = m;
    return m_nFrameCount <= 1;
}

bool CEffectObj::SetEndColorTransform(const CColorTransform& c)
{
    m_endColor = c;
    return m_nFrameCount <= 1;
}

void CEffectObj::SetStartPosition(const CDoublePoint& pt, bool bUpdate)
{
    m_startMatrix.SetTranslation(pt);
    if (bUpdate)
    {
        RefreshTiming();
    }
}

void CEffectObj::SetEndPosition(const CDoublePoint& pt, bool bUpdate)
{
    m_endMatrix.SetTranslation(pt);
    if (bUpdate)
    {
        RefreshTiming();
    }
}

void CEffectObj::GetMotionPosition(int nOffset, CDoublePoint& pt1, CDoublePoint& pt2) const
{
    pt1 = GetMatrixAt(nOffset).GetTranslation();
    pt2 = pt1;
}

void CEffectObj::SetFirstKeyPoint(const CDoublePoint& pt)
{
    if (m_aKeyPoints.empty())
    {
        m_aKeyPoints.push_back(pt);
    }
    else
    {
        m_aKeyPoints[0] = pt;
    }
}

PFN_EFFECT_FACTORY SetEffectFactory(PFN_EFFECT_FACTORY pfn)
{
    PFN_EFFECT_FACTORY pOld = g_pfnEffectFactory;
    g_pfnEffectFactory = pfn;
    return pOld;
}

CEffectObj* CreateEffectForCommand(int nCommand, CBrivoObj* pOwner)
{
    if (g_pfnEffectFactory)
    {
        return g_pfnEffectFactory(nCommand, pOwner);
    }
    switch (nCommand)
    {
    case 35014:
        return new CEffectHide(pOwner);
    case 35021:
        return new CEffectShow(pOwner);
    case 35045:
        return new CEffectTransform(pOwner);
    default:
        return nullptr;
    }
}
