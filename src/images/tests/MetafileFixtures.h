#pragma once

#include <cstdint>
#include <vector>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/tests/FoundationTest.h"
#include "images/EMFObj.h"

// Windows and enhanced metafiles built byte by byte for the metafile tests.
namespace metafilefixtures
{
using bztest::Join;
using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, int n)
{
    b.push_back(uint8_t(n));
    b.push_back(uint8_t(n >> 8));
}
inline void Put32(Bytes& b, int64_t n)
{
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(uint8_t(n >> (8 * i)));
    }
}

// A Windows metafile: the 18-byte header, the records (function and 16-bit parameters) and the
// end record; with a bounding box and units per inch, behind the 22-byte placeable header.
struct SWmfRecord
{
    int nFunction;
    std::vector<int> aWords;
};
inline Bytes Wmf(const std::vector<SWmfRecord>& aRecords, const QRect* pBox = nullptr,
                 int nUnitsPerInch = 1440)
{
    Bytes body;
    for (const SWmfRecord& r : aRecords)
    {
        Put32(body, 3 + int64_t(r.aWords.size()));
        Put16(body, r.nFunction);
        for (int w : r.aWords)
        {
            Put16(body, w);
        }
    }
    Put32(body, 3);
    Put16(body, 0);
    Bytes b;
    if (pBox)
    {
        Put32(b, CEMFObj::kPlaceableKey);
        Put16(b, 0);
        for (int n : {pBox->left(), pBox->top(), pBox->left() + pBox->width(), pBox->top() + pBox->height()})
        {
            Put16(b, n);
        }
        Put16(b, nUnitsPerInch);
        Put32(b, 0);
        Put16(b, 0);
    }
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x300);
    Put32(b, int64_t(9 + body.size() / 2));
    Put16(b, 2);
    Put32(b, 8);
    Put16(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Enhanced metafile records: type, size, parameters.
inline void EmfRawRecord(Bytes& records, int nType, const Bytes& params)
{
    Put32(records, nType);
    Put32(records, 8 + int64_t(params.size()));
    records.insert(records.end(), params.begin(), params.end());
}
inline Bytes Values(const std::vector<int64_t>& aValues)
{
    Bytes b;
    for (int64_t v : aValues)
    {
        Put32(b, v);
    }
    return b;
}
inline void EmfRecord(Bytes& records, int nType, const std::vector<int64_t>& aValues)
{
    EmfRawRecord(records, nType, Values(aValues));
}

// A 2 x 2 bitmap of 24 bits, bottom-up: red, green over blue, white; rows padded to 4 bytes.
inline Bytes DibHeader()
{
    Bytes b;
    for (int64_t v : {40, 2, 2})
    {
        Put32(b, v);
    }
    Put16(b, 1);
    Put16(b, 24);
    for (int64_t v : {0, 16, 0, 0, 0, 0})
    {
        Put32(b, v);
    }
    return b;
}
inline const Bytes kDibBits = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};

// EMR_STRETCHDIBITS of the 2 x 2 bitmap over 100 x 100 units; nBitsSize and nHeaderSize as stored.
inline Bytes StretchDibits(int64_t nBitsSize = 16, int64_t nHeaderSize = 40)
{
    const Bytes header = DibHeader();
    Bytes params =
        Values({0, 0, 100, 100, 0, 0, 0, 0, 2, 2, 80, nHeaderSize, 120, nBitsSize, 0, 0xCC0020, 100, 100});
    params.insert(params.end(), header.begin(), header.end());
    params.insert(params.end(), kDibBits.begin(), kDibBits.end());
    Bytes records;
    EmfRawRecord(records, 81, params);
    return records;
}

// An enhanced metafile over the bounds (device units) holding the records and the end record.
inline Bytes EmfOf(const QRect& rcBounds, Bytes records)
{
    EmfRecord(records, 14, std::vector<int64_t>{0, 16, 20});
    Bytes b;
    Put32(b, 1);
    Put32(b, 88);
    for (int n : {rcBounds.left(), rcBounds.top(), rcBounds.left() + rcBounds.width(),
                  rcBounds.top() + rcBounds.height()})
    {
        Put32(b, n);
    }
    for (int n : {0, 0, rcBounds.width() * 26, rcBounds.height() * 26}) // frame, 0.01 mm
    {
        Put32(b, n);
    }
    Put32(b, 0x464D4520);
    Put32(b, 0x10000);
    Put32(b, int64_t(88 + records.size()));
    Put32(b, 6);
    while (b.size() < 88)
    {
        b.push_back(0);
    }
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

// The metafile loaded from a file (enhanced or Windows) and drawn into 100 x 100 black pixels.
inline QImage DrawMetafile(const Bytes& bytes, bool bEnhanced)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("m.mf"));
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    file.close();
    CEMFObj emf;
    EXPECT_NE(bEnhanced ? emf.LoadEnhancedMetafile(strPath) : emf.LoadWindowsMetafile(strPath), nullptr)
        << emf.GetLoadError().toStdString();
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    emf.Draw(painter, QRect(0, 0, 100, 100), false);
    return canvas;
}
} // namespace metafilefixtures
