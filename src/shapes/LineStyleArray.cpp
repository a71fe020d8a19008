#include <algorithm>
#include <memory>
#include <unordered_map>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Matrix3.h"
#include "foundation/OwnedRecords.h"
#include "shapes/LineStyle.h"
#include "swf/model/Character.h"
#include "swf/model/RGBA.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CLineStyleArray, CChild, VERSIONABLE_SCHEMA | CLineStyleArray::kSchema)

namespace
{
// Pen styles of the Windows pen records the metafile reader hands over.
enum : uint32_t
{
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0x0000000F,
    PS_GEOMETRIC = 0x00010000,
    PS_TYPE_MASK = 0x000F0000
};

// A logical length in twips under the device mapping and the import scale; at least 1.
int ConvertPenLength(double dLength, double dLogicalToDevice, const CDoublePoint& scale)
{
    if (dLogicalToDevice != 0.0)
    {
        dLength *= dLogicalToDevice;
    }
    const double s = std::sqrt((scale.x * scale.x + scale.y * scale.y) / 2);
    return std::max(1, RoundToInt(s * dLength));
}

std::vector<uint32_t> OldPenPattern(uint32_t nStyle)
{
    switch (nStyle)
    {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

std::vector<uint32_t> ExtendedPenPattern(const CLineStyleArray::SPen& pen, int nWidth,
                                         double dLogicalToDevice, const CDoublePoint& scale)
{
    const bool bGeometric = (pen.nStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    const uint32_t p = static_cast<uint32_t>(std::max(1, RoundToInt(nWidth / 20.0)));
    switch (pen.nStyle & PS_STYLE_MASK)
    {
    case PS_DASH:
        return bGeometric ? std::vector<uint32_t>{2 * p, 2 * p} : std::vector<uint32_t>{18, 3};
    case PS_DOT:
        return bGeometric ? std::vector<uint32_t>{1, 2 * p - 1} : std::vector<uint32_t>{3, 3};
    case PS_DASHDOT:
        return bGeometric ? std::vector<uint32_t>{2 * p, 2 * p, 1, 2 * p - 1}
                          : std::vector<uint32_t>{9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return bGeometric ? std::vector<uint32_t>{2 * p, 2 * p, 1, 2 * p - 1, 1, 2 * p - 1}
                          : std::vector<uint32_t>{9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    case PS_USERSTYLE:
    {
        std::vector<uint32_t> a;
        for (uint32_t n : pen.aUserStyle)
        {
            const int nTwips = ConvertPenLength(n, dLogicalToDevice, scale);
            a.push_back(static_cast<uint32_t>(std::max(1, RoundToInt(nTwips / 20.0))));
        }
        return a;
    }
    default:
        return {};
    }
}
} // namespace

CLineStyleArray::~CLineStyleArray()
{
    RemoveAll();
}

CLineStyle* CLineStyleArray::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_aStyles[static_cast<size_t>(nIndex)] : nullptr;
}

void CLineStyleArray::RemoveAll()
{
    for (CLineStyle* p : m_aStyles)
    {
        delete p;
    }
    m_aStyles.clear();
}

int CLineStyleArray::AddStyle(CLineStyle* pStyle, bool bForce)
{
    if (!pStyle)
    {
        return 0;
    }
    if (!bForce)
    {
        for (size_t i = 0; i < m_aStyles.size(); ++i)
        {
            if (m_aStyles[i] && m_aStyles[i]->IsEqual(pStyle))
            {
                delete pStyle;
                return static_cast<int>(i) + 1;
            }
        }
    }
    pStyle->SetParent(this);
    m_aStyles.push_back(pStyle);
    return GetCount();
}

int CLineStyleArray::AddNewStyle(CMovieDocument* pDocObj, uint32_t nArgb, uint16_t nWidth)
{
    return AddStyle(new CLineStyle(pDocObj, nArgb, nWidth), false);
}

int CLineStyleArray::TakeStyleFrom(CLineStyleArray& other, int nIndex, bool bForce)
{
    CLineStyle* pStyle = other.GetAt(nIndex);
    if (!pStyle)
    {
        return 0;
    }
    other.m_aStyles[static_cast<size_t>(nIndex)] = nullptr;
    return AddStyle(pStyle, bForce);
}

void CLineStyleArray::ScaleWidths(const CMatrix3& transform)
{
    const double s = transform.GetAxisLength();
    if (m_aStyles.empty() || s == 1.0)
    {
        return;
    }
    for (CLineStyle* p : m_aStyles)
    {
        if (p)
        {
            p->SetWidth(static_cast<uint16_t>(std::clamp(RoundToInt(s * p->m_nWidth), 0, 0xFFFF)));
        }
    }
}

bool CLineStyleArray::HasTranslucentStyle() const
{
    return std::any_of(m_aStyles.begin(), m_aStyles.end(),
                       [](const CLineStyle* p)
                       { return p && p->m_pColor && p->m_pColor->m_color.m_nAlpha != 255; });
}

void CLineStyleArray::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CLineStyleArray>(pOther);
    if (!p || p == this)
    {
        return;
    }
    RemoveAll();
    CloneOwnedRecords(p->m_aStyles, this, [this](CLineStyle* pStyle) { m_aStyles.push_back(pStyle); });
}

bool CLineStyleArray::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CLineStyleArray>(pOther);
    return p && AreOwnedRecordsEqual(m_aStyles, p->m_aStyles);
}

int CLineStyleArray::AddStyleFromPen(CMovieDocument* pDocObj, const SPen& pen, double dLogicalToDevice,
                                     const CDoublePoint& scale)
{
    if ((pen.nStyle & PS_STYLE_MASK) == PS_NULL)
    {
        return 0;
    }
    int nWidth = 0;
    if (!pen.bExtended || (pen.nStyle & PS_TYPE_MASK) == PS_GEOMETRIC)
    {
        nWidth = pen.nWidth == 0 ? 0 : ConvertPenLength(pen.nWidth, dLogicalToDevice, scale); // 0: hairline
    }
    const uint32_t nArgb = 0xFF000000u | ((pen.nColorRef & 0xFF) << 16) | (pen.nColorRef & 0xFF00) |
                           ((pen.nColorRef >> 16) & 0xFF);
    auto* pStyle = new CLineStyle(pDocObj, nArgb, static_cast<uint16_t>(std::min(nWidth, 0xFFFF)));
    pStyle->m_aDashPattern = pen.bExtended ? ExtendedPenPattern(pen, nWidth, dLogicalToDevice, scale)
                                           : OldPenPattern(pen.nStyle & PS_STYLE_MASK);
    return AddStyle(pStyle, false);
}

// ---- SWF ----

uint16_t CLineStyleArray::GetEnclosingCharacterCode() const
{
    const CCharacter* pCharacter = FindParentOf<CCharacter>();
    return pCharacter ? pCharacter->GetCode() : 0;
}

void CLineStyleArray::WriteToSwf(CSwf& swf)
{
    size_t n = m_aStyles.size();
    if (n < 255)
    {
        swf.WriteU8(static_cast<uint32_t>(n));
    }
    else
    {
        swf.WriteU8(255);
        if (GetEnclosingCharacterCode() == 2)
        {
            n = 255; // DefineShape has no extended count
        }
        else
        {
            n = std::min<size_t>(n, 0xFFFF);
            swf.WriteU16(static_cast<uint32_t>(n));
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        if (m_aStyles[i])
        {
            m_aStyles[i]->WriteToSwf(swf);
        }
        else
        {
            CLineStyle empty; // a taken entry still holds its place
            empty.SetParent(this);
            empty.WriteToSwf(swf);
        }
    }
}

bool CLineStyleArray::ReadFromSwf(CSwfArchive& ar)
{
    RemoveAll();
    uint8_t nByte = 0;
    if (!ar.ReadU8(&nByte))
    {
        return false;
    }
    uint32_t nCount = nByte;
    const CCharacter* pCharacter = FindParentOf<CCharacter>();
    if (nByte == 255 && pCharacter && pCharacter->GetCode() != TAG_DEFINE_SHAPE)
    {
        uint16_t nExtended = 0;
        if (!ar.ReadU16(&nExtended))
        {
            return false;
        }
        nCount = nExtended;
    }
    for (uint32_t i = 0; i < nCount; ++i)
    {
        auto pStyle = std::make_unique<CLineStyle>(ar.GetOwner(), 0xFF000000u, 0);
        pStyle->SetParent(this);
        if (!pStyle->ReadFromSwf(ar))
        {
            return false;
        }
        m_aStyles.push_back(pStyle.release());
    }
    return true;
}

// ---- Compacted output ----

uint64_t CLineStyleArray::OutputKey(const CLineStyle* pStyle)
{
    // Width plus the colour reference shifted by 16 in 32-bit arithmetic: the shift drops blue, so
    // styles that differ only in blue (or in alpha, fill or pattern) share an output style. Above
    // those 32 bits the caps, join, flags and miter limit (of a miter join): lines that a DefineShape4
    // draws differently stay apart, and for styles without options the key is the width and colour.
    if (!pStyle)
    {
        return 0;
    }
    const uint32_t nColorRef = pStyle->m_pColor ? pStyle->m_pColor->m_color.GetColorRef() : 0;
    const uint64_t nBase = static_cast<uint32_t>(pStyle->m_nWidth + (nColorRef << 16));
    const uint64_t nOptions =
        uint64_t(pStyle->m_nStartCap & 3) | uint64_t(pStyle->m_nJoin & 3) << 2 |
        uint64_t(pStyle->m_nEndCap & 3) << 4 | uint64_t(pStyle->m_bNoHScale ? 1 : 0) << 6 |
        uint64_t(pStyle->m_bNoVScale ? 1 : 0) << 7 | uint64_t(pStyle->m_bPixelHinting ? 1 : 0) << 8 |
        uint64_t(pStyle->m_bNoClose ? 1 : 0) << 9 |
        uint64_t(pStyle->m_nJoin == CLineStyle::JOIN_MITER ? pStyle->m_nMiterLimit : 0) << 10;
    return nBase | nOptions << 32;
}

void CLineStyleArray::BuildOutputMap()
{
    m_pOutputMap.reset();
    if (m_aStyles.size() < 2)
    {
        return;
    }
    m_pOutputMap = std::make_unique<std::unordered_map<uint64_t, int>>();
    for (const CLineStyle* p : m_aStyles)
    {
        m_pOutputMap->try_emplace(OutputKey(p), static_cast<int>(m_pOutputMap->size()) + 1);
    }
}

int CLineStyleArray::GetOutputIndex(int nIndex) const
{
    if (nIndex <= 1 || nIndex > GetCount() || !m_pOutputMap)
    {
        return nIndex;
    }
    const auto it = m_pOutputMap->find(OutputKey(m_aStyles[static_cast<size_t>(nIndex - 1)]));
    return it == m_pOutputMap->end() ? nIndex : it->second;
}

int CLineStyleArray::GetOutputCount() const
{
    if (GetCount() < 2)
    {
        return GetCount();
    }
    return m_pOutputMap ? static_cast<int>(m_pOutputMap->size()) : 0;
}

void CLineStyleArray::WriteCompactedToSwf(CSwf& swf)
{
    int nCount = GetOutputCount();
    if (nCount < 255)
    {
        swf.WriteU8(static_cast<uint32_t>(nCount));
    }
    else
    {
        swf.WriteU8(255);
        // Under a DefineShape, which has no extended count, readers expect 255 styles at most.
        if (GetEnclosingCharacterCode() == 2)
        {
            nCount = 255;
        }
        else
        {
            nCount = std::min(nCount, 0xFFFF);
            swf.WriteU16(static_cast<uint32_t>(nCount));
        }
    }
    int nLastWritten = 0;
    for (int i = 1; i <= GetCount() && nLastWritten < nCount; ++i)
    {
        const int nOutput = GetOutputIndex(i);
        if (nOutput > nLastWritten && m_aStyles[static_cast<size_t>(i - 1)])
        {
            m_aStyles[static_cast<size_t>(i - 1)]->WriteToSwf(swf);
            nLastWritten = nOutput;
        }
    }
}

// ---- Record ----

void CLineStyleArray::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        RemoveAll();
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema); // one version so far
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        WriteOwnedRecords(ar, m_aStyles);
        return;
    }
    ReadOwnedRecords<CLineStyle>(ar,
                                 [this](CLineStyle* pStyle)
                                 {
                                     if (pStyle)
                                     {
                                         pStyle->SetParent(this);
                                     }
                                     m_aStyles.push_back(pStyle);
                                 });
}
