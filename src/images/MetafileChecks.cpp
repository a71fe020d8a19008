// The checks of metafile records made when a file is read: every count, size and offset that the
// player follows must stay inside its record.
#include <algorithm>

#include "images/MetafilePlayer.h"

namespace metafile
{
namespace
{
// True when nCount items of nItem bytes fit after nAt bytes of n.
bool Fits(uint64_t nAt, uint64_t nCount, uint64_t nItem, size_t n)
{
    return nAt <= n && nCount <= (n - nAt) / std::max<uint64_t>(nItem, 1);
}

// The counts of a poly-polygon's polygons add up to no more points than the record holds.
bool PolyPolygonFits(const uint8_t* p, size_t n, size_t nCountsAt, uint64_t nPolys, int nCountSize,
                     uint64_t nPoints, int nPointSize)
{
    if (!Fits(nCountsAt, nPolys, uint64_t(nCountSize), n))
    {
        return false;
    }
    uint64_t nSum = 0;
    for (uint64_t k = 0; k < nPolys; ++k)
    {
        const uint8_t* q = p + nCountsAt + size_t(k) * size_t(nCountSize);
        nSum += nCountSize == 4 ? U32(q) : U16(q);
    }
    return nSum <= nPoints &&
           Fits(nCountsAt + nPolys * uint64_t(nCountSize), nSum, uint64_t(2 * nPointSize), n);
}
} // namespace

bool IsWindowsRecordSound(uint32_t nFunction, const uint8_t* p, size_t n)
{
    switch (nFunction)
    {
    case META_SELECTOBJECT:
    case META_DELETEOBJECT:
    case META_SETBKMODE:
    case META_SETTEXTALIGN:
    case META_SETPOLYFILLMODE:
    case META_RESTOREDC:
        return n >= 2;
    case META_SETTEXTCOLOR:
    case META_SETBKCOLOR:
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_MOVETO:
    case META_LINETO:
        return n >= 4;
    case META_CREATEBRUSHINDIRECT:
        return n >= 6;
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
        return n >= 8;
    case META_CREATEPENINDIRECT:
        return n >= 10;
    case META_CREATEFONTINDIRECT:
        return n >= kLogFontBytes16;
    case META_POLYGON:
    case META_POLYLINE:
        return n >= 2 && Fits(2, U16(p), 4, n);
    case META_POLYPOLYGON:
        return n >= 2 && PolyPolygonFits(p, n, 2, U16(p), 2, UINT64_MAX, 2);
    case META_TEXTOUT:
        // Length, the string padded to a whole word, y and x.
        return n >= 2 && Fits(2, (uint64_t(U16(p)) + 1) / 2 * 2 + 4, 1, n);
    case META_EXTTEXTOUT:
        return n >= 8 && Fits((U16(p + 6) & (kTextOpaque | kTextClipped)) ? 16 : 8, U16(p + 4), 1, n);
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
    {
        const size_t nDib = nFunction == META_STRETCHDIB ? 22 : 20;
        if (nFunction == META_DIBSTRETCHBLT && n == 22)
        {
            return true; // the form without a bitmap
        }
        if (n < nDib + 4)
        {
            return false;
        }
        const uint64_t nBitsAt = PackedDibBitsOffset(p + nDib, n - nDib);
        return nBitsAt != 0 && nBitsAt <= n - nDib;
    }
    default:
        return true;
    }
}

bool IsEnhancedRecordSound(uint32_t nType, const uint8_t* p, size_t n)
{
    switch (nType)
    {
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETBKMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETPOLYFILLMODE:
    case EMR_RESTOREDC:
    case EMR_SELECTCLIPPATH:
        return n >= 4;
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
        return n >= 8;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
    case EMR_CREATEBRUSHINDIRECT:
        return n >= 16;
    case EMR_CREATEPEN:
        return n >= 20;
    case EMR_EXTCREATEFONTINDIRECTW:
        return n >= 4 + kLogFontWBytes;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        return n >= 20 && Fits(20, U32(p + 16), 8, n);
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        return n >= 20 && Fits(20, U32(p + 16), 4, n);
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
        return n >= 24 &&
               PolyPolygonFits(p, n, 24, U32(p + 16), 4, U32(p + 20), nType == EMR_POLYPOLYGON ? 4 : 2);
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        return n >= 68 && U32(p + 40) >= 8 &&
               Fits(U32(p + 40) - 8, U32(p + 36), nType == EMR_EXTTEXTOUTW ? 2 : 1, n);
    case EMR_STRETCHDIBITS:
        return n >= 72 && U32(p + 44) >= kCoreHeaderBytes && U32(p + 40) >= 8 && U32(p + 48) >= 8 &&
               Fits(U32(p + 40) - 8, U32(p + 44), 1, n) && Fits(U32(p + 48) - 8, U32(p + 52), 1, n);
    case EMR_EXTSELECTCLIPRGN:
    {
        if (n < 8 || !Fits(8, U32(p), 1, n))
        {
            return false;
        }
        const uint32_t nData = U32(p);
        return nData == 0 || (nData >= 32 && Fits(8 + 32, U32(p + 16), 16, 8 + size_t(nData)));
    }
    default:
        return true;
    }
}

} // namespace metafile
