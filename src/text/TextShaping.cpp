// Which characters need shaping, a reduced bidirectional ordering for left-to-right paragraphs, and
// the shaping of items through the glyph caches (HarfBuzz).
#include "text/TextShaping.h"

#include <algorithm>

#include <QChar>

#include "text/GlyphCache.h"

namespace
{
enum EBidiClass : uint8_t
{
    BIDI_L,
    BIDI_R,
    BIDI_NUMBER,
    BIDI_NEUTRAL
};

EBidiClass ClassOf(char16_t c)
{
    switch (QChar::direction(char32_t(c)))
    {
    case QChar::DirL:
        return BIDI_L;
    case QChar::DirR:
    case QChar::DirAL:
        return BIDI_R;
    case QChar::DirEN:
    case QChar::DirAN:
        return BIDI_NUMBER;
    default:
        return BIDI_NEUTRAL;
    }
}

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xA0;
}
} // namespace

bool NeedsShaping(char16_t c)
{
    if (c < 0x0300)
    {
        return false;
    }
    // A character beyond U+FFFF is two units: shaped, the pair becomes the font's one glyph for it.
    if (QChar::isSurrogate(c))
    {
        return true;
    }
    switch (QChar::category(char32_t(c)))
    {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    const EBidiClass k = ClassOf(c);
    if (k == BIDI_R)
    {
        return true;
    }
    // Indic, Thai, Lao, Tibetan, Myanmar and Khmer build syllables from their characters.
    return (c >= 0x0900 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF);
}

void ComputeBidiLevels(const char16_t* pText, int n, std::vector<uint8_t>& aLevels)
{
    aLevels.assign(size_t(n), 0);
    int nParaStart = 0;
    while (nParaStart < n)
    {
        int nParaEnd = nParaStart;
        while (nParaEnd < n && pText[nParaEnd] != u'\r')
        {
            ++nParaEnd;
        }
        // Strong characters and numbers first; a number follows the last strong character before it.
        bool bRtlContext = false;
        for (int i = nParaStart; i < nParaEnd; ++i)
        {
            const EBidiClass k = ClassOf(pText[i]);
            if (k == BIDI_L || k == BIDI_R)
            {
                bRtlContext = k == BIDI_R;
            }
            aLevels[size_t(i)] = k == BIDI_R ? 1 : k == BIDI_NUMBER && bRtlContext ? 2 : 0;
        }
        // Neutrals between two right-to-left sides (a number counts as one) join them; others stay at
        // the paragraph's level. The paragraph's edges count as left to right.
        for (int i = nParaStart; i < nParaEnd;)
        {
            if (ClassOf(pText[i]) != BIDI_NEUTRAL)
            {
                ++i;
                continue;
            }
            int j = i;
            while (j < nParaEnd && ClassOf(pText[j]) == BIDI_NEUTRAL)
            {
                ++j;
            }
            const bool bBefore = i > nParaStart && aLevels[size_t(i - 1)] > 0;
            const bool bAfter = j < nParaEnd && aLevels[size_t(j)] > 0;
            if (bBefore && bAfter)
            {
                std::fill(aLevels.begin() + i, aLevels.begin() + j, uint8_t(1));
            }
            i = j;
        }
        nParaStart = nParaEnd + 1;
    }
}

void ComputeVisualOrder(const char16_t* pText, const uint8_t* pLevels, int nStart, int nEnd,
                        std::vector<int>& aOrder)
{
    aOrder.resize(size_t(std::max(0, nEnd - nStart)));
    for (int i = nStart; i < nEnd; ++i)
    {
        aOrder[size_t(i - nStart)] = i;
    }
    if (!pLevels)
    {
        return;
    }
    int nLast = nEnd;
    while (nLast > nStart && (IsWhite(pText[nLast - 1]) || pText[nLast - 1] == u'\r'))
    {
        --nLast;
    }
    auto level = [&](int i) { return i < nLast ? pLevels[i] : uint8_t(0); };
    for (uint8_t nLevel = 2; nLevel >= 1; --nLevel)
    {
        for (size_t k = 0; k < aOrder.size();)
        {
            if (level(aOrder[k]) < nLevel)
            {
                ++k;
                continue;
            }
            size_t e = k;
            while (e < aOrder.size() && level(aOrder[e]) >= nLevel)
            {
                ++e;
            }
            std::reverse(aOrder.begin() + std::ptrdiff_t(k), aOrder.begin() + std::ptrdiff_t(e));
            k = e;
        }
    }
}

void ShapeText(const char16_t* pText, int n, const std::vector<CGlyphCache*>& aCaches, SShapedText& out)
{
    out = SShapedText();
    if (std::none_of(pText, pText + n, NeedsShaping))
    {
        return;
    }
    ComputeBidiLevels(pText, n, out.aLevels);
    out.aFirst.assign(size_t(n), -1);
    out.aCount.assign(size_t(n), 0);
    out.aAdvance.assign(size_t(n), 0.0);
    int nParaStart = 0;
    std::vector<SShapedGlyph> aRun;
    for (int i = 0; i < n;)
    {
        if (pText[i] == u'\r')
        {
            nParaStart = ++i;
            continue;
        }
        CGlyphCache* pCache = aCaches[size_t(i)];
        const uint8_t nLevel = out.aLevels[size_t(i)];
        int e = i + 1;
        bool bComplex = NeedsShaping(pText[i]);
        while (e < n && pText[e] != u'\r' && aCaches[size_t(e)] == pCache && out.aLevels[size_t(e)] == nLevel)
        {
            bComplex |= NeedsShaping(pText[e++]);
        }
        if (!bComplex || !pCache)
        {
            i = e;
            continue;
        }
        int nParaEnd = e;
        while (nParaEnd < n && pText[nParaEnd] != u'\r')
        {
            ++nParaEnd;
        }
        pCache->Shape(pText + nParaStart, nParaEnd - nParaStart, i - nParaStart, e - i, nLevel % 2 != 0,
                      aRun);
        for (int c = i; c < e; ++c)
        {
            out.aFirst[size_t(c)] = int(out.aGlyphs.size());
        }
        // A cluster's glyphs stand together in the output; each is placed from the cluster's left edge.
        for (size_t g = 0; g < aRun.size();)
        {
            const int nChar = nParaStart + aRun[g].nCluster;
            size_t ge = g;
            double dPen = 0;
            const int nFirst = int(out.aGlyphs.size());
            while (ge < aRun.size() && aRun[ge].nCluster == aRun[g].nCluster)
            {
                out.aGlyphs.push_back({aRun[ge].pGlyph, dPen + aRun[ge].dOffsetX, aRun[ge].dOffsetY});
                dPen += aRun[ge].dAdvance;
                ++ge;
            }
            if (nChar >= i && nChar < e)
            {
                out.aFirst[size_t(nChar)] = nFirst;
                out.aCount[size_t(nChar)] += int(ge - g);
                out.aAdvance[size_t(nChar)] += dPen;
            }
            g = ge;
        }
        i = e;
    }
}
