#include "player/host/OffscreenBitmap.h"

#include <algorithm>

namespace
{
// The largest off-screen bitmap: a damaged stage size must not ask for gigabytes.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(64) * 1024 * 1024;
} // namespace

bool SOffscreenBitmap::Create(const SRect& rc)
{
    Free();
    if (rc.IsEmpty())
    {
        return false;
    }
    int64_t w = rc.Width(), h = rc.Height();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
    {
        return false;
    }
    m_image = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull())
    {
        return false;
    }
    m_image.fill(Qt::transparent);
    return true;
}

SRasterTarget SOffscreenBitmap::GetTarget()
{
    SRasterTarget t;
    if (m_image.isNull())
    {
        return t;
    }
    t.m_pPixels = reinterpret_cast<uint32_t*>(m_image.bits());
    t.m_nStride = int32_t(m_image.bytesPerLine() / 4);
    t.m_nWidth = m_image.width();
    t.m_nHeight = m_image.height();
    return t;
}

void SOffscreenBitmap::DrawStageOutline(const SRect& rc, uint32_t rgbBackground)
{
    if (m_image.isNull() || rc.IsEmpty())
    {
        return;
    }
    int w = m_image.width(), h = m_image.height();
    uint32_t c = 0xFF000000u | (~rgbBackground & 0xFFFFFFu);
    auto dot = [&](int x, int y)
    {
        if (x >= 0 && y >= 0 && x < w && y < h && !((x + y) & 1))
        {
            reinterpret_cast<uint32_t*>(m_image.scanLine(y))[x] = c;
        }
    };
    int x0 = rc.xmin, x1 = rc.xmax - 1, y0 = rc.ymin, y1 = rc.ymax - 1;
    for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x)
    {
        dot(x, y0);
        dot(x, y1);
    }
    for (int y = std::max(y0 + 1, 0); y <= std::min(y1 - 1, h - 1); ++y)
    {
        dot(x0, y);
        dot(x1, y);
    }
}
