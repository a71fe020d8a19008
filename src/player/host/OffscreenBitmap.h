#pragma once

#include <QImage>

#include "player/core/FixedMath.h"
#include "player/raster/Rasterizer.h"

// The bitmap the display list draws into: 32-bit premultiplied pixels (QImage's
// Format_ARGB32_Premultiplied), first row at the top. The host copies its changed parts to the screen.
class SOffscreenBitmap
{
public:
    // Makes pixels for a rectangle (pixels); false when it is empty or memory is short.
    bool Create(const SRect& rc);
    void Free() { m_image = QImage(); }
    bool IsValid() const { return !m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    SRasterTarget GetTarget();
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    // The dotted outline of the movie frame (pixels): every other pixel of its border in the inverse
    // of the background colour (0xRRGGBB).
    void DrawStageOutline(const SRect& rc, uint32_t rgbBackground);

private:
    QImage m_image;
};
