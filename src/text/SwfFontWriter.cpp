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
    std::map<const CGlyphCache*, SWrittenFont> device; // the glyph-less font of each device face
    // Per face and style ("Arial\nIB"), how many fonts with glyphs carry its name.
    std::map<QString, int> namedFonts;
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
    return *p;
}

// A font's face and style as the names of a movie's fonts are counted: "Arial\nIB".
QString NameKey(const CGlyphCache& cache)
{
    QString strKey = cache.GetFaceName() + u'\n';
    if (cache.IsItalic())
    {
        strKey += u'I';
    }
    if (cache.IsBold())
    {
        strKey += u'B';
    }
    return strKey;
}

// DefineFont2's flags and the sizes of its offset table's entries.
constexpr uint32_t kNarrowOffsetSize = 2;
constexpr uint32_t kWideOffsetSize = 4;
constexpr uint8_t kFlagHasLayout = 0x80;
constexpr uint8_t kFlagWideOffsets = 0x08;
constexpr uint8_t kFlagWideCodes = 0x04;
constexpr uint8_t kFlagItalic = 0x02;
constexpr uint8_t kFlagBold = 0x01;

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
                                          const QString& strName, SWrittenFont* pOut)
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
    // A font without glyphs has no layout table.
    const uint8_t nFlags = (aGlyphs.empty() ? 0 : kFlagHasLayout) | kFlagWideCodes |
                           (bWideOffsets ? kFlagWideOffsets : 0) | (cache.IsItalic() ? kFlagItalic : 0) |
                           (cache.IsBold() ? kFlagBold : 0);
    swf.WriteU8(nFlags);
    swf.WriteU8(0); // language
    const QByteArray name = strName.toUtf8().left(255);
    swf.WriteU8(uint32_t(name.size()));
    swf.WriteBytes(name.constData(), size_t(name.size()));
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
    if (aGlyphs.empty())
    {
        swf.EndTag();
        const uint16_t nFinal = swf.FindIdenticalFont();
        if (pOut)
        {
            *pOut = SWrittenFont();
            pOut->nId = nFinal;
        }
        return nFinal;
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

const SWrittenFont* CSwfFontWriter::Provide(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars,
                                            bool bDeviceText)
{
    SGenerationFonts& w = Written(swf);
    if (w.nGeneration != swf.GetGenerationId())
    {
        w.fonts.clear();
        w.latest.clear();
        w.device.clear();
        w.namedFonts.clear();
        w.nGeneration = swf.GetGenerationId();
    }
    if (bDeviceText)
    {
        const auto itDevice = w.device.find(&cache);
        if (itDevice != w.device.end())
        {
            return &itDevice->second;
        }
        SWrittenFont font;
        WriteDefineFont2(swf, cache, {}, cache.GetFaceName(), &font);
        // It takes the plain name when it is the first of its face and style, so that a later font with
        // glyphs is numbered and a player looking a field's glyphs up by name finds those.
        int& nNamed = w.namedFonts[NameKey(cache)];
        nNamed = std::max(nNamed, 1);
        return &w.device.emplace(&cache, std::move(font)).first->second;
    }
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
    // The first font of a face and style takes its name; each later one is numbered.
    int& nNamed = w.namedFonts[NameKey(cache)];
    const QString strName =
        nNamed == 0 ? cache.GetFaceName() : cache.GetFaceName() + u':' + QString::number(nNamed);
    SWrittenFont font;
    WriteDefineFont2(swf, cache, all, strName, &font);
    // A font identical to an earlier one is that one: its name is not used up.
    if (std::none_of(w.fonts.begin(), w.fonts.end(), [&](const auto& e) { return e.second.nId == font.nId; }))
    {
        ++nNamed;
    }
    SWrittenFont* pFont = &w.fonts.emplace(&cache, std::move(font))->second;
    w.latest[&cache] = pFont;
    return pFont;
}
