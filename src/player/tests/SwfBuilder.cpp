#include "SwfBuilder.h"

#include <cmath>

namespace swftest
{
void BitWriter::U(uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        m_acc = (m_acc << 1) | ((v >> i) & 1);
        if (++m_n == 8)
        {
            m_out.push_back(uint8_t(m_acc));
            m_acc = 0;
            m_n = 0;
        }
    }
}

Bytes BitWriter::Flush()
{
    if (m_n)
        m_out.push_back(uint8_t(m_acc << (8 - m_n)));
    m_acc = 0;
    m_n = 0;
    Bytes out;
    out.swap(m_out);
    return out;
}

int SBits(std::initializer_list<int32_t> values)
{
    int n = 1;
    for (int32_t v : values)
        while (!(v >= -(int64_t(1) << (n - 1)) && v < (int64_t(1) << (n - 1))))
            ++n;
    return n;
}

Bytes Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax)
{
    BitWriter b;
    int n = SBits({xmin, xmax, ymin, ymax});
    b.U(uint32_t(n), 5);
    for (int32_t v : {xmin, xmax, ymin, ymax})
        b.S(v, n);
    return b.Flush();
}

Bytes Matrix(int32_t tx, int32_t ty, double sx, double sy)
{
    BitWriter b;
    if (sx != 1.0 || sy != 1.0)
    {
        int32_t a = int32_t(std::lround(sx * 65536)), d = int32_t(std::lround(sy * 65536));
        b.U(1, 1);
        int n = SBits({a, d});
        b.U(uint32_t(n), 5);
        b.S(a, n);
        b.S(d, n);
    }
    else
        b.U(0, 1);
    b.U(0, 1);
    int n = SBits({tx, ty});
    b.U(uint32_t(n), 5);
    b.S(tx, n);
    b.S(ty, n);
    return b.Flush();
}

Bytes U16(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8)};
}

Bytes U32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Tag(int nCode, const Bytes& body, bool bLong)
{
    if (!bLong && body.size() < 63)
        return Cat({U16(uint32_t(nCode << 6) | uint32_t(body.size())), body});
    return Cat({U16(uint32_t(nCode << 6) | 63), U32(uint32_t(body.size())), body});
}

Bytes ShowFrame()
{
    return Tag(1, {});
}

Bytes Movie(const std::vector<Bytes>& tags, int nWidth, int nHeight, int nFps, int nFrames, uint8_t nVersion)
{
    Bytes body = Cat({Rect(0, nWidth * 20, 0, nHeight * 20), U16(uint32_t(nFps << 8)), U16(uint32_t(nFrames)),
                      Tag(9, {255, 255, 255})});
    for (const Bytes& t : tags)
        body.insert(body.end(), t.begin(), t.end());
    Bytes end = Tag(0, {});
    body.insert(body.end(), end.begin(), end.end());
    return Cat({{'F', 'W', 'S', nVersion}, U32(uint32_t(body.size() + 8)), body});
}

Bytes RectShape(uint16_t nId, int x0, int y0, int x1, int y1, uint32_t rgba, int nTag)
{
    bool bAlpha = nTag >= 32;
    Bytes styles = {1, 0, uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16)};
    if (bAlpha)
        styles.push_back(uint8_t(rgba >> 24));
    styles.push_back(0); // no line styles
    BitWriter b;
    b.U(1, 4); // fill bits
    b.U(0, 4); // line bits
    // Move to (x0, y0) with fill 0 = 1, then the four sides.
    int32_t X0 = x0 * 20, Y0 = y0 * 20, W = (x1 - x0) * 20, H = (y1 - y0) * 20;
    b.U(0, 1);
    b.U(0x03, 5);
    int n = SBits({X0, Y0});
    b.U(uint32_t(n), 5);
    b.S(X0, n);
    b.S(Y0, n);
    b.U(1, 1);
    auto line = [&](int32_t dx, int32_t dy)
    {
        int m = std::max(SBits({dx, dy}), 2);
        b.U(1, 1);
        b.U(1, 1);
        b.U(uint32_t(m - 2), 4);
        b.U(0, 1);
        b.U(dx == 0 ? 1 : 0, 1);
        b.S(dx == 0 ? dy : dx, m);
    };
    line(W, 0);
    line(0, H);
    line(-W, 0);
    line(0, -H);
    b.U(0, 6);
    return Tag(nTag, Cat({U16(nId), Rect(X0, X0 + W, Y0, Y0 + H), styles, b.Flush()}));
}

Bytes Place2(uint16_t nDepth, uint16_t nId, const Bytes& matrix, uint16_t nClipDepth, const char* pName)
{
    uint8_t nFlags = 0x02 | (matrix.empty() ? 0 : 0x04) | (pName ? 0x20 : 0) | (nClipDepth ? 0x40 : 0);
    Bytes body = Cat({{nFlags}, U16(nDepth), U16(nId), matrix});
    if (pName)
        body.insert(body.end(), pName, pName + std::char_traits<char>::length(pName) + 1);
    if (nClipDepth)
        body = Cat({body, U16(nClipDepth)});
    return Tag(26, body);
}

Bytes Move2(uint16_t nDepth, const Bytes& matrix)
{
    return Tag(26, Cat({{0x05}, U16(nDepth), matrix}));
}

Bytes Remove2(uint16_t nDepth)
{
    return Tag(28, U16(nDepth));
}

Bytes DoAction(const Bytes& actions)
{
    return Tag(12, actions);
}

Bytes FrameLabel(const char* pLabel)
{
    return Tag(43, Bytes(pLabel, pLabel + std::char_traits<char>::length(pLabel) + 1));
}

Bytes Sprite(uint16_t nId, uint16_t nFrames, const std::vector<Bytes>& tags)
{
    Bytes body = Cat({U16(nId), U16(nFrames)});
    for (const Bytes& t : tags)
        body.insert(body.end(), t.begin(), t.end());
    Bytes end = Tag(0, {});
    body.insert(body.end(), end.begin(), end.end());
    return Tag(39, body);
}

uint32_t Pixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}
} // namespace swftest
