// CSwf: character definitions, the removal of identical definitions and staged sprite definitions.
#include <cstring>

#include "swf/model/Character.h"
#include "swf/writer/Swf.h"

namespace
{
// The parsed header of a tag in a buffer; false when it does not fit the buffer.
struct STagAt
{
    uint32_t nCode = 0;
    uint32_t nBody = 0;   // offset of the body
    uint32_t nLength = 0; // body length
    uint32_t nEnd = 0;    // offset after the tag
};

bool ParseTagAt(const CSwfBuffer& buf, uint32_t nOffset, STagAt& tag)
{
    const uint8_t* p = buf.GetDataOrNull();
    const uint64_t nLimit = buf.GetLength();
    if (p == nullptr || uint64_t(nOffset) + 2 > nLimit)
    {
        return false;
    }
    const uint32_t nHeader = uint32_t(p[nOffset] | (p[nOffset + 1] << 8));
    tag.nCode = nHeader >> 6;
    tag.nLength = nHeader & 0x3F;
    tag.nBody = nOffset + 2;
    if (tag.nLength == 0x3F)
    {
        if (uint64_t(nOffset) + 6 > nLimit)
        {
            return false;
        }
        const uint8_t* q = p + nOffset + 2;
        tag.nLength = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        tag.nBody = nOffset + 6;
    }
    if (uint64_t(tag.nBody) + tag.nLength > nLimit)
    {
        return false;
    }
    tag.nEnd = tag.nBody + tag.nLength;
    return true;
}

uint32_t ReadU16At(const uint8_t* p)
{
    return uint32_t(p[0] | (p[1] << 8));
}

int DefinitionKindOfCode(uint32_t nCode)
{
    switch (nCode)
    {
    case TAG_DEFINE_BITS:
    case TAG_DEFINE_BITS_LOSSLESS:
    case TAG_DEFINE_BITS_JPEG2:
    case TAG_DEFINE_BITS_JPEG3:
    case TAG_DEFINE_BITS_LOSSLESS2:
        return CSwf::KIND_BITMAP;
    case TAG_DEFINE_SHAPE:
    case TAG_DEFINE_SHAPE2:
    case TAG_DEFINE_SHAPE3:
    case TAG_DEFINE_SHAPE_UNNAMED:
    case TAG_DEFINE_SHAPE4:
        return CSwf::KIND_SHAPE;
    case TAG_DEFINE_FONT:
    case TAG_DEFINE_FONT2:
    case TAG_DEFINE_FONT3:
        return CSwf::KIND_FONT;
    case TAG_DEFINE_TEXT:
    case TAG_DEFINE_TEXT2:
        return CSwf::KIND_TEXT;
    default:
        return CSwf::KIND_OTHER;
    }
}

// DefineFont2/3: fonts that differ only in their name are the same font.
bool FontBodiesEqual(const uint8_t* pA, uint32_t nLenA, const uint8_t* pB, uint32_t nLenB)
{
    // Font id (2), flags and language (2), name length (1), name, glyph count (2).
    if (nLenA < 5 || nLenB < 5 || ReadU16At(pA + 2) != ReadU16At(pB + 2))
    {
        return false;
    }
    const uint32_t nGlyphsAtA = 5u + pA[4];
    const uint32_t nGlyphsAtB = 5u + pB[4];
    if (nGlyphsAtA + 2 > nLenA || nGlyphsAtB + 2 > nLenB)
    {
        return false;
    }
    // When the new font has glyphs the name is not compared; without glyphs it must match too. The
    // compared tails must also be equally long, so a font with more glyph data never matches.
    const bool bGlyphs = ReadU16At(pA + nGlyphsAtA) != 0;
    const uint32_t nFromA = bGlyphs ? nGlyphsAtA : 4;
    const uint32_t nFromB = bGlyphs ? nGlyphsAtB : 4;
    return nLenA - nFromA == nLenB - nFromB && std::memcmp(pA + nFromA, pB + nFromB, nLenA - nFromA) == 0;
}
// ---- Digests of definitions ----

// How a definition is compared with earlier ones (TagsEqual), kept in the low two bits of its digest.
enum EDigestMode : uint64_t
{
    DIGEST_WHOLE_BODY = 0,
    DIGEST_AFTER_ID = 1,
    DIGEST_MEDIUM = 2, // the bytes after the id and the three that follow it
    DIGEST_FONT = 3    // fonts compare by parts of their body; only the code goes in
};

uint64_t HashBytes(const uint8_t* p, uint32_t n)
{
    uint64_t h = 0x243F6A8885A308D3ull ^ n;
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
    {
        h = (h ^ p[i]) * 0x100000001B3ull;
    }
    return h ^ (h >> 32);
}

// The digest of the definition at nOffset: equal definitions (by TagsEqual with the same flags) have
// equal digests.
uint64_t DefinitionDigest(const CSwfBuffer& buf, uint32_t nOffset, bool bCompareAfterId, bool bMedium)
{
    STagAt t;
    if (!ParseTagAt(buf, nOffset, t))
    {
        return 0;
    }
    const uint8_t* pBody = buf.GetDataOrNull() + t.nBody;
    uint64_t nMode = DIGEST_WHOLE_BODY;
    uint64_t h = 0;
    if (!bCompareAfterId)
    {
        h = HashBytes(pBody, t.nLength);
    }
    else if (t.nCode == TAG_DEFINE_FONT2 || t.nCode == TAG_DEFINE_FONT3)
    {
        nMode = DIGEST_FONT;
    }
    else if (bMedium)
    {
        nMode = DIGEST_MEDIUM;
        h = t.nLength >= 5 ? HashBytes(pBody + 5, t.nLength - 5) : 0;
    }
    else
    {
        nMode = DIGEST_AFTER_ID;
        h = t.nLength >= 2 ? HashBytes(pBody + 2, t.nLength - 2) : 0;
    }
    h ^= uint64_t(t.nCode) * 0xC2B2AE3D27D4EB4Full;
    return (h & ~uint64_t(3)) | nMode;
}
} // namespace

// ---- Character definitions ----

uint16_t CSwf::WriteCharacterTag(CTag* pTag, uint16_t nRequestedId, CBrivoObj* pOwner, ISwfMedium* pMedium)
{
    if (!m_bActive || pTag == nullptr)
    {
        return 0;
    }
    auto* pCharacter = DynamicDowncast<CCharacter>(pTag);
    if (pCharacter == nullptr)
    {
        // JPEGTables are shared by every JPEG of the movie and may appear only once.
        if (pTag->GetCode() == TAG_JPEG_TABLES)
        {
            if (m_bJpegTablesWritten)
            {
                return 0;
            }
            m_bJpegTablesWritten = true;
        }
        pTag->WriteToSwf(*this);
        return 0;
    }
    const int nSavedSegment = m_nCurrentSegment;
    const int nSavedKey = m_nCurrentFrameKey;
    int nFrameKey = m_nCurrentFrameKey;
    if (m_nMode == 0)
    {
        nFrameKey = SelectSegmentForKind(pCharacter->GetOutputKind(), m_nCurrentFrameKey);
    }
    pCharacter->PrepareForSwf(*this);
    const bool bNewId = nRequestedId == 0xFFFF;
    pCharacter->SetCharacterId(bNewId ? NewCharacterId() : nRequestedId);
    if (m_nMode == 0 && pMedium != nullptr && pMedium->IsVideo())
    {
        SelectSegment(kFrameSegment, nFrameKey);
    }
    pCharacter->WriteToSwf(*this);
    if (m_nMode == 0)
    {
        if (m_nTagStart == -1)
        {
            pCharacter->SetCharacterId(0xFFFF);
        }
        else
        {
            if (bNewId && !pCharacter->IsRuntimeSharedImport())
            {
                uint16_t nId = 0;
                if (pMedium != nullptr)
                {
                    const bool bOther =
                        pMedium->HasVideoSource() || (!pMedium->IsVideo() && !pMedium->IsSound());
                    nId = bOther ? FindIdenticalOther(pMedium, pOwner) : FindIdenticalSound();
                }
                else
                {
                    nId = FindIdenticalDefinition(DefinitionKindOfCode(pCharacter->GetCode()), true, nullptr,
                                                  pOwner);
                }
                pCharacter->SetCharacterId(nId);
            }
            if (m_nVersion > 4 && pCharacter->GetLinkageExport() &&
                !pCharacter->GetLinkageExportName().isEmpty())
            {
                WriteExportAssets(pCharacter->GetCharacterId(), pCharacter->GetLinkageExportName(),
                                  pCharacter->GetLinkageClassName());
            }
        }
    }
    SelectSegment(nSavedSegment, nSavedKey);
    SetCurrentFrameKey(nSavedKey);
    return pCharacter->GetCharacterId();
}

uint16_t CSwf::LastTagId()
{
    return m_nTagStart < 0
               ? 0
               : uint16_t(GetTagCharacterIdAt(m_nCurrentSegment, m_nCurrentFrameKey, uint32_t(m_nTagStart)));
}

uint16_t CSwf::ReuseIdenticalSprite()
{
    return m_nMode == 0 ? FindIdenticalDefinition(KIND_SPRITE, true, nullptr, nullptr) : LastTagId();
}

QString CSwf::GetSpriteName(uint16_t nId) const
{
    const auto it = m_spriteNames.find(nId);
    return it == m_spriteNames.end() ? QString() : it->second;
}

// ---- Identical definitions ----

bool CSwf::TagsEqual(const CSwfBuffer& a, uint32_t nOffsetA, const CSwfBuffer& b, uint32_t nOffsetB,
                     bool bCompareAfterId, bool bMedium) const
{
    STagAt ta;
    STagAt tb;
    if (!ParseTagAt(a, nOffsetA, ta) || !ParseTagAt(b, nOffsetB, tb) || ta.nCode != tb.nCode)
    {
        return false;
    }
    const uint8_t* pA = a.GetDataOrNull() + ta.nBody;
    const uint8_t* pB = b.GetDataOrNull() + tb.nBody;
    const bool bFont = ta.nCode == TAG_DEFINE_FONT2 || ta.nCode == TAG_DEFINE_FONT3;
    if (!bFont && ta.nLength != tb.nLength)
    {
        return false;
    }
    if (bCompareAfterId && ta.nLength < 2)
    {
        return false;
    }
    bool bEqual = false;
    if (!bCompareAfterId)
    {
        bEqual = std::memcmp(pA, pB, ta.nLength) == 0;
    }
    else if (bFont)
    {
        bEqual = FontBodiesEqual(pA, ta.nLength, pB, tb.nLength);
    }
    else if (bMedium)
    {
        bEqual = ta.nLength >= 5 && std::memcmp(pA + 5, pB + 5, ta.nLength - 5) == 0;
    }
    else
    {
        bEqual = std::memcmp(pA + 2, pB + 2, ta.nLength - 2) == 0;
    }
    if (!bEqual || (ta.nCode != TAG_DEFINE_BUTTON && ta.nCode != TAG_DEFINE_BUTTON2))
    {
        return bEqual;
    }
    // A button's sounds follow it as DefineButtonSound tags; they are part of the definition.
    for (;;)
    {
        STagAt na;
        STagAt nb;
        const bool bHasA = ParseTagAt(a, ta.nEnd, na) && na.nCode == TAG_DEFINE_BUTTON_SOUND;
        const bool bHasB = ParseTagAt(b, tb.nEnd, nb) && nb.nCode == TAG_DEFINE_BUTTON_SOUND;
        if (!bHasA && !bHasB)
        {
            return true;
        }
        if (bHasA != bHasB || na.nLength != nb.nLength || na.nLength < 2 ||
            std::memcmp(a.GetDataOrNull() + na.nBody + 2, b.GetDataOrNull() + nb.nBody + 2, na.nLength - 2) !=
                0)
        {
            return false;
        }
        ta = na;
        tb = nb;
    }
}

// Every buffer in the writer's search order: segments 0 to 7, then the per-frame buffers in frame
// order; in each, the recorded definitions of the kind oldest first.
bool CSwf::SearchIdenticalDefinition(int nKind, uint32_t nStart, uint64_t nDigest, bool bCompareAfterId,
                                     ISwfMedium* pMedium, CBrivoObj* pOwner, uint16_t& nEarlierId) const
{
    const CSwfBuffer& current = *m_pCur;
    std::vector<const CSwfBuffer*> aSearch;
    for (int i = 0; i < kFrameSegment; ++i)
    {
        aSearch.push_back(&m_aSegments[i]);
    }
    for (const auto& pFrame : m_aFrameBuffers)
    {
        if (pFrame && pFrame->GetLength() != 0)
        {
            aSearch.push_back(pFrame.get());
        }
    }
    for (const CSwfBuffer* pBuf : aSearch)
    {
        const std::vector<uint32_t>& aOffsets = pBuf->KindList(nKind);
        const std::vector<uint64_t>& aDigests = pBuf->KindDigests(nKind);
        for (size_t i = 0; i < aOffsets.size(); ++i)
        {
            const uint32_t nOffset = aOffsets[i];
            if (pBuf == &current && nOffset == nStart)
            {
                continue;
            }
            if (i < aDigests.size() && (aDigests[i] & 3) == (nDigest & 3) && aDigests[i] != nDigest)
            {
                continue;
            }
            if (!TagsEqual(current, nStart, *pBuf, nOffset, bCompareAfterId, pMedium != nullptr))
            {
                continue;
            }
            STagAt earlier;
            ParseTagAt(*pBuf, nOffset, earlier);
            const uint16_t nId = uint16_t(ReadU16At(pBuf->GetDataOrNull() + earlier.nBody));
            if (pMedium != nullptr)
            {
                const auto it = m_mediaExports.find(nId);
                if (it == m_mediaExports.end() || it->second.pMedium == nullptr ||
                    !pMedium->ShowsSameSource(*it->second.pMedium, pOwner, it->second.pOwner))
                {
                    continue;
                }
            }
            nEarlierId = nId;
            return true;
        }
    }
    return false;
}

uint16_t CSwf::FindIdenticalDefinition(int nKind, bool bCompareAfterId, ISwfMedium* pMedium,
                                       CBrivoObj* pOwner)
{
    if (!m_bActive || m_nTagStart < 0 || nKind < 0 || nKind >= CSwfBuffer::kKindCount)
    {
        return 0;
    }
    FlushBits();
    const uint32_t nStart = uint32_t(m_nTagStart);
    const uint16_t nNewId = uint16_t(GetTagCharacterIdAt(m_nCurrentSegment, m_nCurrentFrameKey, nStart));
    const CSwfBuffer& current = *m_pCur;

    // Bytes are compared only where the digests agree (or were taken for another kind of comparison):
    // a movie of thousands of definitions would otherwise compare each with every earlier one.
    const uint64_t nDigest = DefinitionDigest(current, nStart, bCompareAfterId, pMedium != nullptr);
    const uint32_t nMode = 1u << (nDigest & 3);
    // The digest is looked up once: its count is made here and taken back if the definition repeats
    // an earlier one (the table is large and each look-up reaches memory the cache does not hold).
    auto& counts = m_aDigestCounts[nKind];
    const auto [count, bNewDigest] = counts.try_emplace(nDigest, 0u);
    if ((m_aDigestModes[nKind] & ~nMode) != 0 || !bNewDigest)
    {
        uint16_t nEarlierId = 0;
        if (SearchIdenticalDefinition(nKind, nStart, nDigest, bCompareAfterId, pMedium, pOwner, nEarlierId))
        {
            if (bNewDigest)
            {
                counts.erase(count);
            }
            ReleaseCharacterId(nNewId);
            TruncateAt(nStart);
            return nEarlierId;
        }
    }
    STagAt added;
    if (ParseTagAt(current, nStart, added))
    {
        m_aKindSizes[nKind] += added.nEnd - nStart;
    }
    m_pCur->KindList(nKind).push_back(nStart);
    m_pCur->KindDigests(nKind).push_back(nDigest);
    ++count->second;
    m_aDigestModes[nKind] |= nMode;
    if (pMedium != nullptr)
    {
        m_mediaExports[nNewId] = {pMedium, pOwner, m_nCurrentSegment, m_nCurrentFrameKey, nStart + 4};
    }
    return nNewId;
}

// ---- Staged sprite definitions ----

void CSwf::BeginDefinitionStaging()
{
    if (!m_bActive)
    {
        return;
    }
    if (m_nMode != 0)
    {
        m_pCur->CutAfterMark();
        return;
    }
    if (m_nCurrentSegment != kStagedSpriteSegment)
    {
        m_stagingSave = {m_nCurrentSegment, m_nCurrentFrameKey};
        SelectSegment(kStagedSpriteSegment);
    }
    m_aSegments[kStagedSpriteSegment].CutAfterMark();
}

void CSwf::BeginSprite(uint16_t nSpriteId, uint16_t nFrameCount)
{
    if (!m_bActive)
    {
        return;
    }
    ++m_nSpriteDepth;
    PushSpriteTransform();
    m_aDeferredSaveStack.push_back(m_deferredSave);
    PushDeferredCode();
    BeginTag(TAG_DEFINE_SPRITE);
    m_pCur->SetCutMark(m_nTagStart);
    WriteU16(nSpriteId);
    WriteU16(nFrameCount);
}

void CSwf::EndSprite(bool bWriteShowFrame)
{
    if (!m_bActive)
    {
        return;
    }
    if (m_nMode == 0)
    {
        SelectSegment(kStagedSpriteSegment);
    }
    if (bWriteShowFrame)
    {
        ShowFrame();
    }
    WriteEndTag();
    m_nTagStart = m_pCur->GetCutMark();
    EndTag(false);
    --m_nSpriteDepth;
    PopDeferredCode();
    PopSpriteTransform();
    if (!m_aDeferredSaveStack.empty())
    {
        m_deferredSave = m_aDeferredSaveStack.back();
        m_aDeferredSaveStack.pop_back();
    }
}

void CSwf::EndDefinitionStaging()
{
    if (!m_bActive)
    {
        return;
    }
    if (m_nMode != 0)
    {
        m_pCur->RestoreCut();
        return;
    }
    if (m_aSegments[kStagedSpriteSegment].RestoreCut())
    {
        if (m_stagingSave.nSegment >= 0)
        {
            SelectSegment(m_stagingSave.nSegment, m_stagingSave.nFrameKey);
            SetCurrentFrameKey(m_stagingSave.nFrameKey);
            m_stagingSave = {};
        }
        AppendStagedDefinitions();
    }
}

void CSwf::AppendStagedDefinitions()
{
    if (!m_bActive || m_nMode != 0 || m_nCurrentSegment == kStagedDefinitionSegment ||
        m_nCurrentSegment == kStagedSpriteSegment)
    {
        return;
    }
    FlushBits();
    CSwfBuffer& staged = m_aSegments[kStagedDefinitionSegment];
    CSwfBuffer& sprites = m_aSegments[kStagedSpriteSegment];
    m_pCur->EnsureCapacity(int64_t(m_pCur->GetLength()) + staged.GetLength() + sprites.GetLength());
    m_pCur->Append(staged);
    m_pCur->Append(sprites);
}

// ---- Character ids ----

uint16_t CSwf::NewCharacterId()
{
    if (!m_bActive)
    {
        return 0;
    }
    return ++m_nNextCharacterId;
}

void CSwf::ReleaseCharacterId(uint16_t nId)
{
    if (m_bActive && nId == m_nNextCharacterId)
    {
        --m_nNextCharacterId;
    }
}
