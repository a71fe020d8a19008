#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <QImage>

#include "player/core/FixedMath.h"
#include "player/core/PlayerInterfaces.h"

// A tiny SWF writer for the player's tests: bit fields, records, tags and whole movies, so that each
// test builds exactly the bytes it needs.
namespace swftest
{
using Bytes = std::vector<uint8_t>;

class BitWriter
{
public:
    void U(uint32_t v, int n);
    void S(int32_t v, int n) { U(uint32_t(v), n); }
    Bytes Flush();

private:
    Bytes m_out;
    uint32_t m_acc = 0;
    int m_n = 0;
};

int SBits(std::initializer_list<int32_t> values);
Bytes Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
Bytes Matrix(int32_t tx = 0, int32_t ty = 0, double sx = 1.0, double sy = 1.0);
Bytes Tag(int nCode, const Bytes& body, bool bLong = false);
Bytes U16(uint32_t v);
Bytes U32(uint32_t v);
Bytes Cat(std::initializer_list<Bytes> parts);
// A whole movie: header, background colour, the tags, End. Stage in pixels.
Bytes Movie(const std::vector<Bytes>& tags, int nWidth = 40, int nHeight = 30, int nFps = 12, int nFrames = 1,
            uint8_t nVersion = 8);
Bytes ShowFrame();
// A DefineShape3 filling the rectangle (pixels) with a solid RGBA colour (r, g, b, a).
Bytes RectShape(uint16_t nId, int x0, int y0, int x1, int y1, uint32_t rgba, int nTag = 32);
Bytes Place2(uint16_t nDepth, uint16_t nId, const Bytes& matrix = Bytes(), uint16_t nClipDepth = 0,
             const char* pName = nullptr);
Bytes Move2(uint16_t nDepth, const Bytes& matrix);
Bytes Remove2(uint16_t nDepth);
Bytes DoAction(const Bytes& actions);
// An action Push of each text as a string.
Bytes PushStrings(const std::vector<std::string>& values);
Bytes FrameLabel(const char* pLabel);
Bytes Sprite(uint16_t nId, uint16_t nFrames, const std::vector<Bytes>& tags);

// Shape records and styles, in twips.
class ShapeWriter
{
public:
    void Fill(const Bytes& style) { m_aFills.push_back(style); }
    void Line(const Bytes& style) { m_aLines.push_back(style); }
    void Style(int nFill0, int nFill1, int nLine, bool bMove = false, int32_t x = 0, int32_t y = 0);
    void LineTo(int32_t x, int32_t y);
    void CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    // A DefineShape tag (2, 22, 32 or 83).
    Bytes Encode(int nTag, uint16_t nId, const SRect& bounds) const;

private:
    std::vector<Bytes> m_aFills;
    std::vector<Bytes> m_aLines;
    struct Record
    {
        int nKind; // 0 style, 1 line, 2 curve
        int a, b, c, d, e;
        bool bMove;
    };
    std::vector<Record> m_aRecords;
    SPoint m_pen;
};

// A clock moved by hand.
class CHandClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return m_nNow; }
    uint32_t m_nNow = 1000;
};

// The pixel (x, y) of a rendered image as 0xAARRGGBB (premultiplied).
uint32_t Pixel(const QImage& image, int x, int y);
// Draws frame nFrame (1-based) of a movie headless, anti-aliased or not.
QImage Render(const Bytes& movie, int nFrame = 1, bool bAntiAlias = true);
} // namespace swftest
