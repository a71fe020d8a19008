// DefineFont2 from the glyph caches, shared by every text of a movie that needs the same glyphs.
#include "text/SwfFontWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "foundation/Numeric.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"

namespace
{
// The fonts defined in one writer's output; a new generation by the same writer starts afresh.
struct SGenerationFonts : CSwf::SAttachment
{
    uint64_t nGeneration = 0;
    std::multimap<const CGlyphCache*, SWrittenFont> fonts;
    std::map<const CGlyphCache*, SWrittenFont*> latest;
    std::map<const CGlyphCache*, SWrittenFont> deviceFonts;
    // Glyph shapes are written here first so that a font's offset table knows their sizes; one
    // scratch writer serves every font of the output, emptied after each.
    CSwf shapes;
};

const char kFontsKey = 0; // its address names the writer's attachment

SGenerationFonts& Written(CSwf& swf)
{
    auto* p = static_cast<SGenerationFonts*>(swf.FindAttachment(&kFontsKey));
    if (p == nullptr)
    {
        p = static_cast<SGenerationFonts*>(&swf.Attach(&kFontsKey, std::make_unique<SGenerationFonts>()));
        p->nGeneration = swf.GetGenerationId();
    }
    if (p->nGeneration != swf.GetGenerationId())
    {
        p->fonts.clear();
        p->latest.clear();
        p->deviceFonts.clear();
        p->nGeneration = swf.GetGenerationId();
    }
    return *p;
}

constexpr uint32_t kNarrowOffsetSize = 2; // bytes of an entry of the offset table
constexpr uint32_t kWideOffsetSize = 4;
constexpr uint8_t kFlagHasLayout = 0x80;
constexpr uint8_t kFlagWideOffsets = 0x08;
constexpr uint8_t kFlagWideCodes = 0x04;
constexpr uint8_t kFlagItalic = 0x02;
constexpr uint8_t kFlagBold = 0x01;

uint8_t StyleFlags(const CGlyphCache& cache)
{
    return (cache.IsItalic() ? kFlagItalic : 0) | (cache.IsBold() ? kFlagBold : 0);
}

// The font's name, as the length-prefixed string of a DefineFont2.
void WriteFontName(CSwf& swf, const CGlyphCache& cache)
{
    const QByteArray name = cache.GetFaceName().toUtf8().left(255);
    swf.WriteU8(uint32_t(name.size()));
    swf.WriteBytes(name.constData(), size_t(name.size()));
}

int32_t Em(int32_t nOutline)
{
    return int32_t(std::lround(nOutline / 20.0)); // outlines are held at 20 units per em unit
}

// One glyph as a SHAPE: one fill (the first style change sets fill 0 to 1), no lines.
void WriteGlyphShape(CSwf& swf, const CGlyphCore& g)
{
    swf.WriteBits(1, 4, false); // NumFillBits
    swf.WriteBits(0, 4, false); // NumLineBits
    bool bFirst = true;
    int32_t x = 0, y = 0;
    for (const SGlyphSegment& s : g.aOutline)
    {
        const int32_t ex = Em(s.x), ey = Em(s.y);
        if (s.nKind == SGlyphSegment::MOVE)
        {
            swf.WriteBits(bFirst ? 0x03 : 0x01, 6, false); // style change: move, and fill 0 the first time
            swf.WriteSignedPair(ex, ey);
            if (bFirst)
            {
                swf.WriteBits(1, 1, false);
            }
            bFirst = false;
        }
        else if (s.nKind == SGlyphSegment::LINE)
        {
            if (ex != x || ey != y)
            {
                swf.WriteStraightEdge(ex - x, ey - y);
            }
        }
        else
        {
            const int32_t cx = Em(s.cx), cy = Em(s.cy);
            const int32_t d[4] = {cx - x, cy - y, ex - cx, ey - cy};
            int nBits = 2;
            for (int32_t v : d)
            {
                nBits = std::max(nBits, GetSignedBitCount(v));
            }
            swf.WriteBits(2, 2, false); // TypeFlag 1, StraightFlag 0
            swf.WriteBits(nBits - 2, 4, false);
            for (int32_t v : d)
            {
                swf.WriteBits(v, nBits, true);
            }
        }
        x = ex;
        y = ey;
    }
    swf.WriteBits(0, 6, false);
    swf.FlushBits();
}
} // namespace

void CSwfFontWriter::MakeCharacterSet(std::vector<char32_t>& chars)
{
    // Most texts hold only Latin-1 characters: those go into a set of 256 bits, read back in order.
    uint64_t aBits[4] = {};
    for (const char32_t c : chars)
    {
        if (c >= 256)
        {
            std::sort(chars.begin(), chars.end());
            chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
            return;
        }
        aBits[c >> 6] |= uint64_t(1) << (c & 63);
    }
    chars.clear();
    for (uint32_t w = 0; w < 4; ++w)
    {
        for (uint64_t b = aBits[w]; b != 0; b &= b - 1)
        {
            chars.push_back(char32_t(w * 64 + uint32_t(std::countr_zero(b))));
        }
    }
}

uint16_t CSwfFontWriter::WriteDefineFont2(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars,
                                          SWrittenFont* pOut)
{
    std::vector<const CGlyphCore*> aGlyphs;
    for (char32_t c : chars)
    {
        aGlyphs.push_back(&cache.GetGlyph(c));
    }
    const uint16_t nId = swf.NewCharacterId();
    swf.BeginTag(TAG_DEFINE_FONT2);
    swf.WriteU16(nId);
    CSwf& shapes = Written(swf).shapes;
    shapes.SetVersion(swf.GetVersion());
    std::vector<uint32_t> aOffsets;
    const uint32_t nBase = shapes.GetPosition();
    for (const CGlyphCore* g : aGlyphs)
    {
        aOffsets.push_back(shapes.GetPosition() - nBase);
        WriteGlyphShape(shapes, *g);
    }
    const uint32_t nShapeBytes = shapes.GetPosition() - nBase;
    const uint32_t nTable = uint32_t(aGlyphs.size() + 1);
    const bool bWideOffsets = nTable * kNarrowOffsetSize + nShapeBytes > 0xFFFF;
    const uint32_t nOffsetSize = bWideOffsets ? kWideOffsetSize : kNarrowOffsetSize;
    const uint8_t nFlags =
        kFlagHasLayout | kFlagWideCodes | (bWideOffsets ? kFlagWideOffsets : 0) | StyleFlags(cache);
    swf.WriteU8(nFlags);
    swf.WriteU8(0); // language
    WriteFontName(swf, cache);
    swf.WriteU16(uint32_t(aGlyphs.size()));
    for (uint32_t nOffset : aOffsets)
    {
        const uint32_t v = nTable * nOffsetSize + nOffset;
        bWideOffsets ? swf.WriteU32(v) : swf.WriteU16(v);
    }
    const uint32_t nCodeTable = nTable * nOffsetSize + nShapeBytes;
    bWideOffsets ? swf.WriteU32(nCodeTable) : swf.WriteU16(nCodeTable);
    swf.WriteBytes(shapes.GetDataAt(nBase), nShapeBytes);
    shapes.TruncateAt(nBase);
    for (char32_t c : chars)
    {
        swf.WriteU16(uint32_t(c) & 0xFFFF);
    }
    swf.WriteU16(uint32_t(std::clamp(RoundToInt(cache.GetAscent()), 0, 0xFFFF)));
    swf.WriteU16(uint32_t(std::clamp(RoundToInt(cache.GetDescent()), 0, 0xFFFF)));
    swf.WriteU16(uint32_t(std::clamp(RoundToInt(cache.GetLeading()), -32768, 32767)) & 0xFFFF);
    for (const CGlyphCore* g : aGlyphs)
    {
        swf.WriteU16(uint32_t(std::clamp(RoundToInt(g->dAdvance), -32768, 32767)) & 0xFFFF);
    }
    for (const CGlyphCore* g : aGlyphs)
    {
        if (g->bounds.IsUnset())
        {
            swf.WriteRect(0, 0, 0, 0);
        }
        else
        {
            swf.WriteRect(RoundToInt(g->bounds.left), RoundToInt(g->bounds.top), RoundToInt(g->bounds.right),
                          RoundToInt(g->bounds.bottom));
        }
        swf.FlushBits(); // each bounds RECT starts on a byte boundary
    }
    swf.WriteU16(0); // kerning pairs: the texts place their glyphs themselves
    swf.EndTag();
    const uint16_t nFinal = swf.FindIdenticalFont();
    if (pOut)
    {
        pOut->nId = nFinal;
        pOut->glyphIndexes.clear();
        pOut->asciiIndexes.fill(-1);
        int i = 0;
        for (char32_t c : chars)
        {
            if (c < 128)
            {
                pOut->asciiIndexes[c] = i;
            }
            pOut->glyphIndexes[c] = i++;
        }
    }
    return nFinal;
}

const SWrittenFont* CSwfFontWriter::ProvideDeviceFont(CSwf& swf, const CGlyphCache& cache)
{
    SGenerationFonts& w = Written(swf);
    const auto it = w.deviceFonts.find(&cache);
    if (it != w.deviceFonts.end())
    {
        return &it->second;
    }
    const uint16_t nId = swf.NewCharacterId();
    swf.BeginTag(TAG_DEFINE_FONT2);
    swf.WriteU16(nId);
    swf.WriteU8(kFlagWideCodes | StyleFlags(cache));
    swf.WriteU8(0); // language
    WriteFontName(swf, cache);
    swf.WriteU16(0);                 // no glyphs
    swf.WriteU16(kNarrowOffsetSize); // the code table, empty, follows its own offset
    swf.EndTag();
    SWrittenFont& font = w.deviceFonts[&cache];
    font.nId = swf.FindIdenticalFont();
    return &font;
}

const SWrittenFont* CSwfFontWriter::Provide(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars)
{
    SGenerationFonts& w = Written(swf);
    // Each font written for a face holds every character of the ones before it, so only the latest can
    // serve a text that the others cannot; a new one is written when a text brings new characters.
    const auto it = w.latest.find(&cache);
    if (it != w.latest.end())
    {
        const SWrittenFont& latest = *it->second;
        if (std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return latest.Holds(c); }))
        {
            return &latest;
        }
    }
    std::vector<char32_t> all;
    if (it == w.latest.end())
    {
        all = chars;
    }
    else
    {
        all.reserve(chars.size() + it->second->glyphIndexes.size());
        std::vector<char32_t> held;
        held.reserve(it->second->glyphIndexes.size());
        for (const auto& entry : it->second->glyphIndexes)
        {
            held.push_back(entry.first);
        }
        std::set_union(chars.begin(), chars.end(), held.begin(), held.end(), std::back_inserter(all));
    }
    SWrittenFont font;
    WriteDefineFont2(swf, cache, all, &font);
    SWrittenFont* pFont = &w.fonts.emplace(&cache, std::move(font))->second;
    w.latest[&cache] = pFont;
    return pFont;
}
