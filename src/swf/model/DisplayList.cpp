#include "swf/model/DisplayList.h"

#include <algorithm>
#include <cmath>

#include "swf/model/ActionRecords.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_DYNCREATE(CPlaceObject, CTag)
IMPLEMENT_DYNCREATE(CPlaceObject2, CPlaceObject)
IMPLEMENT_DYNCREATE(CRemoveObject2, CTag)
IMPLEMENT_DYNCREATE(CRemoveObject, CRemoveObject2)
IMPLEMENT_DYNCREATE(CFreeCharacter, CTag)
IMPLEMENT_DYNCREATE(CFrameLabel, CCharacter)

namespace
{
// The bits a signed value needs, its sign included; 0 for 0.
int SignedBitCount(int32_t n)
{
    uint32_t v = n < 0 ? uint32_t(-1 - int64_t(n)) : uint32_t(n);
    if (n == 0)
    {
        return 0;
    }
    int nBits = 1;
    while (v != 0)
    {
        ++nBits;
        v >>= 1;
    }
    return nBits;
}

bool ReadMatrix3(CSwfArchive& ar, CMatrix3& m)
{
    SSwfMatrixFields f;
    if (!ar.ReadMatrix(f))
    {
        return false;
    }
    m = CMatrix3(f.dScaleX, f.dRotateSkew0, 0.0, f.dRotateSkew1, f.dScaleY, 0.0, f.nTranslateX, f.nTranslateY,
                 1.0);
    return true;
}

void WriteMatrix3(CSwf& swf, const CMatrix3& m)
{
    SSwfMatrixRecord r;
    r.nScaleX = int32_t(std::lround(m(0, 0) * 65536.0));
    r.nRotateSkew0 = int32_t(std::lround(m(0, 1) * 65536.0));
    r.nRotateSkew1 = int32_t(std::lround(m(1, 0) * 65536.0));
    r.nScaleY = int32_t(std::lround(m(1, 1) * 65536.0));
    r.nTranslateX = int32_t(std::lround(m(2, 0)));
    r.nTranslateY = int32_t(std::lround(m(2, 1)));
    swf.WriteMatrixRecord(&r);
    swf.FlushBits(); // a MATRIX ends on a byte boundary
}

bool SameMatrix(const CMatrix3& a, const CMatrix3& b)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (std::abs(a(i, j) - b(i, j)) > 1e-9)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

// ---- Colour transform ----

bool SSwfCxform::IsIdentity() const
{
    return *this == SSwfCxform();
}

bool SSwfCxform::operator==(const SSwfCxform& other) const
{
    return std::equal(std::begin(aTerms), std::end(aTerms), std::begin(other.aTerms));
}

void SSwfCxform::WriteToSwf(CSwf& swf, bool bWithAlpha) const
{
    const bool bHasAdd = aTerms[4] != 0 || aTerms[5] != 0 || aTerms[6] != 0 || aTerms[7] != 0;
    const bool bHasMult = aTerms[0] != 256 || aTerms[1] != 256 || aTerms[2] != 256 || aTerms[3] != 256;
    const int nTerms = bWithAlpha ? 4 : 3;
    int nBits = 0;
    for (int i = 0; i < nTerms; ++i)
    {
        if (bHasMult)
        {
            nBits = std::max(nBits, SignedBitCount(aTerms[i]));
        }
        if (bHasAdd)
        {
            nBits = std::max(nBits, SignedBitCount(aTerms[4 + i]));
        }
    }
    nBits = std::min(nBits, 15);
    swf.FlushBits();
    swf.WriteBits(bHasAdd ? 1 : 0, 1, false);
    swf.WriteBits(bHasMult ? 1 : 0, 1, false);
    swf.WriteBits(nBits, 4, false);
    for (int nGroup = 0; nGroup < 2; ++nGroup)
    {
        if (nGroup == 0 ? bHasMult : bHasAdd)
        {
            for (int i = 0; i < nTerms; ++i)
            {
                swf.WriteBits(aTerms[nGroup * 4 + i], nBits, true);
            }
        }
    }
    swf.FlushBits();
}

// ---- PlaceObject ----

const std::vector<SClipAction>& CPlaceObject::GetClipActions() const
{
    static const std::vector<SClipAction> kNone;
    return m_pRare ? m_pRare->aClipActions : kNone;
}

CPlaceObject::SRareParts& CPlaceObject::RareParts()
{
    if (!m_pRare)
    {
        m_pRare = std::make_unique<SRareParts>();
    }
    return *m_pRare;
}

void CPlaceObject::CopyRarePartsFrom(const CPlaceObject& other)
{
    m_pRare = other.m_pRare ? std::make_unique<SRareParts>(*other.m_pRare) : nullptr;
}

bool CPlaceObject::ReadFromSwf(CSwfArchive& ar)
{
    const uint32_t nStart = ar.GetPosition();
    m_cxform = SSwfCxform();
    if (!ar.ReadU16(&m_nCharacterId) || !ar.ReadU16(&m_nDepth) || !ReadMatrix3(ar, m_matrix))
    {
        return false;
    }
    if (ar.GetPosition() - nStart < GetLength())
    {
        return ar.ReadCxform(m_cxform.aTerms, false);
    }
    return true;
}

void CPlaceObject::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nCharacterId);
    swf.WriteU16(m_nDepth);
    WriteMatrix3(swf, m_matrix);
    if (!m_cxform.IsIdentity())
    {
        m_cxform.WriteToSwf(swf, false);
    }
    swf.EndTag();
}

void CPlaceObject::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CPlaceObject>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_nPlacedInFrame = p->m_nPlacedInFrame;
        m_nCharacterId = p->m_nCharacterId;
        m_nDepth = p->m_nDepth;
        m_matrix = p->m_matrix;
        m_cxform = p->m_cxform;
        CopyRarePartsFrom(*p);
    }
}

bool CPlaceObject::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CPlaceObject>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->GetClipActions() == GetClipActions() &&
           p->m_nCharacterId == m_nCharacterId && p->m_nDepth == m_nDepth &&
           SameMatrix(p->m_matrix, m_matrix) && p->m_cxform == m_cxform;
}

// ---- PlaceObject2 ----

bool CPlaceObject2::ReadFromSwf(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    uint8_t nFlags = 0;
    m_pRare.reset();
    if (!ar.ReadU8(&nFlags) || !ar.ReadU16(&m_nDepth))
    {
        return false;
    }
    m_bMove = (nFlags & 0x01) != 0;
    m_bHasCharacter = (nFlags & 0x02) != 0;
    m_bHasMatrix = (nFlags & 0x04) != 0;
    m_bHasColorTransform = (nFlags & 0x08) != 0;
    m_matrix.SetIdentity();
    m_cxform = SSwfCxform();
    m_nRatio = 0;
    m_nClipDepth = 0;
    if ((m_bHasCharacter && !ar.ReadU16(&m_nCharacterId)) || (m_bHasMatrix && !ReadMatrix3(ar, m_matrix)) ||
        (m_bHasColorTransform && !ar.ReadCxform(m_cxform.aTerms, true)) ||
        ((nFlags & 0x10) != 0 && !ar.ReadU16(&m_nRatio)) ||
        ((nFlags & 0x20) != 0 && !ar.ReadString(RareParts().strName, -1)) ||
        ((nFlags & 0x40) != 0 && !ar.ReadU16(&m_nClipDepth)))
    {
        return false;
    }
    if ((nFlags & 0x80) == 0)
    {
        return true;
    }
    // Clip actions: a reserved word and the union of all events, then one record per event set.
    const bool bWideFlags = ar.GetVersion() >= 6;
    auto readFlags = [&ar, bWideFlags](uint32_t& n)
    {
        uint16_t n16 = 0;
        if (bWideFlags)
        {
            return ar.ReadU32(&n);
        }
        const bool bOk = ar.ReadU16(&n16);
        n = n16;
        return bOk;
    };
    uint16_t nReserved = 0;
    uint32_t nAllEvents = 0;
    if (!ar.ReadU16(&nReserved) || !readFlags(nAllEvents))
    {
        return false;
    }
    for (;;)
    {
        SClipAction clip;
        uint32_t nSize = 0;
        if (!readFlags(clip.nEventFlags))
        {
            return false;
        }
        if (clip.nEventFlags == 0)
        {
            return true;
        }
        if (!ar.ReadU32(&nSize) || nSize > nBodyEnd - std::min(nBodyEnd, ar.GetPosition()))
        {
            return false;
        }
        if ((clip.nEventFlags & (1u << 17)) != 0)
        {
            if (nSize == 0 || !ar.ReadU8(&clip.nKeyCode))
            {
                return false;
            }
            --nSize;
        }
        if (!ReadActionRecordBytes(ar, clip.actionBytes, nSize))
        {
            return false;
        }
        RareParts().aClipActions.push_back(std::move(clip));
    }
}

void CPlaceObject2::WriteToSwf(CSwf& swf)
{
    uint8_t nFlags = 0;
    nFlags |= m_bMove ? 0x01 : 0;
    nFlags |= m_bHasCharacter ? 0x02 : 0;
    nFlags |= m_bHasMatrix ? 0x04 : 0;
    nFlags |= m_bHasColorTransform ? 0x08 : 0;
    nFlags |= m_nRatio != 0 ? 0x10 : 0;
    const QString& strName = GetName();
    nFlags |= !strName.isEmpty() ? 0x20 : 0;
    nFlags |= m_nClipDepth != 0 ? 0x40 : 0;
    swf.BeginTag(GetCode());
    swf.WriteU8(nFlags);
    swf.WriteU16(m_nDepth);
    if (m_bHasCharacter)
    {
        swf.WriteU16(m_nCharacterId);
    }
    if (m_bHasMatrix)
    {
        WriteMatrix3(swf, m_matrix);
    }
    if (m_bHasColorTransform)
    {
        m_cxform.WriteToSwf(swf, true);
    }
    if (m_nRatio != 0)
    {
        swf.WriteU16(m_nRatio);
    }
    if (!strName.isEmpty())
    {
        swf.WriteString(strName);
    }
    if (m_nClipDepth != 0)
    {
        swf.WriteU16(m_nClipDepth);
    }
    swf.EndTag();
}

void CPlaceObject2::CopyFrom(const CChild* pOther)
{
    CPlaceObject::CopyFrom(pOther);
    if (const auto* p = DynamicDowncast<CPlaceObject2>(pOther))
    {
        m_bHasCharacter = p->m_bHasCharacter;
        m_bHasMatrix = p->m_bHasMatrix;
        m_bHasColorTransform = p->m_bHasColorTransform;
        m_bMove = p->m_bMove;
        m_nRatio = p->m_nRatio;
        m_nClipDepth = p->m_nClipDepth;
    }
}

bool CPlaceObject2::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CPlaceObject2>(pOther);
    return p != nullptr && p->GetClipActions() == GetClipActions() && p->GetCode() == GetCode() &&
           p->m_nCharacterId == m_nCharacterId && p->m_nDepth == m_nDepth &&
           p->m_bHasCharacter == m_bHasCharacter && p->m_bHasMatrix == m_bHasMatrix &&
           p->m_bHasColorTransform == m_bHasColorTransform && p->m_bMove == m_bMove &&
           (!m_bHasMatrix || SameMatrix(p->m_matrix, m_matrix)) &&
           (!m_bHasColorTransform || p->m_cxform == m_cxform) && p->m_nRatio == m_nRatio &&
           p->m_nClipDepth == m_nClipDepth && p->GetName() == GetName();
}

const QString& CPlaceObject2::GetName() const
{
    static const QString kNone;
    return m_pRare ? m_pRare->strName : kNone;
}

void CPlaceObject2::SetName(const QString& str)
{
    if (!str.isEmpty() || m_pRare)
    {
        RareParts().strName = str;
    }
}

// ---- RemoveObject2, RemoveObject, FreeCharacter ----

bool CRemoveObject2::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU16(&m_nDepth);
}

void CRemoveObject2::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nDepth);
    swf.EndTag();
}

void CRemoveObject2::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CRemoveObject2>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_nDepth = p->m_nDepth;
    }
}

bool CRemoveObject2::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CRemoveObject2>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_nDepth == m_nDepth;
}

bool CRemoveObject::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU16(&m_nCharacterId) && ar.ReadU16(&m_nDepth);
}

void CRemoveObject::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nCharacterId);
    swf.WriteU16(m_nDepth);
    swf.EndTag();
}

void CRemoveObject::CopyFrom(const CChild* pOther)
{
    CRemoveObject2::CopyFrom(pOther);
    if (const auto* p = DynamicDowncast<CRemoveObject>(pOther))
    {
        m_nCharacterId = p->m_nCharacterId;
    }
}

bool CRemoveObject::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CRemoveObject>(pOther);
    return p != nullptr && CRemoveObject2::IsEqual(pOther) && p->m_nCharacterId == m_nCharacterId;
}

bool CFreeCharacter::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU16(&m_nCharacterId);
}

void CFreeCharacter::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nCharacterId);
    swf.EndTag();
}

void CFreeCharacter::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CFreeCharacter>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_nCharacterId = p->m_nCharacterId;
    }
}

bool CFreeCharacter::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFreeCharacter>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_nCharacterId == m_nCharacterId;
}

// ---- FrameLabel ----

bool CFrameLabel::ReadFromSwf(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    ClearLabel();
    m_bNamedAnchor = false;
    if (!ar.ReadString(m_strLabel, -1))
    {
        return false;
    }
    uint8_t nAnchor = 0;
    if (ar.GetPosition() < nBodyEnd && ar.ReadU8(&nAnchor))
    {
        m_bNamedAnchor = nAnchor != 0;
    }
    return true;
}

void CFrameLabel::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CFrameLabel>(pOther))
    {
        CCharacter::CopyFrom(pOther);
        m_strLabel = p->m_strLabel;
        m_bNamedAnchor = p->m_bNamedAnchor;
    }
}

bool CFrameLabel::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFrameLabel>(pOther);
    return p != nullptr && CCharacter::IsEqual(pOther) && p->m_strLabel == m_strLabel &&
           p->m_bNamedAnchor == m_bNamedAnchor;
}
