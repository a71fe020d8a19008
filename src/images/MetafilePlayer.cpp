// Our own player of Windows and enhanced metafile records: pens, brushes and fonts in the object
// table, lines, shapes and paths, text, device-independent bitmaps and clipping.
#include "images/MetafilePlayer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "images/EMFObj.h"
#include "images/ImageCodecs.h"
#include "images/Pixels.h"

namespace metafile
{
namespace
{
// GDI's values that the records carry.
constexpr uint32_t kTextAlignUpdateCp = 1, kTextAlignRight = 2, kTextAlignCenter = 6;
constexpr uint32_t kTextAlignBottom = 8, kTextAlignBaseline = 24;
constexpr uint32_t kBackgroundOpaque = 2; // SetBkMode
constexpr uint32_t kFillWinding = 2;      // SetPolyFillMode
constexpr uint32_t kRegionCopy = 5, kRegionAnd = 1, kRegionDiff = 4;
// Text is drawn with Qt's fonts, which need the application's font database; the program always has
// one, while a command-line reader (a converter, a fuzzer) plays the other records without text.
bool CanDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// ---- The bytes of a device-independent bitmap ----

// The bitmap as a QImage through our DIB reader, which checks every size in the header against the
// bytes of the header with its colour table and of the bits.
QImage DecodeRecordDib(const uint8_t* pInfo, size_t nInfo, const uint8_t* pBits, size_t nBits)
{
    CPixels pixels;
    if (!pixels.LoadFromDibHeaderAndBits(pInfo, nInfo, pBits, nBits))
    {
        return QImage();
    }
    return pixels.ToImage();
}

// ---- The drawing state ----

enum EObjectKind
{
    OBJ_FREE,
    OBJ_PEN,
    OBJ_BRUSH,
    OBJ_NULL_PEN,
    OBJ_NULL_BRUSH,
    OBJ_FONT
};

struct SObject
{
    EObjectKind nKind = OBJ_FREE;
    QColor clr;
    QFont font;
    int nEscapement = 0; // tenths of a degree, counter-clockwise
};

// What SaveDC keeps besides the painter's own state (pen, brush, font, clip).
struct SState
{
    QColor clrText = Qt::black;
    QColor clrBackground = Qt::white;
    bool bOpaque = true; // GDI starts with an opaque background
    uint32_t nAlign = 0;
    Qt::FillRule nFillRule = Qt::OddEvenFill;
    int nEscapement = 0;
    // The clip the records made, in their own units (none: the whole window). Kept here rather than
    // asked of the painter: QPainter::clipPath() loses a region it makes on the way, once per call.
    std::optional<QPainterPath> clip;
};

// One playback: the object table, the pen position, the path being built and the saved states.
struct SPlayer
{
    QPainter& painter;
    std::vector<SObject> aObjects;
    QPointF ptCurrent;
    SState state;
    std::vector<SState> aSaved;
    bool bInPath = false;
    QPainterPath path;

    static QColor ColorOf(uint32_t nColorRef)
    {
        return QColor(int(nColorRef & 255), int(nColorRef >> 8 & 255), int(nColorRef >> 16 & 255));
    }
    // Windows metafiles take the lowest free index; enhanced ones name theirs.
    void Create(int nIndex, SObject object)
    {
        if (nIndex < 0)
        {
            auto it = std::find_if(aObjects.begin(), aObjects.end(),
                                   [](const SObject& o) { return o.nKind == OBJ_FREE; });
            nIndex = int(it - aObjects.begin());
        }
        // An enhanced metafile's header names how many objects it uses; an index far past any table
        // a real file has is ignored instead of growing the table.
        constexpr int kMaxObjects = 65536;
        if (nIndex >= kMaxObjects)
        {
            return;
        }
        if (nIndex >= int(aObjects.size()))
        {
            aObjects.resize(size_t(nIndex) + 1);
        }
        aObjects[size_t(nIndex)] = std::move(object);
    }
    void SelectStock(uint32_t n)
    {
        // White, light grey, grey, dark grey, black and null brushes; white, black and null pens.
        static const int kGrey[] = {255, 192, 128, 64, 0};
        if (n <= 4)
        {
            painter.setBrush(QColor(kGrey[n], kGrey[n], kGrey[n]));
        }
        else if (n == 5)
        {
            painter.setBrush(Qt::NoBrush);
        }
        else if (n == 6 || n == 7)
        {
            painter.setPen(QPen(n == 6 ? Qt::white : Qt::black, 0));
        }
        else if (n == 8)
        {
            painter.setPen(Qt::NoPen);
        }
    }
    void Select(uint32_t nIndex)
    {
        if (nIndex & 0x80000000u)
        {
            SelectStock(nIndex & 0x7FFFFFFFu);
            return;
        }
        if (nIndex >= aObjects.size())
        {
            return;
        }
        const SObject& o = aObjects[nIndex];
        switch (o.nKind)
        {
        case OBJ_PEN:
            painter.setPen(QPen(o.clr, 0));
            break;
        case OBJ_BRUSH:
            painter.setBrush(o.clr);
            break;
        case OBJ_NULL_PEN:
            painter.setPen(Qt::NoPen);
            break;
        case OBJ_NULL_BRUSH:
            painter.setBrush(Qt::NoBrush);
            break;
        case OBJ_FONT:
            if (CanDrawText())
            {
                painter.setFont(o.font);
            }
            state.nEscapement = o.nEscapement;
            break;
        case OBJ_FREE:
            break;
        }
    }
    void Delete(uint32_t nIndex)
    {
        if (nIndex < aObjects.size())
        {
            aObjects[nIndex] = SObject();
        }
    }
    void Save()
    {
        // Files from buggy writers save without restoring; the depth stays bounded.
        constexpr size_t kMaxDepth = 1024;
        if (aSaved.size() < kMaxDepth)
        {
            painter.save();
            aSaved.push_back(state);
        }
    }
    // nLevel < 0: that many levels back; else back to the absolute level (1 = the first save).
    void Restore(int nLevel)
    {
        const int nDepth = int(aSaved.size());
        const int nTarget = nLevel < 0 ? nDepth + nLevel : nLevel - 1;
        if (nTarget < 0 || nTarget >= nDepth)
        {
            return;
        }
        while (int(aSaved.size()) > nTarget)
        {
            state = aSaved.back();
            aSaved.pop_back();
            painter.restore();
        }
    }
    void RestoreAll() { Restore(1); }

    // ---- Shapes, drawn or added to the path being built ----

    void MoveTo(QPointF pt)
    {
        ptCurrent = pt;
        if (bInPath)
        {
            path.moveTo(pt);
        }
    }
    void LineTo(QPointF pt)
    {
        if (bInPath)
        {
            if (path.elementCount() == 0)
            {
                path.moveTo(ptCurrent);
            }
            path.lineTo(pt);
        }
        else
        {
            painter.drawLine(ptCurrent, pt);
        }
        ptCurrent = pt;
    }
    void Polygon(const QPolygonF& poly)
    {
        if (bInPath)
        {
            path.addPolygon(poly);
            path.closeSubpath();
        }
        else
        {
            painter.drawPolygon(poly, state.nFillRule);
        }
    }
    void Polyline(const QPolygonF& poly)
    {
        if (bInPath)
        {
            path.addPolygon(poly);
        }
        else
        {
            painter.drawPolyline(poly);
        }
    }
    void Shape(const QPainterPath& shape)
    {
        if (bInPath)
        {
            path.addPath(shape);
        }
        else
        {
            painter.drawPath(shape);
        }
    }
    // Lines from the pen position through the points (PolylineTo).
    void LinesTo(const QPolygonF& poly)
    {
        for (const QPointF& pt : poly)
        {
            LineTo(pt);
        }
    }
    // Cubic curves: with bFromCurrent from the pen position, else from the first point; three points
    // per curve.
    void Beziers(const QPolygonF& poly, bool bFromCurrent)
    {
        if (poly.isEmpty())
        {
            return;
        }
        QPainterPath curve;
        int i = 0;
        curve.moveTo(bFromCurrent ? ptCurrent : poly[i++]);
        for (; i + 2 < poly.size(); i += 3)
        {
            curve.cubicTo(poly[i], poly[i + 1], poly[i + 2]);
        }
        if (bInPath)
        {
            if (bFromCurrent && path.elementCount() > 0)
            {
                path.connectPath(curve);
            }
            else
            {
                path.addPath(curve);
            }
        }
        else
        {
            painter.strokePath(curve, painter.pen());
        }
        if (bFromCurrent)
        {
            ptCurrent = curve.currentPosition();
        }
    }

    // ---- Clipping ----

    QPainterPath CurrentClip() const { return state.clip ? *state.clip : WholePlane(); }
    void ClipRect(const QRectF& rc, bool bExclude)
    {
        QPainterPath area;
        area.addRect(rc.normalized());
        if (!bExclude)
        {
            painter.setClipRect(rc.normalized(), Qt::IntersectClip);
            state.clip = CurrentClip().intersected(area);
            return;
        }
        state.clip = CurrentClip().subtracted(area);
        painter.setClipPath(*state.clip, Qt::ReplaceClip);
    }
    void ClipPath(const QPainterPath& clip, uint32_t nMode)
    {
        if (nMode == kRegionCopy)
        {
            // Replaces the clip, which never reaches past the target the picture is drawn into.
            painter.setClipPath(clip, Qt::ReplaceClip);
            painter.setClipRect(rcTarget, Qt::IntersectClip);
            state.clip = clip.intersected(WholePlane());
            return;
        }
        const QPainterPath current = CurrentClip();
        state.clip = nMode == kRegionAnd    ? current.intersected(clip)
                     : nMode == kRegionDiff ? current.subtracted(clip)
                                            : current.united(clip);
        painter.setClipPath(*state.clip, Qt::ReplaceClip);
    }
    QPainterPath WholePlane() const
    {
        QPainterPath p;
        p.addRect(rcTarget);
        return p;
    }
    QRectF rcTarget; // the window, in the records' units
};

// Points of a polygon or polyline: a count, then pairs of nSize-byte signed values (checked on load).
QPolygonF PointsOf(const uint8_t* p, size_t n, size_t nCountAt, bool bCount32, int nSize)
{
    QPolygonF poly;
    if (n < nCountAt + (bCount32 ? 4 : 2))
    {
        return poly;
    }
    const uint32_t nCount = bCount32 ? U32(p + nCountAt) : U16(p + nCountAt);
    const size_t nFirst = nCountAt + (bCount32 ? 4 : 2);
    const size_t nAvailable = (n - nFirst) / size_t(2 * nSize);
    for (size_t i = 0; i < std::min<size_t>(nCount, nAvailable); ++i)
    {
        const uint8_t* q = p + nFirst + i * size_t(2 * nSize);
        poly << (nSize == 2 ? QPointF(S16(q), S16(q + 2)) : QPointF(S32(q), S32(q + 4)));
    }
    return poly;
}

// Polygons of a poly-polygon: nPolys counts of nCountSize bytes at nCountsAt, then the points.
QPainterPath PolyPolygonOf(const uint8_t* p, size_t n, size_t nCountsAt, uint32_t nPolys, int nCountSize,
                           int nPointSize, Qt::FillRule nRule)
{
    QPainterPath path;
    path.setFillRule(nRule);
    size_t nAt = nCountsAt + size_t(nPolys) * size_t(nCountSize);
    for (uint32_t k = 0; k < nPolys; ++k)
    {
        const uint8_t* pCount = p + nCountsAt + size_t(k) * size_t(nCountSize);
        const uint32_t nPoints = nCountSize == 4 ? U32(pCount) : U16(pCount);
        QPolygonF poly;
        for (uint32_t i = 0; i < nPoints && nAt + size_t(2 * nPointSize) <= n;
             ++i, nAt += size_t(2 * nPointSize))
        {
            const uint8_t* q = p + nAt;
            poly << (nPointSize == 2 ? QPointF(S16(q), S16(q + 2)) : QPointF(S32(q), S32(q + 4)));
        }
        path.addPolygon(poly);
        path.closeSubpath();
    }
    return path;
}

// ---- Text ----

// A LOGFONT's fields from the height on; the face name is read by the caller.
QFont FontOf(int nHeight, int nWeight, bool bItalic, bool bUnderline, bool bStrikeOut, const QString& strFace)
{
    if (!CanDrawText())
    {
        return QFont();
    }
    QFont font(strFace.isEmpty() ? QStringLiteral("Sans Serif") : strFace);
    // A negative height is the character height (the em), a positive one the cell height, of which
    // the em is the part above the internal leading.
    int nPixels = nHeight < 0 ? -nHeight : nHeight;
    if (nPixels == 0)
    {
        nPixels = 12;
    }
    font.setPixelSize(std::clamp(nPixels, 1, 0x7FFF));
    if (nHeight > 0)
    {
        const QFontMetricsF fm(font);
        if (fm.height() > 0)
        {
            font.setPixelSize(std::clamp(int(nPixels * nPixels / fm.height() + 0.5), 1, 0x7FFF));
        }
    }
    if (nWeight > 0)
    {
        font.setWeight(QFont::Weight(std::clamp(nWeight, 1, 1000)));
    }
    font.setItalic(bItalic);
    font.setUnderline(bUnderline);
    font.setStrikeOut(bStrikeOut);
    return font;
}

// Draws the string at the reference point as the text alignment places it: left, centre or right of
// the point, the point on the top, baseline or bottom of the text; with the update flag from the pen
// position, which then moves past the text. An opaque background fills the text's cell first.
void DrawText(SPlayer& s, QPointF pt, const QString& str, uint32_t nOptions, const QRectF& rcOption)
{
    if (!CanDrawText())
    {
        return;
    }
    QPainter& painter = s.painter;
    painter.save();
    if (nOptions & kTextOpaque)
    {
        painter.fillRect(rcOption.normalized(), s.state.clrBackground);
    }
    if (nOptions & kTextClipped)
    {
        painter.setClipRect(rcOption.normalized(), Qt::IntersectClip);
    }
    const uint32_t nAlign = s.state.nAlign;
    if (nAlign & kTextAlignUpdateCp)
    {
        pt = s.ptCurrent;
    }
    const QFontMetricsF fm(painter.font());
    const double dWidth = fm.horizontalAdvance(str);
    painter.translate(pt);
    painter.rotate(-s.state.nEscapement / 10.0);
    const uint32_t nHorizontal = nAlign & kTextAlignCenter;
    const double x = nHorizontal == kTextAlignCenter  ? -dWidth / 2
                     : nHorizontal == kTextAlignRight ? -dWidth
                                                      : 0;
    const uint32_t nVertical = nAlign & kTextAlignBaseline;
    const double y = nVertical == kTextAlignBaseline ? 0
                     : nVertical == kTextAlignBottom ? -fm.descent()
                                                     : fm.ascent();
    if (s.state.bOpaque && !(nOptions & kTextOpaque))
    {
        painter.fillRect(QRectF(x, y - fm.ascent(), dWidth, fm.ascent() + fm.descent()),
                         s.state.clrBackground);
    }
    painter.setPen(s.state.clrText);
    painter.drawText(QPointF(x, y), str);
    painter.restore();
    if (nAlign & kTextAlignUpdateCp)
    {
        s.ptCurrent = pt + QPointF(nHorizontal == kTextAlignCenter  ? 0
                                   : nHorizontal == kTextAlignRight ? -dWidth
                                                                    : dWidth,
                                   0);
    }
}

// ---- Bitmaps ----

// Draws the source rectangle of the bitmap stretched over the destination; negative destination
// sizes mirror it. The source's y counts from the bottom row of a bottom-up bitmap. The source is
// taken in doubles: a record's 32-bit position and size may add up past an int.
void DrawBitmap(SPlayer& s, const QImage& image, bool bBottomUp, QRectF src, QRectF dest)
{
    if (image.isNull() || src.width() <= 0 || src.height() <= 0)
    {
        return;
    }
    if (bBottomUp)
    {
        src.moveTop(image.height() - src.top() - src.height());
    }
    src = src.intersected(QRectF(image.rect()));
    if (src.isEmpty())
    {
        return;
    }
    QImage part = image.copy(src.toRect());
    const bool bMirrorX = dest.width() < 0, bMirrorY = dest.height() < 0;
    if (bMirrorX || bMirrorY)
    {
        part = part.mirrored(bMirrorX, bMirrorY);
    }
    s.painter.drawImage(dest.normalized(), part);
}

// ---- Windows metafile records ----

QString Latin1(const uint8_t* p, size_t n)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
}

QString FaceName8(const uint8_t* p, size_t n)
{
    const size_t nMax = std::min<size_t>(n, 32);
    return Latin1(p, size_t(std::find(p, p + nMax, 0) - p));
}

void PlayWindowsText(SPlayer& s, uint32_t nFunction, const uint8_t* p, size_t n)
{
    if (nFunction == META_TEXTOUT)
    {
        const size_t nLength = U16(p);
        const size_t nAt = 2 + (nLength + 1) / 2 * 2;
        DrawText(s, QPointF(S16(p + nAt + 2), S16(p + nAt)), Latin1(p + 2, nLength), 0, QRectF());
        return;
    }
    // META_EXTTEXTOUT: y, x, length, options, the rectangle when the options use it, the string.
    const QPointF pt(S16(p + 2), S16(p));
    const size_t nLength = U16(p + 4);
    const uint32_t nOptions = U16(p + 6);
    QRectF rc;
    size_t nAt = 8;
    if (nOptions & (kTextOpaque | kTextClipped))
    {
        rc = QRectF(QPointF(S16(p + 8), S16(p + 10)), QPointF(S16(p + 12), S16(p + 14)));
        nAt += 8;
    }
    DrawText(s, pt, Latin1(p + nAt, std::min(nLength, n - nAt)), nOptions, rc);
}

void PlayWindowsBitmap(SPlayer& s, uint32_t nFunction, const uint8_t* p, size_t n)
{
    // Raster operation, (colour usage), source height, width, y, x, destination height, width, y, x,
    // then the packed bitmap.
    const bool bStretchDib = nFunction == META_STRETCHDIB;
    const size_t nFirst = bStretchDib ? 6 : 4;
    if (!bStretchDib && n == 22)
    {
        return; // a pattern fill without a bitmap
    }
    auto word = [&](int i) { return S16(p + nFirst + size_t(2 * i)); };
    const size_t nDib = nFirst + 16;
    const uint64_t nBitsAt = PackedDibBitsOffset(p + nDib, n - nDib);
    if (nBitsAt == 0 || nBitsAt > n - nDib)
    {
        return;
    }
    const QImage image =
        DecodeRecordDib(p + nDib, size_t(nBitsAt), p + nDib + nBitsAt, n - nDib - size_t(nBitsAt));
    const bool bBottomUp = U32(p + nDib) == kCoreHeaderBytes ? true : S32(p + nDib + 8) > 0;
    DrawBitmap(s, image, bBottomUp, QRectF(word(3), word(2), word(1), word(0)),
               QRectF(word(7), word(6), word(5), word(4)));
}

void PlayWindowsRecord(SPlayer& s, const SMetafile::SRecord& r)
{
    const uint8_t* p = r.aParams.data();
    const size_t n = r.aParams.size();
    auto word = [p, n](size_t i) { return i * 2 + 2 <= n ? S16(p + i * 2) : int16_t(0); };
    switch (r.nType)
    {
    case META_CREATEPENINDIRECT:
        s.Create(-1,
                 {word(0) == 5 ? OBJ_NULL_PEN : OBJ_PEN, SPlayer::ColorOf(n >= 10 ? U32(p + 6) : 0), {}, 0});
        break;
    case META_CREATEBRUSHINDIRECT:
        s.Create(
            -1,
            {word(0) == 1 ? OBJ_NULL_BRUSH : OBJ_BRUSH, SPlayer::ColorOf(n >= 6 ? U32(p + 2) : 0), {}, 0});
        break;
    case META_CREATEFONTINDIRECT:
        // Height, width, escapement, orientation, weight, italic, underline, strike-out, character
        // set, three precisions and the pitch, then the face name.
        s.Create(-1, {OBJ_FONT, QColor(),
                      FontOf(word(0), word(4), p[10] != 0, p[11] != 0, p[12] != 0, FaceName8(p + 18, n - 18)),
                      word(2)});
        break;
    case META_SELECTOBJECT:
        s.Select(uint16_t(word(0)));
        break;
    case META_DELETEOBJECT:
        s.Delete(uint16_t(word(0)));
        break;
    case META_SETTEXTCOLOR:
    case META_SETBKCOLOR:
        (r.nType == META_SETTEXTCOLOR ? s.state.clrText : s.state.clrBackground) = SPlayer::ColorOf(U32(p));
        break;
    case META_SETBKMODE:
        s.state.bOpaque = uint16_t(word(0)) == kBackgroundOpaque;
        break;
    case META_SETTEXTALIGN:
        s.state.nAlign = uint16_t(word(0));
        break;
    case META_SETPOLYFILLMODE:
        s.state.nFillRule = uint16_t(word(0)) == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case META_MOVETO:
        s.MoveTo(QPointF(word(1), word(0)));
        break;
    case META_LINETO:
        s.LineTo(QPointF(word(1), word(0)));
        break;
    case META_POLYGON:
        s.Polygon(PointsOf(p, n, 0, false, 2));
        break;
    case META_POLYLINE:
        s.Polyline(PointsOf(p, n, 0, false, 2));
        break;
    case META_POLYPOLYGON:
        s.Shape(PolyPolygonOf(p, n, 2, U16(p), 2, 2, s.state.nFillRule));
        break;
    case META_RECTANGLE:
    case META_ELLIPSE:
    {
        // Bottom, right, top, left.
        const QRectF rc(QPointF(word(3), word(2)), QPointF(word(1), word(0)));
        QPainterPath shape;
        r.nType == META_RECTANGLE ? shape.addRect(rc) : shape.addEllipse(rc);
        s.Shape(shape);
        break;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
        s.ClipRect(QRectF(QPointF(word(3), word(2)), QPointF(word(1), word(0))),
                   r.nType == META_EXCLUDECLIPRECT);
        break;
    case META_SAVEDC:
        s.Save();
        break;
    case META_RESTOREDC:
        s.Restore(word(0));
        break;
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        PlayWindowsText(s, r.nType, p, n);
        break;
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
        PlayWindowsBitmap(s, r.nType, p, n);
        break;
    default:
        break;
    }
}

// ---- Enhanced metafile records ----

void PlayEnhancedText(SPlayer& s, uint32_t nType, const uint8_t* p, size_t n)
{
    // Bounds, graphics mode, two scales, then the text: reference point, length, string offset (from
    // the record's start, 8 bytes before the parameters), options, rectangle, spacing offset.
    const QPointF pt(S32(p + 28), S32(p + 32));
    const size_t nChars = U32(p + 36), nAt = U32(p + 40) - 8;
    const uint32_t nOptions = U32(p + 44);
    const QRectF rc(QPointF(S32(p + 48), S32(p + 52)), QPointF(S32(p + 56), S32(p + 60)));
    QString str;
    if (nType == EMR_EXTTEXTOUTW)
    {
        str.resize(qsizetype(nChars));
        for (size_t i = 0; i < nChars && nAt + 2 * i + 2 <= n; ++i)
        {
            str[qsizetype(i)] = QChar(U16(p + nAt + 2 * i));
        }
    }
    else
    {
        str = Latin1(p + nAt, std::min(nChars, n - nAt));
    }
    DrawText(s, pt, str, nOptions, rc);
}

void PlayEnhancedFont(SPlayer& s, const uint8_t* p)
{
    // Object index, then LOGFONTW: height, width, escapement, orientation, weight, italic, underline,
    // strike-out, character set, three precisions, pitch, face name of 32 UTF-16 units.
    QString strFace;
    for (int i = 0; i < 32; ++i)
    {
        const uint16_t c = U16(p + 32 + 2 * i);
        if (c == 0)
        {
            break;
        }
        strFace += QChar(c);
    }
    s.Create(S32(p),
             {OBJ_FONT, QColor(),
              FontOf(S32(p + 4), S32(p + 20), p[24] != 0, p[25] != 0, p[26] != 0, strFace), S32(p + 12)});
}

void PlayEnhancedBitmap(SPlayer& s, const uint8_t* p, size_t /*n*/)
{
    // Bounds, destination x and y, source x, y, width and height, then the header's and the bits'
    // offsets (from the record's start) and sizes, colour usage, raster operation, destination size.
    const size_t nInfoAt = U32(p + 40) - 8, nInfo = U32(p + 44);
    const size_t nBitsAt = U32(p + 48) - 8, nBits = U32(p + 52);
    const QImage image = DecodeRecordDib(p + nInfoAt, nInfo, p + nBitsAt, nBits);
    const bool bBottomUp = U32(p + nInfoAt) == kCoreHeaderBytes ? true : S32(p + nInfoAt + 8) > 0;
    DrawBitmap(s, image, bBottomUp, QRectF(S32(p + 24), S32(p + 28), S32(p + 32), S32(p + 36)),
               QRectF(S32(p + 16), S32(p + 20), S32(p + 64), S32(p + 68)));
}

void PlayEnhancedPath(SPlayer& s, uint32_t nType, uint32_t nMode)
{
    switch (nType)
    {
    case EMR_BEGINPATH:
        s.bInPath = true;
        s.path = QPainterPath();
        s.path.moveTo(s.ptCurrent);
        break;
    case EMR_ENDPATH:
        s.bInPath = false;
        break;
    case EMR_CLOSEFIGURE:
        if (s.bInPath)
        {
            s.path.closeSubpath();
        }
        break;
    case EMR_ABORTPATH:
        s.bInPath = false;
        s.path = QPainterPath();
        break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
        s.path.setFillRule(s.state.nFillRule);
        if (nType != EMR_STROKEPATH)
        {
            s.painter.fillPath(s.path, s.painter.brush());
        }
        if (nType != EMR_FILLPATH)
        {
            s.painter.strokePath(s.path, s.painter.pen());
        }
        s.path = QPainterPath();
        break;
    case EMR_SELECTCLIPPATH:
        s.path.setFillRule(s.state.nFillRule);
        s.ClipPath(s.path, nMode);
        s.path = QPainterPath();
        break;
    default:
        break;
    }
}

void PlayEnhancedClipRegion(SPlayer& s, const uint8_t* p, size_t n)
{
    // Data size, mode, then RGNDATA: header (size, type, count, region size, bounds) and rectangles.
    const size_t nData = U32(p);
    const uint32_t nMode = U32(p + 4);
    QPainterPath region;
    if (nData >= 32)
    {
        const uint32_t nCount = U32(p + 8 + 8);
        for (uint32_t i = 0; i < nCount && 8 + 32 + 16 * size_t(i) + 16 <= n; ++i)
        {
            const uint8_t* q = p + 8 + 32 + 16 * size_t(i);
            region.addRect(QRectF(QPointF(S32(q), S32(q + 4)), QPointF(S32(q + 8), S32(q + 12))));
        }
    }
    else if (nMode == kRegionCopy)
    {
        region = s.WholePlane(); // no region: back to no clipping
    }
    s.ClipPath(region.simplified(), nMode);
}

void PlayEnhancedRecord(SPlayer& s, const SMetafile::SRecord& r)
{
    const uint8_t* p = r.aParams.data();
    const size_t n = r.aParams.size();
    auto value = [p, n](size_t i) { return i * 4 + 4 <= n ? S32(p + i * 4) : 0; };
    auto rect = [&](size_t i)
    { return QRectF(QPointF(value(i), value(i + 1)), QPointF(value(i + 2), value(i + 3))); };
    switch (r.nType)
    {
    case EMR_CREATEPEN:
        s.Create(value(0),
                 {value(1) == 5 ? OBJ_NULL_PEN : OBJ_PEN, SPlayer::ColorOf(uint32_t(value(4))), {}, 0});
        break;
    case EMR_CREATEBRUSHINDIRECT:
        s.Create(value(0),
                 {value(1) == 1 ? OBJ_NULL_BRUSH : OBJ_BRUSH, SPlayer::ColorOf(uint32_t(value(2))), {}, 0});
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        PlayEnhancedFont(s, p);
        break;
    case EMR_SELECTOBJECT:
        s.Select(uint32_t(value(0)));
        break;
    case EMR_DELETEOBJECT:
        s.Delete(uint32_t(value(0)));
        break;
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
        (r.nType == EMR_SETTEXTCOLOR ? s.state.clrText : s.state.clrBackground) =
            SPlayer::ColorOf(uint32_t(value(0)));
        break;
    case EMR_SETBKMODE:
        s.state.bOpaque = uint32_t(value(0)) == kBackgroundOpaque;
        break;
    case EMR_SETTEXTALIGN:
        s.state.nAlign = uint32_t(value(0));
        break;
    case EMR_SETPOLYFILLMODE:
        s.state.nFillRule = uint32_t(value(0)) == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case EMR_MOVETOEX:
        s.MoveTo(QPointF(value(0), value(1)));
        break;
    case EMR_LINETO:
        s.LineTo(QPointF(value(0), value(1)));
        break;
    case EMR_POLYGON16:
    case EMR_POLYGON:
        s.Polygon(PointsOf(p, n, 16, true, r.nType == EMR_POLYGON ? 4 : 2));
        break;
    case EMR_POLYLINE16:
    case EMR_POLYLINE:
        s.Polyline(PointsOf(p, n, 16, true, r.nType == EMR_POLYLINE ? 4 : 2));
        break;
    case EMR_POLYLINETO16:
    case EMR_POLYLINETO:
        s.LinesTo(PointsOf(p, n, 16, true, r.nType == EMR_POLYLINETO ? 4 : 2));
        break;
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYBEZIERTO:
        s.Beziers(PointsOf(p, n, 16, true, r.nType == EMR_POLYBEZIER || r.nType == EMR_POLYBEZIERTO ? 4 : 2),
                  r.nType == EMR_POLYBEZIERTO16 || r.nType == EMR_POLYBEZIERTO);
        break;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYGON:
        s.Shape(
            PolyPolygonOf(p, n, 24, U32(p + 16), 4, r.nType == EMR_POLYPOLYGON ? 4 : 2, s.state.nFillRule));
        break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    {
        QPainterPath shape;
        r.nType == EMR_RECTANGLE ? shape.addRect(rect(0)) : shape.addEllipse(rect(0));
        s.Shape(shape);
        break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
        s.ClipRect(rect(0), r.nType == EMR_EXCLUDECLIPRECT);
        break;
    case EMR_EXTSELECTCLIPRGN:
        PlayEnhancedClipRegion(s, p, n);
        break;
    case EMR_SAVEDC:
        s.Save();
        break;
    case EMR_RESTOREDC:
        s.Restore(value(0));
        break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        PlayEnhancedText(s, r.nType, p, n);
        break;
    case EMR_STRETCHDIBITS:
        PlayEnhancedBitmap(s, p, n);
        break;
    default:
        PlayEnhancedPath(s, r.nType, uint32_t(value(0)));
        break;
    }
}

} // namespace

uint64_t PackedDibBitsOffset(const uint8_t* p, size_t n)
{
    if (n < 4)
    {
        return 0;
    }
    const uint32_t nHeader = U32(p);
    if (nHeader == kCoreHeaderBytes && n >= kCoreHeaderBytes)
    {
        const int nBits = U16(p + 10);
        return kCoreHeaderBytes + (nBits <= 8 ? uint64_t(3) << nBits : 0);
    }
    if (nHeader < kInfoHeaderBytes || nHeader > n)
    {
        return 0;
    }
    const int nBits = U16(p + 14);
    const uint32_t nCompression = U32(p + 16), nUsed = U32(p + 32);
    const uint64_t nColors = nUsed ? nUsed : (nBits <= 8 ? uint64_t(1) << nBits : 0);
    // Three masks follow a 40-byte header with bit fields.
    const uint64_t nMasks = nHeader == kInfoHeaderBytes && nCompression == 3 ? 12 : 0;
    return nHeader + nMasks + 4 * nColors;
}

QRectF WindowOf(const SMetafile& m)
{
    QPointF org = m.rcBounds.topLeft();
    QSizeF ext = m.rcBounds.size();
    for (const SMetafile::SRecord& r : m.aRecords)
    {
        const std::vector<uint8_t>& a = r.aParams;
        if (m.nKind == SMetafile::KIND_WINDOWS && a.size() >= 4 &&
            (r.nType == META_SETWINDOWORG || r.nType == META_SETWINDOWEXT))
        {
            // y, then x.
            const QPointF v(S16(&a[2]), S16(&a[0]));
            r.nType == META_SETWINDOWORG ? void(org = v) : void(ext = QSizeF(v.x(), v.y()));
        }
        else if (m.nKind == SMetafile::KIND_ENHANCED && a.size() >= 8 &&
                 (r.nType == EMR_SETWINDOWORGEX || r.nType == EMR_SETWINDOWEXTEX))
        {
            const QPointF v(S32(&a[0]), S32(&a[4]));
            r.nType == EMR_SETWINDOWORGEX ? void(org = v) : void(ext = QSizeF(v.x(), v.y()));
        }
    }
    return QRectF(org, ext);
}

void Play(QPainter& painter, const SMetafile& m)
{
    SPlayer player{painter, {}, QPointF(), SState(), {}, false, QPainterPath(), WindowOf(m).normalized()};
    if (CanDrawText())
    {
        painter.setFont(FontOf(0, 0, false, false, false, QString()));
    }
    for (const SMetafile::SRecord& r : m.aRecords)
    {
        m.nKind == SMetafile::KIND_WINDOWS ? PlayWindowsRecord(player, r) : PlayEnhancedRecord(player, r);
    }
    player.RestoreAll();
}
} // namespace metafile
