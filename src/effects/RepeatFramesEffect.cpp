#include "effects/RepeatFramesEffect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"

IMPLEMENT_SERIAL(CEffectRepeatFrames, CEffectObj, VERSIONABLE_SCHEMA | 1)

CEffectRepeatFrames::CEffectRepeatFrames()
{
    m_nFrameCount = 2;
}

CEffectRepeatFrames::CEffectRepeatFrames(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
    m_nFrameCount = 2;
}

void CEffectRepeatFrames::Reset(bool bReleaseScriptObjects)
{
    CEffectObj::Reset(bReleaseScriptObjects);
    m_nFrameCount = 2;
    m_nRepeatFirst = -2;
    m_nRepeatLength = 2;
    m_nRepeatCount = 1;
}

void CEffectRepeatFrames::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nRepeatFirst) << int32_t(m_nRepeatLength) << int32_t(m_nRepeatCount);
        return;
    }
    int32_t n[3] = {};
    ar >> n[0] >> n[1] >> n[2];
    m_nRepeatFirst = n[0];
    m_nRepeatLength = n[1];
    m_nRepeatCount = n[2];
    // The replayed frames carry their own placements: nothing of this effect's states applies.
    ClearStates();
    m_bResetAtStart = false;
    m_bContinueFromPrevious = true;
}

bool CEffectRepeatFrames::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectRepeatFrames>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_nRepeatFirst == m_nRepeatFirst &&
           p->m_nRepeatLength == m_nRepeatLength && p->m_nRepeatCount == m_nRepeatCount;
}

QString CEffectRepeatFrames::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

namespace
{
int Saturated(int64_t n)
{
    return int(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}
} // namespace

CEffectRepeatFrames::SRange CEffectRepeatFrames::Normalize() const
{
    SRange r{m_nRepeatFirst, m_nRepeatLength, m_nRepeatCount, m_nFrameCount};
    if (r.m_nCount <= 0)
    {
        r.m_nCount = r.m_nLength > 0 ? r.m_nFrames / r.m_nLength : 1;
    }
    if (r.m_nLength <= 0)
    {
        r.m_nLength = r.m_nCount > 0 ? r.m_nFrames / r.m_nCount : 0;
    }
    // Lengths and counts read from a damaged file may be anything: products and sums saturate.
    r.m_nFrames = Saturated(int64_t(r.m_nLength) * r.m_nCount);
    if (r.m_nFirst < 0)
    {
        r.m_nFirst = std::max(AddClampedToInt(m_nStartFrame, r.m_nFirst), 0);
    }
    int nLast = Saturated(int64_t(r.m_nFirst) + r.m_nLength - 1);
    // The range grows to whole effects and stops short of this effect's own frames.
    const int nOwnLast = Saturated(int64_t(m_nStartFrame) + r.m_nFrames - 1);
    if (const CBrivoObj* pList = GetParent())
    {
        for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
        {
            const auto* e = DynamicDowncast<CEffectObj>(pList->GetChildren().GetNext(pos));
            if (!e)
            {
                continue;
            }
            if (e == this)
            {
                if (nLast >= m_nStartFrame && nLast <= nOwnLast)
                {
                    nLast = AddClampedToInt(m_nStartFrame, -1);
                }
                if (r.m_nFirst >= m_nStartFrame && r.m_nFirst <= nOwnLast)
                {
                    r.m_nFirst = AddClampedToInt(nOwnLast, 1);
                }
                continue;
            }
            if (e->GetLastFrame() >= r.m_nFirst)
            {
                r.m_nFirst = std::min(e->GetStartFrame(), r.m_nFirst);
            }
            if (e->GetStartFrame() <= nLast && nLast < e->GetLastFrame())
            {
                nLast = e->GetLastFrame();
            }
        }
    }
    if (nLast < r.m_nFirst)
    {
        r.m_nFirst = nLast;
    }
    r.m_nLength = Saturated(int64_t(nLast) - r.m_nFirst + 1);
    return r;
}

void CEffectRepeatFrames::RefreshTiming()
{
    m_nFrameCount = std::max(Normalize().m_nFrames, 1);
}

void CEffectRepeatFrames::SetRepeat(int nFirst, int nLength, int nCount)
{
    m_nRepeatFirst = nFirst;
    m_nRepeatLength = nLength;
    m_nRepeatCount = nCount;
    // A length or count of 0 or less is worked out from the frame count the effect has.
    if (nLength > 0 && nCount > 0)
    {
        m_nFrameCount = nLength * nCount;
    }
    RefreshTiming();
}

void CEffectRepeatFrames::StoreNormalizedRange()
{
    const SRange r = Normalize();
    const int nRelative = AddClampedToInt(r.m_nFirst, -m_nStartFrame);
    m_nRepeatFirst = m_nRepeatFirst < 0 && nRelative < 0 ? nRelative : r.m_nFirst;
    m_nRepeatLength = r.m_nLength;
    m_nRepeatCount = r.m_nCount;
    RefreshTiming();
}

int CEffectRepeatFrames::MapFrame(int nOffset) const
{
    const SRange r = Normalize();
    if (r.m_nLength <= 0)
    {
        return -1;
    }
    const int nMapped = r.m_nFirst + nOffset % r.m_nLength;
    // A frame inside this effect would replay itself; only earlier frames are shown.
    return nMapped >= m_nStartFrame && nMapped <= GetLastFrame() ? -1 : nMapped;
}

bool CEffectRepeatFrames::LeavesVisible() const
{
    if (!CEffectObj::LeavesVisible())
    {
        return false;
    }
    // The object ends as the last replayed frame leaves it: the effect before the first one that
    // ends after that frame decides.
    const SRange r = Normalize();
    const int nLastRepeated = r.m_nFirst + r.m_nLength - 1;
    const CBrivoObj* pList = GetParent();
    if (!pList)
    {
        return true;
    }
    const CEffectObj* pBefore = nullptr;
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        const auto* e = DynamicDowncast<CEffectObj>(pList->GetChildren().GetNext(pos));
        if (!e)
        {
            continue;
        }
        if (e->GetLastFrame() > nLastRepeated)
        {
            break;
        }
        pBefore = e;
    }
    return !pBefore || pBefore == this || pBefore->LeavesVisible();
}
