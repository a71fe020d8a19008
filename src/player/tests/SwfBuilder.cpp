#include "SwfBuilder.h"

#include <cmath>

#include <QByteArray>

#include "player/host/FrameRenderer.h"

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
    {
        m_out.push_back(uint8_t(m_acc << (8 - m_n)));
    }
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
    {
        while (!(v >= -(int64_t(1) << (n - 1)) && v < (int64_t(1) << (n - 1))))
        {
            ++n;
        }
    }
    return n;
}

Bytes Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax)
{
    BitWriter b;
    int n = SBits({xmin, xmax, ymin, ymax});
    b.U(uint32_t(n), 5);
    for (int32_t v : {xmin, xmax, ymin, ymax})
    {
        b.S(v, n);
    }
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
    {
        b.U(0, 1);
    }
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
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes Tag(int nCode, const Bytes& body, bool bLong)
{
    if (!bLong && body.size() < 63)
    {
        return Cat({U16(uint32_t(nCode << 6) | uint32_t(body.size())), body});
    }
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
    {
        body.insert(body.end(), t.begin(), t.end());
    }
    Bytes end = Tag(0, {});
    body.insert(body.end(), end.begin(), end.end());
    return Cat({{'F', 'W', 'S', nVersion}, U32(uint32_t(body.size() + 8)), body});
}

Bytes RectShape(uint16_t nId, int x0, int y0, int x1, int y1, uint32_t rgba, int nTag)
{
    bool bAlpha = nTag >= 32;
    Bytes styles = {1, 0, uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16)};
    if (bAlpha)
    {
        styles.push_back(uint8_t(rgba >> 24));
    }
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
    {
        body.insert(body.end(), pName, pName + std::char_traits<char>::length(pName) + 1);
    }
    if (nClipDepth)
    {
        body = Cat({body, U16(nClipDepth)});
    }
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

Bytes PushStrings(const std::vector<std::string>& values)
{
    Bytes data;
    for (const std::string& v : values)
    {
        data.push_back(0);
        data.insert(data.end(), v.begin(), v.end());
        data.push_back(0);
    }
    return Cat({{0x96}, U16(uint32_t(data.size())), data});
}

Bytes FrameLabel(const char* pLabel)
{
    return Tag(43, Bytes(pLabel, pLabel + std::char_traits<char>::length(pLabel) + 1));
}

Bytes Sprite(uint16_t nId, uint16_t nFrames, const std::vector<Bytes>& tags)
{
    Bytes body = Cat({U16(nId), U16(nFrames)});
    for (const Bytes& t : tags)
    {
        body.insert(body.end(), t.begin(), t.end());
    }
    Bytes end = Tag(0, {});
    body.insert(body.end(), end.begin(), end.end());
    return Tag(39, body);
}

void ShapeWriter::Style(int nFill0, int nFill1, int nLine, bool bMove, int32_t x, int32_t y)
{
    m_aRecords.push_back({0, nFill0, nFill1, nLine, x, y, bMove});
    if (bMove)
    {
        m_pen = {x, y};
    }
}

void ShapeWriter::LineTo(int32_t x, int32_t y)
{
    m_aRecords.push_back({1, x - m_pen.x, y - m_pen.y, 0, 0, 0, false});
    m_pen = {x, y};
}

void ShapeWriter::CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    m_aRecords.push_back({2, cx - m_pen.x, cy - m_pen.y, x - cx, y - cy, 0, false});
    m_pen = {x, y};
}

Bytes ShapeWriter::Encode(int nTag, uint16_t nId, const SRect& bounds) const
{
    Bytes out = Cat({U16(nId), Rect(bounds.xmin, bounds.xmax, bounds.ymin, bounds.ymax)});
    if (nTag == 83)
    {
        out = Cat({out, Rect(bounds.xmin, bounds.xmax, bounds.ymin, bounds.ymax), {0}});
    }
    auto count = [&](size_t n)
    {
        if (n < 255)
        {
            out.push_back(uint8_t(n));
        }
        else
        {
            out = Cat({out, {255}, U16(uint32_t(n))});
        }
    };
    count(m_aFills.size());
    for (const Bytes& f : m_aFills)
    {
        out = Cat({out, f});
    }
    count(m_aLines.size());
    for (const Bytes& l : m_aLines)
    {
        out = Cat({out, l});
    }
    auto bits = [](size_t n)
    {
        int b = 0;
        while ((size_t(1) << b) <= n)
        {
            ++b;
        }
        return b;
    };
    int fb = bits(m_aFills.size()), lb = bits(m_aLines.size());
    BitWriter w;
    w.U(uint32_t(fb), 4);
    w.U(uint32_t(lb), 4);
    for (const Record& r : m_aRecords)
    {
        if (r.nKind == 0)
        {
            uint32_t flags = (r.bMove ? 1 : 0) | (r.a >= 0 ? 2 : 0) | (r.b >= 0 ? 4 : 0) | (r.c >= 0 ? 8 : 0);
            w.U(0, 1);
            w.U(flags, 5);
            if (r.bMove)
            {
                int n = SBits({r.d, r.e});
                w.U(uint32_t(n), 5);
                w.S(r.d, n);
                w.S(r.e, n);
            }
            if (r.a >= 0)
            {
                w.U(uint32_t(r.a), fb);
            }
            if (r.b >= 0)
            {
                w.U(uint32_t(r.b), fb);
            }
            if (r.c >= 0)
            {
                w.U(uint32_t(r.c), lb);
            }
        }
        else if (r.nKind == 1)
        {
            int n = std::max(SBits({r.a, r.b}), 2);
            w.U(3, 2);
            w.U(uint32_t(n - 2), 4);
            w.U(1, 1);
            w.S(r.a, n);
            w.S(r.b, n);
        }
        else
        {
            int n = std::max(SBits({r.a, r.b, r.c, r.d}), 2);
            w.U(2, 2);
            w.U(uint32_t(n - 2), 4);
            for (int v : {r.a, r.b, r.c, r.d})
            {
                w.S(v, n);
            }
        }
    }
    w.U(0, 6);
    return Tag(nTag, Cat({out, w.Flush()}), true);
}

uint32_t Pixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}
QImage Render(const Bytes& movie, int nFrame, bool bAntiAlias)
{
    SFrameRenderRequest req;
    req.nFrame = nFrame;
    req.bAntiAlias = bAntiAlias;
    return RenderSwfFrame(QByteArray(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size())),
                          req)
        .image;
}
} // namespace swftest
