#include "swf/model/FontTags.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/Matrix.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFontCore, CCharacter, VERSIONABLE_SCHEMA | CFontCore::kSchema)
IMPLEMENT_SERIAL(CDefineFont, CFontCore, VERSIONABLE_SCHEMA | CDefineFont::kSchema)
IMPLEMENT_DYNCREATE(CDefineFontInfo, CTag)
IMPLEMENT_SERIAL(CTextCore, CCharacter, VERSIONABLE_SCHEMA | CTextCore::kSchema)
IMPLEMENT_SERIAL(CDefineText, CTextCore, VERSIONABLE_SCHEMA | CDefineText::kSchema)

namespace
{
constexpr uint8_t kCharsetAnsi = 16;
constexpr uint8_t kCharsetShiftJis = 32;

// Reads the bytes between two offsets of a glyph table (relative to its start); false when they lie
// outside the body.
bool ReadSlice(CSwfArchive& ar, uint32_t nTableStart, uint32_t nFrom, uint32_t nTo, uint32_t nBodyEnd,
               QByteArray& bytes)
{
    if (nFrom > nTo || uint64_t(nTableStart) + nTo > nBodyEnd ||
        !ar.Seek(int64_t(nTableStart) + nFrom, CSwfArchive::begin))
    {
        return false;
    }
    bytes.resize(qsizetype(nTo - nFrom));
    return ar.ReadBytes(bytes.data(), nTo - nFrom);
}

bool ReadCodes(CSwfArchive& ar, bool bWide, size_t nCount, std::vector<uint16_t>& aCodes)
{
    aCodes.clear();
    if (!ar.HasBytes(nCount * (bWide ? 2 : 1)))
    {
        return false;
    }
    aCodes.resize(nCount);
    if (bWide)
    {
        return ar.ReadU16(aCodes.data(), nCount);
    }
    for (uint16_t& n : aCodes)
    {
        uint8_t b = 0;
        if (!ar.ReadU8(&b))
        {
            return false;
        }
        n = b;
    }
    return true;
}
} // namespace

bool SFontInfo::NeedsWideCodes() const
{
    return std::any_of(aCodeTable.begin(), aCodeTable.end(), [](uint16_t n) { return n > 255; });
}

// ---- DefineFont, DefineFont2, DefineFont3 ----

bool CDefineFont::ReadFromSwf(CSwfArchive& ar)
{
    m_aGlyphs.clear();
    m_aAdvances.clear();
    m_nAscent = m_nDescent = m_nLeading = 0;
    m_bHasInfo = false;
    return GetCode() == TAG_DEFINE_FONT ? ReadDefineFont(ar) : ReadDefineFont2(ar);
}

bool CDefineFont::ReadDefineFont(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    if (!CCharacter::ReadFromSwf(ar))
    {
        return false;
    }
    const uint32_t nTableStart = ar.GetPosition();
    if (nTableStart >= nBodyEnd)
    {
        return true; // a font without glyphs
    }
    uint16_t nFirst = 0;
    if (!ar.ReadU16(&nFirst))
    {
        return false;
    }
    const size_t nGlyphs = nFirst / 2;
    if (nGlyphs == 0 || nGlyphs * 2 > nBodyEnd - nTableStart)
    {
        return nGlyphs == 0;
    }
    std::vector<uint16_t> aOffsets(nGlyphs);
    aOffsets[0] = nFirst;
    if (!ar.ReadU16(aOffsets.data() + 1, nGlyphs - 1))
    {
        return false;
    }
    m_aGlyphs.resize(nGlyphs);
    for (size_t i = 0; i < nGlyphs; ++i)
    {
        const uint32_t nTo = i + 1 < nGlyphs ? aOffsets[i + 1] : nBodyEnd - nTableStart;
        if (!ReadSlice(ar, nTableStart, aOffsets[i], nTo, nBodyEnd, m_aGlyphs[i]))
        {
            return false;
        }
    }
    return true;
}

bool CDefineFont::ReadDefineFont2(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    uint8_t nFlags = 0;
    uint16_t nGlyphs = 0;
    if (!CCharacter::ReadFromSwf(ar) || !ar.ReadU8(&nFlags) || !ar.ReadU8(&m_info.nLanguageCode) ||
        !ar.ReadString(m_info.strName, 0) || !ar.ReadU16(&nGlyphs))
    {
        return false;
    }
    m_bHasInfo = true;
    m_info.bBold = (nFlags & 0x01) != 0;
    m_info.bItalic = (nFlags & 0x02) != 0;
    const bool bWideCodes = (nFlags & 0x04) != 0;
    const bool bWideOffsets = (nFlags & 0x08) != 0;
    m_info.bSmallText = (nFlags & 0x20) != 0;
    const bool bLayout = (nFlags & 0x80) != 0;
    m_info.nCharset =
        (nFlags & 0x10) != 0 ? kCharsetAnsi : ((nFlags & 0x40) != 0 ? kCharsetShiftJis : kCharsetAnsi);
    const uint32_t nTableStart = ar.GetPosition();
    const uint32_t nEntrySize = bWideOffsets ? 4 : 2;
    if (uint64_t(nGlyphs + 1) * nEntrySize > nBodyEnd - std::min(nBodyEnd, nTableStart))
    {
        // A font without glyphs may leave out the code table offset.
        return nGlyphs == 0;
    }
    std::vector<uint32_t> aOffsets(size_t(nGlyphs) + 1);
    for (uint32_t& n : aOffsets)
    {
        uint16_t n16 = 0;
        if (bWideOffsets ? !ar.ReadU32(&n) : !ar.ReadU16(&n16))
        {
            return false;
        }
        n = bWideOffsets ? n : n16;
    }
    m_aGlyphs.resize(nGlyphs);
    for (size_t i = 0; i < nGlyphs; ++i)
    {
        if (!ReadSlice(ar, nTableStart, aOffsets[i], aOffsets[i + 1], nBodyEnd, m_aGlyphs[i]))
        {
            return false;
        }
    }
    if (uint64_t(nTableStart) + aOffsets[nGlyphs] > nBodyEnd ||
        !ar.Seek(int64_t(nTableStart) + aOffsets[nGlyphs], CSwfArchive::begin) ||
        !ReadCodes(ar, bWideCodes, nGlyphs, m_info.aCodeTable))
    {
        return false;
    }
    if (bLayout)
    {
        uint16_t aMetrics[3] = {};
        if (!ar.ReadU16(aMetrics, 3) || !ar.HasBytes(size_t(nGlyphs) * 2))
        {
            return false;
        }
        m_nAscent = int16_t(aMetrics[0]);
        m_nDescent = int16_t(aMetrics[1]);
        m_nLeading = int16_t(aMetrics[2]);
        std::vector<uint16_t> aAdvances(nGlyphs);
        if (!ar.ReadU16(aAdvances.data(), nGlyphs))
        {
            return false;
        }
        m_aAdvances.assign(aAdvances.begin(), aAdvances.end());
        // The bounds and kerning tables are not kept; the factory moves on to the end of the body.
    }
    return true;
}

void CDefineFont::WriteToSwf(CSwf& swf)
{
    if (GetCode() == TAG_DEFINE_FONT)
    {
        return;
    }
    const bool bWideCodes = swf.GetVersion() > 5 || m_info.NeedsWideCodes();
    const bool bLayout = m_nAscent != 0 || m_nDescent != 0 || m_nLeading != 0 || !m_aAdvances.empty();
    uint8_t nFlags = 0x08;
    nFlags |= bWideCodes ? 0x04 : 0;
    nFlags |= m_info.bBold ? 0x01 : 0;
    nFlags |= m_info.bItalic ? 0x02 : 0;
    nFlags |= m_info.bSmallText ? 0x20 : 0;
    if (swf.GetVersion() < 6)
    {
        nFlags |= m_info.nCharset == kCharsetAnsi ? 0x10 : (m_info.nCharset == kCharsetShiftJis ? 0x40 : 0);
    }
    nFlags |= bLayout ? 0x80 : 0;
    const size_t nGlyphs = m_aGlyphs.size();
    swf.BeginTag(GetCode());
    swf.WriteU16(GetCharacterId());
    swf.WriteU8(nFlags);
    swf.WriteU8(m_info.nLanguageCode);
    swf.WriteString(m_info.strName, true);
    swf.WriteU16(uint32_t(nGlyphs));
    // Wide offsets, counted from the start of the offset table: the table itself, then the glyphs.
    uint32_t nOffset = uint32_t(nGlyphs + 1) * 4;
    for (const QByteArray& glyph : m_aGlyphs)
    {
        swf.WriteU32(nOffset);
        nOffset += uint32_t(glyph.size());
    }
    swf.WriteU32(nOffset);
    for (const QByteArray& glyph : m_aGlyphs)
    {
        swf.WriteBytes(glyph.constData(), size_t(glyph.size()));
    }
    for (size_t i = 0; i < nGlyphs; ++i)
    {
        const uint16_t nCode = i < m_info.aCodeTable.size() ? m_info.aCodeTable[i] : 0;
        if (bWideCodes)
        {
            swf.WriteU16(nCode);
        }
        else
        {
            swf.WriteU8(nCode & 0xFF);
        }
    }
    if (bLayout)
    {
        swf.WriteU16(uint16_t(m_nAscent));
        swf.WriteU16(uint16_t(m_nDescent));
        swf.WriteU16(uint16_t(m_nLeading));
        // One advance and one bounds rectangle per glyph: missing advances are 0, and the bounds the
        // reader does not keep are written as empty rectangles.
        for (size_t i = 0; i < nGlyphs; ++i)
        {
            swf.WriteU16(uint16_t(i < m_aAdvances.size() ? m_aAdvances[i] : 0));
        }
        for (size_t i = 0; i < nGlyphs; ++i)
        {
            swf.WriteRect(0, 0, 0, 0);
        }
        swf.WriteU16(0); // no kerning records
    }
    swf.EndTag();
}

void CDefineFont::CopyFrom(const CChild* pOther)
{
    const auto* pCore = DynamicDowncast<CFontCore>(pOther);
    if (pCore == nullptr || pCore == this)
    {
        return;
    }
    CFontCore::CopyFrom(pOther);
    SetCode(pCore->GetCode());
    m_nAscent = m_nDescent = m_nLeading = 0;
    m_aAdvances.clear();
    if (const auto* p = DynamicDowncast<CDefineFont>(pOther))
    {
        m_info = p->m_info;
        m_bHasInfo = p->m_bHasInfo;
        m_nAscent = p->m_nAscent;
        m_nDescent = p->m_nDescent;
        m_nLeading = p->m_nLeading;
        m_aAdvances = p->m_aAdvances;
    }
}

bool CDefineFont::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CDefineFont>(pOther);
    return p != nullptr && CFontCore::IsEqual(pOther) && p->m_info == m_info && p->m_bHasInfo == m_bHasInfo &&
           p->m_nAscent == m_nAscent && p->m_nDescent == m_nDescent && p->m_nLeading == m_nLeading &&
           p->m_aAdvances == m_aAdvances;
}

// The core's record, then the font's own: whether it has its information and the information, the
// three metrics and the advances.
void CDefineFont::Serialize(CArchive& ar)
{
    CFontCore::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << uint8_t(m_bHasInfo) << m_info.strName << uint8_t(m_info.bItalic) << uint8_t(m_info.bBold)
           << uint8_t(m_info.bSmallText) << m_info.nCharset << m_info.nLanguageCode;
        ar.WriteCount(m_info.aCodeTable.size());
        for (const uint16_t n : m_info.aCodeTable)
        {
            ar << n;
        }
        ar << m_nAscent << m_nDescent << m_nLeading;
        ar.WriteCount(m_aAdvances.size());
        for (const int16_t n : m_aAdvances)
        {
            ar << n;
        }
        return;
    }
    uint8_t nHasInfo = 0, nItalic = 0, nBold = 0, nSmall = 0;
    ar >> nHasInfo >> m_info.strName >> nItalic >> nBold >> nSmall >> m_info.nCharset >> m_info.nLanguageCode;
    m_bHasInfo = nHasInfo != 0;
    m_info.bItalic = nItalic != 0;
    m_info.bBold = nBold != 0;
    m_info.bSmallText = nSmall != 0;
    m_info.aCodeTable.resize(size_t(ar.ReadCount(2)));
    for (uint16_t& n : m_info.aCodeTable)
    {
        ar >> n;
    }
    ar >> m_nAscent >> m_nDescent >> m_nLeading;
    m_aAdvances.resize(size_t(ar.ReadCount(2)));
    for (int16_t& n : m_aAdvances)
    {
        ar >> n;
    }
}

// ---- Font core ----

size_t CFontCore::AddGlyph(const QByteArray& shape)
{
    m_aGlyphs.push_back(shape);
    return m_aGlyphs.size() - 1;
}

void CFontCore::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CFontCore>(pOther);
    if (p == nullptr || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    m_aGlyphs = p->m_aGlyphs;
}

bool CFontCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFontCore>(pOther);
    return p != nullptr && p->m_aGlyphs == m_aGlyphs && CCharacter::IsEqual(pOther);
}

// The character part, the schema byte, then the glyphs: a count and each glyph's SHAPE bytes with
// their length. Counts are checked against the bytes left before anything is allocated.
void CFontCore::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        m_aGlyphs.clear();
    }
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_aGlyphs.size());
        for (const QByteArray& glyph : m_aGlyphs)
        {
            ar.WriteCount(uint64_t(glyph.size()));
            ar.Write(glyph.constData(), uint64_t(glyph.size()));
        }
        return;
    }
    m_aGlyphs.resize(size_t(ar.ReadCount(2)));
    for (QByteArray& glyph : m_aGlyphs)
    {
        glyph.resize(qsizetype(ar.ReadCount(1)));
        ar.ReadExact(glyph.data(), uint64_t(glyph.size()));
    }
}

// ---- DefineFontInfo, DefineFontInfo2 ----

bool CDefineFontInfo::ReadFromSwf(CSwfArchive& ar)
{
    m_info = SFontInfo();
    uint8_t nNameLength = 0;
    uint8_t nFlags = 0;
    if (!ar.ReadU16(&m_nFontId) || !ar.ReadU8(&nNameLength) ||
        (nNameLength != 0 && !ar.ReadString(m_info.strName, nNameLength)) || !ar.ReadU8(&nFlags))
    {
        return false;
    }
    m_info.bBold = (nFlags & 0x02) != 0;
    m_info.bItalic = (nFlags & 0x04) != 0;
    m_info.bSmallText = (nFlags & 0x20) != 0;
    m_info.nCharset = (nFlags & 0x08) != 0 ? kCharsetAnsi : ((nFlags & 0x10) != 0 ? kCharsetShiftJis : 0);
    const bool bWideCodes = (nFlags & 0x01) != 0;
    const bool bInfo2 = GetCode() == TAG_DEFINE_FONT_INFO2;
    if (bInfo2 && !ar.ReadU8(&m_info.nLanguageCode))
    {
        return false;
    }
    const uint32_t nFixed = nNameLength + (bInfo2 ? 5u : 4u);
    if (GetLength() < nFixed)
    {
        return false;
    }
    const uint32_t n = GetLength() - nFixed;
    if (bWideCodes && n % 2 != 0)
    {
        return false;
    }
    return ReadCodes(ar, bWideCodes, bWideCodes ? n / 2 : n, m_info.aCodeTable);
}

void CDefineFontInfo::WriteToSwf(CSwf& swf)
{
    const bool bWideCodes = swf.GetVersion() > 5 || m_info.NeedsWideCodes();
    uint8_t nFlags = bWideCodes ? 0x01 : 0;
    nFlags |= m_info.bBold ? 0x02 : 0;
    nFlags |= m_info.bItalic ? 0x04 : 0;
    nFlags |= m_info.bSmallText ? 0x20 : 0;
    if (swf.GetVersion() < 6)
    {
        nFlags |= m_info.nCharset == kCharsetAnsi ? 0x08 : (m_info.nCharset == kCharsetShiftJis ? 0x10 : 0);
    }
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nFontId);
    swf.WriteString(m_info.strName, true);
    swf.WriteU8(nFlags);
    if (GetCode() == TAG_DEFINE_FONT_INFO2)
    {
        swf.WriteU8(m_info.nLanguageCode);
    }
    for (uint16_t nCode : m_info.aCodeTable)
    {
        if (bWideCodes)
        {
            swf.WriteU16(nCode);
        }
        else
        {
            swf.WriteU8(nCode & 0xFF);
        }
    }
    swf.EndTag();
}

void CDefineFontInfo::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CDefineFontInfo>(pOther))
    {
        CTag::CopyFrom(pOther);
        SetCode(p->GetCode());
        m_nFontId = p->m_nFontId;
        m_info = p->m_info;
    }
}

bool CDefineFontInfo::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CDefineFontInfo>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_nFontId == m_nFontId && p->m_info == m_info;
}

void MergeFontInfo(CCharacterMap& map, const CDefineFontInfo& tag)
{
    CCharacter* pCharacter = nullptr;
    if (map.Lookup(tag.GetFontId(), pCharacter))
    {
        if (auto* pFont = DynamicDowncast<CDefineFont>(pCharacter))
        {
            pFont->SetFontInfo(tag.GetInfo());
        }
    }
}

// ---- DefineText, DefineText2 ----

bool CTextCore::ReadFromSwf(CSwfArchive& ar)
{
    m_aRecords.clear();
    SSwfMatrixFields f;
    uint8_t nGlyphBits = 0;
    uint8_t nAdvanceBits = 0;
    if (!CCharacter::ReadFromSwf(ar) || !ar.ReadRect(m_aBounds) || !ar.ReadMatrix(f) ||
        !ar.ReadU8(&nGlyphBits) || !ar.ReadU8(&nAdvanceBits) || nGlyphBits > 32 || nAdvanceBits > 32)
    {
        return false;
    }
    m_matrix = CMatrix3(f.dScaleX, f.dRotateSkew0, 0.0, f.dRotateSkew1, f.dScaleY, 0.0, f.nTranslateX,
                        f.nTranslateY, 1.0);
    const bool bAlpha = GetCode() == TAG_DEFINE_TEXT2;
    for (;;)
    {
        uint8_t nFlags = 0;
        if (!ar.ReadU8(&nFlags))
        {
            return false;
        }
        if (nFlags == 0)
        {
            return true;
        }
        STextRecord r;
        r.bHasFont = (nFlags & 0x08) != 0;
        r.bHasColor = (nFlags & 0x04) != 0;
        r.bHasYOffset = (nFlags & 0x02) != 0;
        r.bHasXOffset = (nFlags & 0x01) != 0;
        uint8_t aBgra[4] = {0, 0, 0, 255};
        uint16_t nX = 0;
        uint16_t nY = 0;
        uint8_t nGlyphs = 0;
        if ((r.bHasFont && !ar.ReadU16(&r.nFontId)) ||
            (r.bHasColor && !(bAlpha ? ar.ReadRGBA(aBgra) : ar.ReadRGB(aBgra))) ||
            (r.bHasXOffset && !ar.ReadU16(&nX)) || (r.bHasYOffset && !ar.ReadU16(&nY)) ||
            (r.bHasFont && !ar.ReadU16(&r.nTextHeight)) || !ar.ReadU8(&nGlyphs))
        {
            return false;
        }
        r.nArgb = uint32_t(aBgra[3]) << 24 | uint32_t(aBgra[2]) << 16 | uint32_t(aBgra[1]) << 8 | aBgra[0];
        r.nXOffset = int16_t(nX);
        r.nYOffset = int16_t(nY);
        r.aGlyphIndexes.resize(nGlyphs);
        r.aAdvances.resize(nGlyphs);
        for (size_t i = 0; i < nGlyphs; ++i)
        {
            if (!ar.ReadUBits(r.aGlyphIndexes[i], nGlyphBits) || !ar.ReadSBits(r.aAdvances[i], nAdvanceBits))
            {
                return false;
            }
        }
        ar.ResetBits();
        m_aRecords.push_back(std::move(r));
    }
}

void CTextCore::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CTextCore>(pOther); p != nullptr && p != this)
    {
        CCharacter::CopyFrom(pOther);
        SetCode(p->GetCode());
        std::copy(std::begin(p->m_aBounds), std::end(p->m_aBounds), std::begin(m_aBounds));
        m_matrix = p->m_matrix;
        m_aRecords = p->m_aRecords;
    }
}

bool CTextCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CTextCore>(pOther);
    return p != nullptr && CCharacter::IsEqual(pOther) &&
           std::equal(std::begin(m_aBounds), std::end(m_aBounds), std::begin(p->m_aBounds)) &&
           p->m_aRecords == m_aRecords && p->m_matrix == m_matrix;
}

bool CTextCore::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    bool bChanged = false;
    for (STextRecord& r : m_aRecords)
    {
        if (r.bHasFont && r.nFontId == nOldId)
        {
            r.nFontId = nNewId;
            bChanged = true;
        }
    }
    return bChanged;
}

namespace
{
// One text record in the movie file: which style changes it makes, their values, and its glyphs.
void SerializeTextRecord(CArchive& ar, STextRecord& r)
{
    uint8_t nFlags = uint8_t((r.bHasFont ? 0x08 : 0) | (r.bHasColor ? 0x04 : 0) | (r.bHasYOffset ? 0x02 : 0) |
                             (r.bHasXOffset ? 0x01 : 0));
    if (ar.IsStoring())
    {
        ar << nFlags << r.nFontId << r.nArgb << r.nXOffset << r.nYOffset << r.nTextHeight;
        ar.WriteCount(r.aGlyphIndexes.size());
        for (size_t i = 0; i < r.aGlyphIndexes.size(); ++i)
        {
            ar << r.aGlyphIndexes[i] << r.aAdvances[i];
        }
        return;
    }
    ar >> nFlags >> r.nFontId >> r.nArgb >> r.nXOffset >> r.nYOffset >> r.nTextHeight;
    r.bHasFont = (nFlags & 0x08) != 0;
    r.bHasColor = (nFlags & 0x04) != 0;
    r.bHasYOffset = (nFlags & 0x02) != 0;
    r.bHasXOffset = (nFlags & 0x01) != 0;
    // Each glyph is 8 bytes: a damaged count cannot ask for more than the archive holds.
    const size_t nGlyphs = size_t(ar.ReadCount(8));
    r.aGlyphIndexes.resize(nGlyphs);
    r.aAdvances.resize(nGlyphs);
    for (size_t i = 0; i < nGlyphs; ++i)
    {
        ar >> r.aGlyphIndexes[i] >> r.aAdvances[i];
    }
}
} // namespace

// The character part, the schema byte, the records (a count, then each record's fields), the matrix
// (version 1: a SWF matrix record; 2: a 3 x 3 matrix) and the bounds as read from the movie.
void CTextCore::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        m_aRecords.clear();
    }
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const uint8_t nSchema = ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_aRecords.size());
        for (STextRecord& r : m_aRecords)
        {
            SerializeTextRecord(ar, r);
        }
        m_matrix.GetScales();
        m_matrix.GetAngles();
        m_matrix.Serialize(ar);
    }
    else
    {
        // A record holds at least its 13 bytes of fields and a 2-byte glyph count.
        m_aRecords.resize(size_t(ar.ReadCount(15)));
        for (STextRecord& r : m_aRecords)
        {
            SerializeTextRecord(ar, r);
        }
        if (nSchema < 2)
        {
            CMatrix old;
            old.Serialize(ar);
            m_matrix = CMatrix3(old.m_dScaleX, old.m_dRotateSkew0, 0.0, old.m_dRotateSkew1, old.m_dScaleY,
                                0.0, old.m_nTranslateX, old.m_nTranslateY, 1.0);
        }
        else
        {
            m_matrix.Serialize(ar);
        }
    }
    for (int32_t& n : m_aBounds)
    {
        if (ar.IsStoring())
        {
            ar << n;
        }
        else
        {
            ar >> n;
        }
    }
}

void CDefineText::Serialize(CArchive& ar)
{
    CTextCore::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

bool CDefineText::IsEqual(const CChild* pOther) const
{
    return pOther != nullptr && pOther->GetRuntimeClass() == GetRuntimeClass() && CTextCore::IsEqual(pOther);
}
