// A plain JPEG file loaded into a level or a clip plays as a movie of one frame: a bitmap character, a
// rectangle filled with it, and that rectangle placed at depth 1.
#include "player/core/JpegMovie.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "swf/model/SwfCodes.h"

namespace
{
uint16_t ReadU16BE(const QByteArray& d, int i)
{
    return uint16_t(uint8_t(d[i]) << 8 | uint8_t(d[i + 1]));
}

// Fields of SWF records, most significant bit first, in bytes of their own.
class CBitPacker
{
public:
    void Bits(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
        {
            m_nByte = uint8_t(m_nByte << 1 | ((v >> i) & 1));
            if (++m_nUsed == 8)
            {
                Flush();
            }
        }
    }
    void Signed(int32_t v, int n) { Bits(uint32_t(v) & ((n < 32) ? ((1u << n) - 1) : ~0u), n); }
    void Align()
    {
        if (m_nUsed)
        {
            m_nByte = uint8_t(m_nByte << (8 - m_nUsed));
            Flush();
        }
    }
    void U8(uint8_t v)
    {
        Align();
        m_out.append(char(v));
    }
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void Rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    {
        const int n = std::max({SignedBits(x0), SignedBits(x1), SignedBits(y0), SignedBits(y1)});
        Bits(uint32_t(n), 5);
        Signed(x0, n);
        Signed(x1, n);
        Signed(y0, n);
        Signed(y1, n);
        Align();
    }
    static int SignedBits(int32_t v)
    {
        int n = 1;
        while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1))))
        {
            ++n;
        }
        return n;
    }
    QByteArray Take()
    {
        Align();
        return std::move(m_out);
    }

private:
    void Flush()
    {
        m_out.append(char(m_nByte));
        m_nByte = 0;
        m_nUsed = 0;
    }
    QByteArray m_out;
    uint8_t m_nByte = 0;
    int m_nUsed = 0;
};

QByteArray Tag(int nCode, const QByteArray& body, bool bLong)
{
    CBitPacker p;
    if (bLong || body.size() >= 63)
    {
        p.U16(uint16_t(nCode << 6 | 0x3F));
        p.U32(uint32_t(body.size()));
    }
    else
    {
        p.U16(uint16_t(nCode << 6 | int(body.size())));
    }
    return p.Take() + body;
}

// A straight edge along one axis.
void AxisEdge(CBitPacker& p, int32_t nDelta, bool bVertical)
{
    const int n = std::max(2, CBitPacker::SignedBits(nDelta));
    p.Bits(1, 1); // edge
    p.Bits(1, 1); // straight
    p.Bits(uint32_t(n - 2), 4);
    p.Bits(0, 1); // not a general line
    p.Bits(bVertical ? 1 : 0, 1);
    p.Signed(nDelta, n);
}
} // namespace

SJpegInfo InspectJpeg(const QByteArray& data)
{
    SJpegInfo info;
    if (data.size() < 4 || uint8_t(data[0]) != 0xFF || uint8_t(data[1]) != 0xD8)
    {
        return info;
    }
    int i = 2;
    while (i + 4 <= data.size())
    {
        if (uint8_t(data[i]) != 0xFF)
        {
            return info;
        }
        const uint8_t nMarker = uint8_t(data[i + 1]);
        if (nMarker == 0xFF)
        {
            ++i; // fill byte
            continue;
        }
        if (nMarker == 0xD8 || nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD7))
        {
            i += 2;
            continue;
        }
        if (nMarker == 0xD9 || nMarker == 0xDA)
        {
            return info; // image data before any frame header
        }
        const int nLength = ReadU16BE(data, i + 2);
        if (nLength < 2 || i + 2 + nLength > data.size())
        {
            return info;
        }
        const bool bFrame =
            nMarker >= 0xC0 && nMarker <= 0xCF && nMarker != 0xC4 && nMarker != 0xC8 && nMarker != 0xCC;
        if (bFrame)
        {
            if (nLength < 8)
            {
                return info;
            }
            info.nHeight = ReadU16BE(data, i + 5);
            info.nWidth = ReadU16BE(data, i + 7);
            const int nComponents = uint8_t(data[i + 9]);
            if (info.nWidth == 0 || info.nHeight == 0)
            {
                return info;
            }
            const bool bSequential = nMarker == 0xC0 || nMarker == 0xC1;
            const bool bProgressive = nMarker == 0xC2;
            if (bProgressive || (bSequential && nComponents != 3))
            {
                info.kind = EJpegKind::Refused;
            }
            else if (bSequential)
            {
                info.kind = EJpegKind::Baseline;
            }
            return info;
        }
        i += 2 + nLength;
    }
    return info;
}

QByteArray WrapJpegInMovie(const QByteArray& jpeg, int nWidth, int nHeight)
{
    const int32_t w = nWidth * 20, h = nHeight * 20;
    CBitPacker bits;
    bits.U16(1);
    QByteArray tags = Tag(TAG_DEFINE_BITS_JPEG2, bits.Take() + jpeg, true);

    CBitPacker shape;
    shape.U16(2);
    shape.Rect(0, w, 0, h);
    shape.U8(1);    // one fill style
    shape.U8(0x41); // clipped bitmap
    shape.U16(1);
    const int32_t nScale = 20 << 16;
    const int nScaleBits = CBitPacker::SignedBits(nScale);
    shape.Bits(1, 1);
    shape.Bits(uint32_t(nScaleBits), 5);
    shape.Signed(nScale, nScaleBits);
    shape.Signed(nScale, nScaleBits);
    shape.Bits(0, 1);    // no rotation
    shape.Bits(1, 5);    // translation in 1-bit fields
    shape.Bits(0, 2);    // 0, 0
    shape.U8(0);         // no line styles
    shape.U8(0x11);      // fill and line index sizes
    shape.Bits(0x02, 6); // style change: fill style 0
    shape.Bits(1, 1);
    AxisEdge(shape, w, false);
    AxisEdge(shape, h, true);
    AxisEdge(shape, -w, false);
    AxisEdge(shape, -h, true);
    shape.Bits(0, 6); // end of shape
    tags += Tag(TAG_DEFINE_SHAPE, shape.Take(), false);

    CBitPacker place;
    place.U8(0x02);
    place.U16(1);
    place.U16(2);
    tags += Tag(TAG_PLACE_OBJECT2, place.Take(), false);
    tags += Tag(TAG_SHOW_FRAME, QByteArray(), false);
    tags += Tag(TAG_END, QByteArray(), false);

    CBitPacker head;
    head.Rect(0, w, 0, h);
    head.U16(256); // one frame a second
    head.U16(1);
    const QByteArray rest = head.Take() + tags;
    CBitPacker top;
    top.U8('F');
    top.U8('W');
    top.U8('S');
    top.U8(6);
    top.U32(uint32_t(8 + rest.size()));
    return top.Take() + rest;
}
