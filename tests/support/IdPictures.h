#pragma once
// Pictures that carry their resource id in their colour, so that a test reads back which picture a control
// or a tree row shows. Install them with CXFlat::SetIconLoader(&bztest::IdPicture).

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace bztest
{
inline QColor IdPictureColour(int nId)
{
    return QColor(1, (nId >> 8) & 0xff, nId & 0xff);
}

inline QIcon IdPicture(int nId)
{
    QPixmap pix(16, 16);
    pix.fill(IdPictureColour(nId));
    return QIcon(pix);
}

// The id of a picture made by IdPicture; 0 for no picture, -1 for another picture.
inline int IdOfPicture(const QIcon& icon)
{
    if (icon.isNull())
    {
        return 0;
    }
    const QColor c = icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    return c.red() == 1 ? (c.green() << 8) | c.blue() : -1;
}

// How many pixels of the image show the picture of the id.
inline int CountIdPixels(const QImage& image, int nId)
{
    const QRgb rgb = IdPictureColour(nId).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            n += (image.pixel(x, y) | 0xff000000) == rgb ? 1 : 0;
        }
    }
    return n;
}
} // namespace bztest
