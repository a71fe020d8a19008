#pragma once

#include <QByteArray>

// What a plain JPEG file loaded by loadMovie turns out to be.
enum class EJpegKind
{
    NotJpeg, // not JPEG data the player can read: left as it is
    Refused, // progressive, greyscale or CMYK
    Baseline // a colour image the player shows
};

struct SJpegInfo
{
    EJpegKind kind = EJpegKind::NotJpeg;
    int nWidth = 0;
    int nHeight = 0;
};

// Reads the markers of JPEG data up to its frame header.
SJpegInfo InspectJpeg(const QByteArray& data);

// A one-frame movie that shows the JPEG image at its pixel size in the top-left corner.
QByteArray WrapJpegInMovie(const QByteArray& jpeg, int nWidth, int nHeight);
