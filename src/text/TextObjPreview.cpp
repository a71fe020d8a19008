// The stage's view of a text: its laid-out glyphs in the player's editor form, and the references
// the preview tags carry.
#include <unordered_map>

#include "foundation/Numeric.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"
#include "text/TextPreview.h"

namespace
{
struct SPreviewTexts
{
    uint32_t nNext = 0;
    std::unordered_map<uint32_t, CTextObj*> byRef;
    std::unordered_map<CTextObj*, uint32_t> byText;
};

SPreviewTexts& Registry()
{
    static SPreviewTexts s_registry;
    return s_registry;
}
} // namespace

uint32_t GetPreviewTextRef(CTextObj* pText)
{
    SPreviewTexts& r = Registry();
    const auto it = r.byText.find(pText);
    if (it != r.byText.end())
    {
        return it->second;
    }
    if (++r.nNext == 0)
    {
        r.nNext = 1;
    }
    r.byRef[r.nNext] = pText;
    r.byText[pText] = r.nNext;
    return r.nNext;
}

const IEditorText* FindPreviewText(uint32_t nRef)
{
    SPreviewTexts& r = Registry();
    const auto it = r.byRef.find(nRef);
    if (it == r.byRef.end())
    {
        return nullptr;
    }
    it->second->UpdateLayout();
    return it->second;
}

void ForgetPreviewText(CTextObj* pText)
{
    SPreviewTexts& r = Registry();
    const auto it = r.byText.find(pText);
    if (it == r.byText.end())
    {
        return;
    }
    r.byRef.erase(it->second);
    r.byText.erase(it);
}

// ---- IEditorText ----

uint32_t CTextObj::GetPreviewRef()
{
    return GetPreviewTextRef(this);
}

void CTextObj::FillPreviewGlyphs() const
{
    // Shown as outlines, the letters take the outline colour; switching that on or off (here or on
    // a symbol the text sits in) changes no glyph, so the colour is part of what the copy shows.
    const uint32_t clrOutline = GetOutlineDrawColor(this);
    if (!m_bPreviewDirty && clrOutline == m_clrPreviewOutline)
    {
        return;
    }
    m_clrPreviewOutline = clrOutline;
    m_aPreviewGlyphs.clear();
    for (const STextGlyph& g : m_aGlyphs)
    {
        if (!g.pGlyph->HasOutline())
        {
            continue;
        }
        SEditorGlyph e;
        e.x = g.x;
        e.y = g.y;
        e.dFontSize = g.dEmScale * 1024 / 20;
        e.clr = clrOutline ? clrOutline : g.color.GetArgb();
        for (const SGlyphSegment& s : g.pGlyph->aOutline)
        {
            SEditorRecord r;
            r.bEdge = s.nKind != SGlyphSegment::MOVE;
            r.pt = {s.x, s.y};
            if (s.nKind == SGlyphSegment::CURVE)
            {
                r.nControls = 1;
                r.aControls[0] = {s.cx, s.cy};
            }
            e.aRecords.push_back(r);
        }
        m_aPreviewGlyphs.push_back(std::move(e));
    }
    m_bPreviewDirty = false;
}

int CTextObj::GetGlyphCount() const
{
    FillPreviewGlyphs();
    return int(m_aPreviewGlyphs.size());
}

const SEditorGlyph& CTextObj::GetGlyph(int nIndex) const
{
    FillPreviewGlyphs();
    return m_aPreviewGlyphs[size_t(nIndex)];
}

SRect CTextObj::GetBounds() const
{
    SRect rc;
    if (m_boxRect.IsUnset())
    {
        return rc;
    }
    rc.xmin = RoundToInt(m_boxRect.left);
    rc.ymin = RoundToInt(m_boxRect.top);
    rc.xmax = RoundToInt(m_boxRect.right);
    rc.ymax = RoundToInt(m_boxRect.bottom);
    return rc;
}

std::vector<SEditorFieldLine> CTextObj::GetFieldLines() const
{
    std::vector<SEditorFieldLine> lines;
    if (!NeedsTextField() || m_boxRect.IsUnset() || m_aLineEnds.size() != m_aLineStarts.size() ||
        m_aLineStartX.size() != m_aLineStarts.size())
    {
        return lines;
    }
    // The field's lines stand in its box without the 2-pixel margin the layout added round them.
    const double dLeft = m_boxRect.left + 40;
    for (size_t l = 0; l < m_aLineStarts.size(); ++l)
    {
        lines.push_back({m_aLineStarts[l], m_aLineEnds[l], m_aLineStartX[l] - dLeft});
    }
    return lines;
}

std::u16string CTextObj::GetFieldText() const
{
    return m_strText.toStdU16String();
}
