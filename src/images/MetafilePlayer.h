#pragma once

#include <cstddef>
#include <cstdint>

#include <QRectF>

class QPainter;
struct SMetafile;

// The records of Windows and enhanced metafiles that our player reads, and the player itself. Shared
// by the metafile loader (which checks each record as it keeps it) and its drawing.
namespace metafile
{
// Little-endian values of the records.
inline uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline int16_t S16(const uint8_t* p)
{
    return int16_t(U16(p));
}
inline uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t S32(const uint8_t* p)
{
    return int32_t(U32(p));
}

// Windows metafile functions (16-bit).
enum : uint32_t
{
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// Enhanced metafile record types (32-bit).
enum : uint32_t
{
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYGON16 = 91,
};

// GDI values that both the checks and the player read.
constexpr uint32_t kTextOpaque = 2, kTextClipped = 4; // ExtTextOut options
constexpr size_t kLogFontWBytes = 92, kLogFontBytes16 = 18;
constexpr size_t kInfoHeaderBytes = 40, kCoreHeaderBytes = 12;

// The offset of the pixel bits in a packed DIB (header, colour table, bits), or 0 when the header is
// not one; the table may name up to 2^32 colours, so the sum is done in 64 bits and checked by callers.
uint64_t PackedDibBitsOffset(const uint8_t* p, size_t n);

// False when a record the player reads has a count, size or offset that reaches past its parameters
// (the bytes after its type and size); such a file is refused rather than half drawn.
bool IsWindowsRecordSound(uint32_t nFunction, const uint8_t* p, size_t n);
bool IsEnhancedRecordSound(uint32_t nType, const uint8_t* p, size_t n);

// The window the records draw in: the last window origin and extent records, else the bounds.
QRectF WindowOf(const SMetafile& m);
// Plays every record with the painter, whose transform maps the window to the target.
void Play(QPainter& painter, const SMetafile& m);
} // namespace metafile
