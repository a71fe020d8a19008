// Fill and line styles and shape records of SWF shapes: DefineShape 1 to 4 and DefineMorphShape.
#include <algorithm>

#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/raster/Pixel.h"
#include "player/stream/Clip.h"

namespace
{
// Opaque red, red in the low byte: what a bitmap fill draws until its bitmap is known.
constexpr uint32_t kMissingBitmapRgba = 0xFF0000FFu;

uint32_t RgbaToArgb(uint32_t rgba)
{
    return MakeArgb(rgba >> 24, rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF);
}

// A style count: a byte, 255 meaning a 16-bit count follows. It cannot exceed the bytes that remain,
// since every style takes at least one byte.
int ReadStyleCount(STagReader& r)
{
    int n = r.ReadU8();
    if (n == 255)
    {
        n = r.ReadU16();
    }
    return std::min(n, int(r.Remaining()));
}
} // namespace

// Both style arrays; morph shapes have start and end values of every style.
bool SEdgeBuilder::ReadStyleTables(bool bMorph)
{
    STagReader& r = m_stream.m_reader;
    int nFills = ReadStyleCount(r);
    m_aFills.assign(size_t(nFills) + 1, nullptr);
    for (int i = 1; i <= nFills; ++i)
    {
        SPaint* p = NewPaint();
        if (!p)
        {
            return false;
        }
        p->m_nOrder = uint32_t(m_nStyleBase + i) & 0xFFFF;
        ReadFillStyle(p, bMorph);
        FinishPaint(p);
        m_aFills[size_t(i)] = p;
    }
    int nLines = ReadStyleCount(r);
    m_aLines.assign(size_t(nLines) + 1, LineStyle());
    for (int i = 1; i <= nLines; ++i)
    {
        if (!ReadLineStyle(m_aLines[size_t(i)], i, bMorph))
        {
            return false;
        }
    }
    return true;
}

bool SEdgeBuilder::ReadStyles()
{
    if (!ReadStyleTables(false))
    {
        return false;
    }
    STagReader& r = m_stream.m_reader;
    r.InitBits();
    m_stream.m_nFillBits = int(r.GetBits(4));
    m_stream.m_nLineBits = int(r.GetBits(4));
    return true;
}

bool SEdgeBuilder::ReadMorphStyles()
{
    return ReadStyleTables(true);
}

bool SEdgeBuilder::ReadFillStyle(SPaint* p, bool bMorph)
{
    STagReader& r = m_stream.m_reader;
    uint8_t nType = r.ReadU8();
    p->m_nFillType = nType;
    if (nType & 0x10)
    {
        p->m_nType = PAINT_GRADIENT;
        SMatrix m = r.ReadMatrix();
        if (bMorph)
        {
            m = LerpMatrix(m, r.ReadMatrix(), m_nRatio);
        }
        p->m_matFill = m;
        return ReadGradient(p, bMorph, nType == FILL_FOCAL);
    }
    if (nType & 0x40)
    {
        uint16_t nId = r.ReadU16();
        p->m_matFill = r.ReadMatrix();
        if (bMorph)
        {
            r.ReadMatrix(); // the end matrix: morph bitmap fills keep their start matrix
        }
        p->SetSolidRgba(kMissingBitmapRgba, nullptr);
        SCharacter* pChar = m_pClip ? m_pClip->FindCharacter(nId) : nullptr;
        if (pChar && pChar->m_nType == CHAR_BITMAP)
        {
            m_pClip->DecodeBitmap(pChar);
            p->m_nType = PAINT_BITMAP;
            p->m_pBitmap = &pChar->m_bitmap;
            p->m_cxform = m_cxform;
        }
        return true;
    }
    uint32_t rgba;
    if (bMorph)
    {
        uint32_t s = r.ReadRGBA8(true);
        uint32_t e = r.ReadRGBA8(true);
        rgba = LerpRGBA(s, e, m_nRatio);
    }
    else
    {
        rgba = r.ReadRGBA8(m_bAlpha);
    }
    p->SetSolidRgba(rgba, &m_cxform);
    return true;
}

// Gradient records: a header byte (SWF 8: spread mode in bits 6-7, interpolation in bits 4-5, the
// record count in the low four bits), then ratio and colour per record; focal gradients end with the
// focal point (8.8).
bool SEdgeBuilder::ReadGradient(SPaint* p, bool bMorph, bool bFocal)
{
    STagReader& r = m_stream.m_reader;
    uint8_t nHeader = r.ReadU8();
    int nCount = std::min(nHeader & 0x0F, kMaxGradientRecords);
    uint8_t nSpread = nHeader >> 6;
    p->m_nSpread = nSpread == 1 ? SPREAD_REFLECT : (nSpread == 2 ? SPREAD_REPEAT : SPREAD_PAD);
    p->m_nInterp = ((nHeader >> 4) & 3) == 1 ? INTERP_LINEAR_RGB : INTERP_RGB;
    p->m_nRecords = uint8_t(nCount);
    bool bTransparent = false;
    for (int i = 0; i < nCount; ++i)
    {
        uint32_t rgba;
        uint8_t nRatio;
        if (bMorph)
        {
            uint8_t r0 = r.ReadU8();
            uint32_t c0 = r.ReadRGBA8(true);
            uint8_t r1 = r.ReadU8();
            uint32_t c1 = r.ReadRGBA8(true);
            nRatio = uint8_t(LerpValue(r0, r1, m_nRatio));
            rgba = LerpRGBA(c0, c1, m_nRatio);
        }
        else
        {
            nRatio = r.ReadU8();
            rgba = r.ReadRGBA8(m_bAlpha);
        }
        p->m_aRatios[i] = nRatio;
        p->m_aColors[i] = RgbaToArgb(rgba);
        bTransparent = bTransparent || (rgba >> 24) < 255;
    }
    if (bFocal)
    {
        p->m_nFocal = int16_t(r.ReadU16());
    }
    // The colour transform applies to the ramp's colours, after the records are interpolated: where it
    // pushes a channel out of range, the gradient clamps pixel by pixel as a transformed picture would.
    p->m_cxform = m_cxform;
    p->m_bTransparent = bTransparent || m_cxform.MayBeTransparent();
    return true;
}

bool SEdgeBuilder::ReadLineStyle(LineStyle& line, int nIndex, bool bMorph)
{
    STagReader& r = m_stream.m_reader;
    SPaint* p = NewPaint();
    if (!p)
    {
        return false;
    }
    p->m_nOrder = uint32_t(m_nStyleBase + int(m_aFills.size()) - 1 + nIndex) & 0xFFFF;
    p->m_bLine = true;
    int32_t nWidth;
    if (bMorph)
    {
        uint16_t w0 = r.ReadU16(), w1 = r.ReadU16();
        nWidth = LerpValue(w0, w1, m_nRatio);
        uint32_t c0 = r.ReadRGBA8(true), c1 = r.ReadRGBA8(true);
        p->SetSolidRgba(LerpRGBA(c0, c1, m_nRatio), &m_cxform);
    }
    else if (m_bShape4)
    {
        // LINESTYLE2: width, then cap and join styles, a fill flag and scaling hints, the miter limit
        // for miter joins, and a colour or a whole fill style.
        nWidth = r.ReadU16();
        uint8_t f0 = r.ReadU8(), f1 = r.ReadU8();
        line.nStartCap = std::min<uint8_t>(f0 >> 6, CAP_SQUARE);
        line.nJoin = std::min<uint8_t>((f0 >> 4) & 3, JOIN_MITER);
        line.nEndCap = std::min<uint8_t>(f1 & 3, CAP_SQUARE);
        if (line.nJoin == JOIN_MITER)
        {
            line.nMiterLimit = r.ReadU16();
        }
        if (f0 & 0x08)
        {
            ReadFillStyle(p, false);
        }
        else
        {
            p->SetSolidRgba(r.ReadRGBA8(true), &m_cxform);
        }
    }
    else
    {
        nWidth = r.ReadU16();
        p->SetSolidRgba(r.ReadRGBA8(m_bAlpha), &m_cxform);
    }
    FinishPaint(p);
    line.pPaint = p;
    line.nWidth = m_matrix.TransformDistance(nWidth);
    return true;
}

// ---- Shape records ----

int SEdgeBuilder::ReadShapeRecord(SCurve* pOut)
{
    return ReadRecord(m_stream, pOut, true);
}

int SEdgeBuilder::ReadRecord(SShapeRecordStream& s, SCurve* pOut, bool bStyles)
{
    STagReader& r = s.m_reader;
    auto add = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
    if (r.GetBits(1))
    {
        bool bStraight = r.GetBits(1) != 0;
        int n = int(r.GetBits(4)) + 2;
        SPoint start = s.m_cur;
        if (bStraight)
        {
            int32_t dx = 0, dy = 0;
            if (r.GetBits(1))
            {
                dx = r.GetSBits(n);
                dy = r.GetSBits(n);
            }
            else if (r.GetBits(1))
            {
                dy = r.GetSBits(n);
            }
            else
            {
                dx = r.GetSBits(n);
            }
            s.m_pen = {add(s.m_pen.x, dx), add(s.m_pen.y, dy)};
            *pOut = MakeLine(start, Map(s.m_pen));
        }
        else
        {
            int32_t cdx = r.GetSBits(n), cdy = r.GetSBits(n);
            int32_t adx = r.GetSBits(n), ady = r.GetSBits(n);
            SPoint ctl{add(s.m_pen.x, cdx), add(s.m_pen.y, cdy)};
            s.m_pen = {add(ctl.x, adx), add(ctl.y, ady)};
            *pOut = MakeCurve(start, Map(ctl), Map(s.m_pen));
        }
        s.m_cur = pOut->End();
        return 0;
    }
    int nFlags = int(r.GetBits(5));
    if (nFlags == 0)
    {
        return 128;
    }
    if (nFlags & 0x01)
    {
        int n = int(r.GetBits(5));
        s.m_pen.x = r.GetSBits(n);
        s.m_pen.y = r.GetSBits(n);
        s.m_cur = Map(s.m_pen);
    }
    int nFill0 = nFlags & 0x02 ? int(r.GetBits(s.m_nFillBits)) : 0;
    int nFill1 = nFlags & 0x04 ? int(r.GetBits(s.m_nFillBits)) : 0;
    int nLine = nFlags & 0x08 ? int(r.GetBits(s.m_nLineBits)) : 0;
    if (bStyles)
    {
        if (nFlags & 0x02)
        {
            m_nFill0 = nFill0;
        }
        if (nFlags & 0x04)
        {
            m_nFill1 = nFill1;
        }
        if (nFlags & 0x08)
        {
            m_nLine = nLine;
        }
    }
    if (nFlags & 0x10)
    {
        // New style arrays exist only in plain shapes; anywhere else the records end here.
        if (!bStyles || m_bMorph)
        {
            return 128;
        }
        m_nStyleBase += int(m_aFills.size()) - 1 + int(m_aLines.size()) - 1;
        if (!ReadStyles())
        {
            return 128;
        }
    }
    return nFlags;
}
