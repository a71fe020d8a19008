// Static text (DefineText, DefineText2): text records choose a font, a colour and a position; each glyph
// is the font's glyph shape, scaled from the 1024-unit em square to the text height.
#include <algorithm>

#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

namespace
{
// The bytes of glyph nIndex of a DefineFont or DefineFont2 character: its offset table starts at the
// character's data; offsets count from the table's start.
bool FontGlyphWindow(const SCharacter& font, int nIndex, int32_t* pPos, int32_t* pEnd)
{
    if (!font.HasData() || nIndex < 0)
    {
        return false;
    }
    STagReader r;
    r.InitByteStream(font.m_pBuffer, font.m_nDataPos, font.m_nDataEnd);
    bool bWide = font.m_nTagCode == TAG_DEFINE_FONT2 && (font.m_nFontFlags & 0x08);
    int nCount;
    if (font.m_nTagCode == TAG_DEFINE_FONT2)
    {
        nCount = font.m_nGlyphCount;
    }
    else
    {
        uint16_t nFirst = r.ReadU16();
        nCount = nFirst / 2;
        r.m_nPos = font.m_nDataPos;
    }
    if (nIndex >= nCount)
    {
        return false;
    }
    int nSize = bWide ? 4 : 2;
    r.m_nPos = font.m_nDataPos + nIndex * nSize;
    int64_t nStart = bWide ? int64_t(r.ReadU32()) : int64_t(r.ReadU16());
    int64_t nNext = font.m_nDataEnd - int64_t(font.m_nDataPos);
    if (nIndex + 1 < nCount || font.m_nTagCode == TAG_DEFINE_FONT2)
    {
        nNext = bWide ? int64_t(r.ReadU32()) : int64_t(r.ReadU16());
    }
    int64_t nPos = font.m_nDataPos + nStart;
    int64_t nEnd = std::min<int64_t>(font.m_nDataPos + nNext, font.m_nDataEnd);
    if (nPos < font.m_nDataPos || nPos >= nEnd)
    {
        return false;
    }
    *pPos = int32_t(nPos);
    *pEnd = int32_t(nEnd);
    return true;
}
} // namespace

void SEdgeBuilder::BuildGlyph(const uint8_t* pBuffer, int32_t nPos, int32_t nEnd, const SMatrix& m,
                              SPaint* pPaint)
{
    SShapeRecordStream saved = m_stream;
    SMatrix savedMatrix = m_matrix;
    std::vector<SPaint*> savedFills;
    savedFills.swap(m_aFills);
    std::vector<LineStyle> savedLines;
    savedLines.swap(m_aLines);
    bool bSavedNonZero = m_bNonZero;

    m_stream = SShapeRecordStream();
    m_stream.m_reader.InitByteStream(pBuffer, nPos, nEnd);
    m_matrix = m;
    m_stream.m_cur = Map(m_stream.m_pen);
    m_aFills = {nullptr, pPaint};
    m_aLines.assign(1, LineStyle());
    m_bNonZero = true;
    BuildShape(false, nullptr, nullptr, nullptr);

    m_stream = saved;
    m_matrix = savedMatrix;
    m_aFills.swap(savedFills);
    m_aLines.swap(savedLines);
    m_bNonZero = bSavedNonZero;
}

void SEdgeBuilder::BuildText(SPaint* pClipPaint)
{
    STagReader& r = m_stream.m_reader;
    bool bAlpha = m_bAlpha;
    SMatrix text = SMatrix::Concat(r.ReadMatrix(), m_matrix);
    int nGlyphBits = r.ReadU8();
    int nAdvanceBits = r.ReadU8();
    SPaint* pPaint = pClipPaint;
    if (!pPaint && m_bClipLayer)
    {
        pPaint = NewClipPaint(m_target);
    }
    const SCharacter* pFont = nullptr;
    int32_t nHeight = 0, x = 0, y = 0;
    for (;;)
    {
        uint8_t nFirst = r.ReadU8();
        if (nFirst == 0)
        {
            break;
        }
        if (nFirst & 0x08)
        {
            SCharacter* pChar = m_pClip ? m_pClip->FindCharacter(r.ReadU16()) : nullptr;
            pFont = pChar && pChar->m_nType == CHAR_FONT ? pChar : nullptr;
        }
        if (nFirst & 0x04)
        {
            uint32_t rgba = r.ReadRGBA8(bAlpha);
            if (!pClipPaint && !m_bClipLayer)
            {
                pPaint = NewPaint();
                if (pPaint)
                {
                    pPaint->m_nOrder = uint32_t(m_nTextOrder++) & 0xFFFF;
                    pPaint->SetSolidRgba(rgba, &m_cxform);
                    pPaint->Build();
                }
            }
        }
        if (nFirst & 0x01)
        {
            x = int16_t(r.ReadU16());
        }
        if (nFirst & 0x02)
        {
            y = int16_t(r.ReadU16());
        }
        if (nFirst & 0x08)
        {
            nHeight = r.ReadU16();
        }
        int nGlyphs = r.ReadU8();
        r.InitBits();
        for (int i = 0; i < nGlyphs && r.Remaining() > 0; ++i)
        {
            int nIndex = int(r.GetBits(nGlyphBits));
            int32_t nAdvance = r.GetSBits(nAdvanceBits);
            int32_t nPos = 0, nEnd = 0;
            if (pFont && pPaint && FontGlyphWindow(*pFont, nIndex, &nPos, &nEnd))
            {
                // The em square is 1024 units: the scale height * 64 is height / 1024 in 16.16.
                SMatrix g = SMatrix::Scale(nHeight * 64, nHeight * 64);
                g.tx = x;
                g.ty = y;
                BuildGlyph(pFont->m_pBuffer, nPos, nEnd, SMatrix::Concat(g, text), pPaint);
            }
            x = int32_t(uint32_t(x) + uint32_t(nAdvance));
        }
        r.InitBits();
    }
}

// ---- Edit text fields ----

bool SEdgeBuilder::BuildFontGlyph(const SCharacter& font, int nIndex, const SMatrix& m, SPaint* pPaint)
{
    int32_t nPos = 0, nEnd = 0;
    if (!pPaint || !FontGlyphWindow(font, nIndex, &nPos, &nEnd))
    {
        return false;
    }
    BuildGlyph(font.m_pBuffer, nPos, nEnd, ToEdgeUnits(m, m_target.m_bAntiAlias), pPaint);
    return true;
}

void SEdgeBuilder::AddOutline(const std::vector<IDeviceFonts::SSegment>& aOutline, const SMatrix& device,
                              SPaint* pPaint)
{
    if (!pPaint)
    {
        return;
    }
    const SMatrix m = ToEdgeUnits(device, m_target.m_bAntiAlias);
    m_sink.m_nDepth = 0;
    m_sink.m_pPaint1 = pPaint;
    m_sink.m_pPaint2 = nullptr;
    m_sink.m_nRule = FILLRULE_NON_ZERO;
    SPoint start, cur;
    auto close = [&]()
    {
        if (cur.x != start.x || cur.y != start.y)
        {
            m_sink.AddCurve(MakeLine(cur, start), nullptr);
        }
    };
    for (const IDeviceFonts::SSegment& s : aOutline)
    {
        SPoint end = m.TransformPoint({s.x, s.y});
        if (s.nKind == 0)
        {
            close();
            start = cur = end;
            continue;
        }
        SCurve c = s.nKind == 2 ? MakeCurve(cur, m.TransformPoint({s.cx, s.cy}), end) : MakeLine(cur, end);
        m_sink.AddCurve(c, nullptr);
        cur = end;
    }
    close();
}

void SEdgeBuilder::FillRect(const SRect& rc, SPaint* pPaint)
{
    if (!pPaint || rc.IsEmpty())
    {
        return;
    }
    m_sink.m_nDepth = 0;
    m_sink.m_pPaint1 = pPaint;
    m_sink.m_pPaint2 = nullptr;
    m_sink.m_nRule = FILLRULE_NON_ZERO;
    const SPoint p[4] = {Map({rc.xmin, rc.ymin}), Map({rc.xmax, rc.ymin}), Map({rc.xmax, rc.ymax}),
                         Map({rc.xmin, rc.ymax})};
    for (int i = 0; i < 4; ++i)
    {
        m_sink.AddCurve(MakeLine(p[i], p[(i + 1) % 4]), nullptr);
    }
}
