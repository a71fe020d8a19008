// Drawing decoded and processed images into previews: the checkerboard under transparent pixels, the
// stretched copy and the tiled pattern.
#include <algorithm>
#include <cmath>
#include <new>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "images/BitsObj.h"
#include "images/ImageProcessing.h"

namespace
{
constexpr int kGrey = 192;
constexpr int kWhite = 255;

// The background under pixel (x, y): squares of 4 pixels shifted by 2, so that the top left pixel
// sits inside a grey square rather than on its corner.
inline int Checker(int x, int y)
{
    return (((x - 2) >> 2 & 1) ^ ((y - 2) >> 2 & 1)) ? kWhite : kGrey;
}

inline uint32_t Composite(uint32_t c, int nBackground)
{
    const uint32_t nAlpha = c >> 24;
    if (nAlpha == 255)
    {
        return c;
    }
    const double a = nAlpha / 255.0;
    auto mix = [&](int nShift)
    {
        const double d = (1 - a) * nBackground + a * double((c >> nShift) & 0xFF) + 0.5;
        return uint32_t(std::min(255.0, d)) << nShift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}
} // namespace

QRect FitToRect(const QRect& rc, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
    {
        return rc;
    }
    const double dScale = std::min(double(rc.width()) / nWidth, double(rc.height()) / nHeight);
    const int w = std::max(1, int(std::lround(nWidth * dScale)));
    const int h = std::max(1, int(std::lround(nHeight * dScale)));
    return QRect(rc.left() + (rc.width() - w) / 2, rc.top() + (rc.height() - h) / 2, w, h);
}

void DrawPixels(const uint32_t* pPixels, int nWidth, int nHeight, QPainter& painter, const QRect& rc,
                bool bFit, bool bSmooth, bool bTiled)
{
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || rc.isEmpty())
    {
        return;
    }
    const QRect drawn = bFit ? FitToRect(rc, nWidth, nHeight) : rc;
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    if (image.isNull())
    {
        return;
    }
    for (int y = 0; y < nHeight; ++y)
    {
        auto* pRow = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* pSource = pPixels + size_t(y) * size_t(nWidth);
        for (int x = 0; x < nWidth; ++x)
        {
            pRow[x] = Composite(pSource[x], Checker(x, y));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
    painter.setBrushOrigin(0, 0);
    painter.setClipRect(rc, Qt::IntersectClip);
    if (!bTiled)
    {
        painter.drawImage(drawn, image);
    }
    else
    {
        // Three tiles of 3/4 the drawn size each way, shifted by a sixth of a tile, so that the
        // preview shows both the repetition and the seams.
        const int tw = std::max(1, drawn.width() * 3 / 4);
        const int th = std::max(1, drawn.height() * 3 / 4);
        const int x0 = drawn.left() + tw / 6, y0 = drawn.top() + th / 6;
        for (int y = y0 - th; y <= y0 + th; y += th)
        {
            for (int x = x0 - tw; x <= x0 + tw; x += tw)
            {
                painter.drawImage(QRect(x, y, tw, th), image);
            }
        }
    }
    painter.restore();
}

void CBitsObj::DrawScaled(QPainter& painter, const QRect& rc, bool bFit, bool bSmooth, bool bTiled) const
{
    const CPixels& pixels = GetDisplayPixels();
    const int w = pixels.GetWidth(), h = pixels.GetHeight();
    if (pixels.IsEmpty() || rc.isEmpty())
    {
        return;
    }
    if (bTiled || (rc.width() * 2 >= w && rc.height() * 2 >= h))
    {
        DrawPixels(pixels.GetData(), w, h, painter, rc, bFit, bSmooth, bTiled);
        return;
    }
    const QSize size = bFit ? FitToRect(rc, w, h).size() : rc.size();
    std::erase_if(m_aScaledCopies, [&](const SScaledCopy& c) { return c.nChangeCount != m_nChangeCount; });
    auto it = std::find_if(m_aScaledCopies.begin(), m_aScaledCopies.end(),
                           [&](const SScaledCopy& c) {
                               return c.nWidth == size.width() && c.nHeight == size.height() &&
                                      c.bFit == bFit && c.bSmooth == bSmooth;
                           });
    if (it == m_aScaledCopies.end())
    {
        SScaledCopy copy{size.width(), size.height(), bFit, bSmooth, m_nChangeCount, {}};
        const size_t nCount = size_t(copy.nWidth) * size_t(copy.nHeight);
        try
        {
            copy.aPixels.resize(nCount);
        }
        catch (const std::bad_alloc&)
        {
            // Once more after the caches of every image are freed; without room even then, the full
            // pixels still draw, only more slowly.
            FreeImageCaches();
            copy.nChangeCount = m_nChangeCount;
            try
            {
                copy.aPixels.resize(nCount);
            }
            catch (const std::bad_alloc&)
            {
                DrawPixels(pixels.GetData(), w, h, painter, rc, bFit, bSmooth, bTiled);
                return;
            }
        }
        Resample(pixels.GetData(), w, h, copy.aPixels.data(), copy.nWidth, copy.nHeight, bSmooth);
        it = m_aScaledCopies.insert(m_aScaledCopies.end(), std::move(copy));
    }
    DrawPixels(it->aPixels.data(), it->nWidth, it->nHeight, painter, rc, bFit, bSmooth, bTiled);
}
