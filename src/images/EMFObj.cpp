#include "images/EMFObj.h"

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "foundation/StringTable.h"
#include "images/StringIds.h"

namespace
{
// ---- Reading little-endian values ----

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
int16_t S16(const uint8_t* p)
{
    return int16_t(U16(p));
}
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t S32(const uint8_t* p)
{
    return int32_t(U32(p));
}

// Windows metafile functions and enhanced metafile record types that the player draws.
enum : uint32_t
{
    META_EOF = 0x0000,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,

    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_EOF = 14,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
};

constexpr uint32_t kEmfSignature = 0x464D4520u; // " EMF"
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kWindowsHeaderSize = 18;
constexpr size_t kEmfHeaderMinimum = 88;

QString Damaged(const QString& strPath, const QString& strWhy)
{
    return FormatResString(IDS_METAFILE_DAMAGED, {strPath, strWhy});
}

bool ReadWholeFile(const QString& strPath, QByteArray& data, QString* pError)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        *pError = FormatResString(IDS_METAFILE_OPEN_FAILED, {strPath});
        return false;
    }
    data = file.readAll();
    return true;
}

// ---- Playing ----

// The drawing state of one playback: the object table (pens and brushes by index), the current pen
// and brush and the pen position.
struct SPlayer
{
    QPainter& painter;
    std::vector<std::pair<int, QColor>> aObjects; // kind (0 free, 1 pen, 2 brush, 3 null pen, 4 null
                                                  // brush) and colour
    QPointF ptCurrent;

    static QColor ColorOf(uint32_t nColorRef)
    {
        return QColor(int(nColorRef & 255), int(nColorRef >> 8 & 255), int(nColorRef >> 16 & 255));
    }
    // Windows metafiles take the lowest free index; enhanced ones name theirs.
    void Create(int nIndex, int nKind, QColor c)
    {
        if (nIndex < 0)
        {
            auto it =
                std::find_if(aObjects.begin(), aObjects.end(), [](const auto& o) { return o.first == 0; });
            nIndex = int(it - aObjects.begin());
        }
        if (nIndex >= int(aObjects.size()))
        {
            aObjects.resize(size_t(nIndex) + 1, {0, QColor()});
        }
        aObjects[size_t(nIndex)] = {nKind, c};
    }
    void Select(uint32_t nIndex)
    {
        if (nIndex & 0x80000000u)
        {
            // Stock objects: white, light grey, grey, dark grey, black and null brushes; white, black
            // and null pens.
            static const int kGrey[] = {255, 192, 128, 64, 0};
            const uint32_t n = nIndex & 0x7FFFFFFFu;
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
            return;
        }
        if (nIndex >= aObjects.size())
        {
            return;
        }
        const auto& [nKind, c] = aObjects[nIndex];
        if (nKind == 1)
        {
            painter.setPen(QPen(c, 0));
        }
        else if (nKind == 2)
        {
            painter.setBrush(c);
        }
        else if (nKind == 3)
        {
            painter.setPen(Qt::NoPen);
        }
        else if (nKind == 4)
        {
            painter.setBrush(Qt::NoBrush);
        }
    }
    void Delete(uint32_t nIndex)
    {
        if (nIndex < aObjects.size())
        {
            aObjects[nIndex] = {0, QColor()};
        }
    }
};

// Points of a polygon or polyline record: a count, then pairs of nSize-byte signed values.
QPolygonF PointsOf(const std::vector<uint8_t>& a, size_t nCountAt, bool bCount32, int nSize)
{
    QPolygonF poly;
    if (a.size() < nCountAt + (bCount32 ? 4 : 2))
    {
        return poly;
    }
    const uint32_t nCount = bCount32 ? U32(&a[nCountAt]) : U16(&a[nCountAt]);
    const size_t nFirst = nCountAt + (bCount32 ? 4 : 2);
    const size_t nAvailable = (a.size() - nFirst) / size_t(2 * nSize);
    for (size_t i = 0; i < std::min<size_t>(nCount, nAvailable); ++i)
    {
        const uint8_t* p = &a[nFirst + i * size_t(2 * nSize)];
        poly << (nSize == 2 ? QPointF(S16(p), S16(p + 2)) : QPointF(S32(p), S32(p + 4)));
    }
    return poly;
}

void PlayWindowsRecord(SPlayer& s, const SMetafile::SRecord& r)
{
    const std::vector<uint8_t>& a = r.aParams;
    auto word = [&a](size_t i) { return i * 2 + 2 <= a.size() ? S16(&a[i * 2]) : int16_t(0); };
    switch (r.nType)
    {
    case META_CREATEPENINDIRECT:
        s.Create(-1, word(0) == 5 ? 3 : 1, SPlayer::ColorOf(a.size() >= 10 ? U32(&a[6]) : 0));
        break;
    case META_CREATEBRUSHINDIRECT:
        s.Create(-1, word(0) == 1 ? 4 : 2, SPlayer::ColorOf(a.size() >= 6 ? U32(&a[2]) : 0));
        break;
    case META_SELECTOBJECT:
        s.Select(uint16_t(word(0)));
        break;
    case META_DELETEOBJECT:
        s.Delete(uint16_t(word(0)));
        break;
    case META_MOVETO:
        s.ptCurrent = QPointF(word(1), word(0));
        break;
    case META_LINETO:
        s.painter.drawLine(s.ptCurrent, QPointF(word(1), word(0)));
        s.ptCurrent = QPointF(word(1), word(0));
        break;
    case META_POLYGON:
        s.painter.drawPolygon(PointsOf(a, 0, false, 2));
        break;
    case META_POLYLINE:
        s.painter.drawPolyline(PointsOf(a, 0, false, 2));
        break;
    case META_RECTANGLE:
    case META_ELLIPSE:
    {
        // Bottom, right, top, left.
        const QRectF rc(QPointF(word(3), word(2)), QPointF(word(1), word(0)));
        r.nType == META_RECTANGLE ? s.painter.drawRect(rc) : s.painter.drawEllipse(rc);
        break;
    }
    default:
        break;
    }
}

void PlayEnhancedRecord(SPlayer& s, const SMetafile::SRecord& r)
{
    const std::vector<uint8_t>& a = r.aParams;
    auto value = [&a](size_t i) { return i * 4 + 4 <= a.size() ? S32(&a[i * 4]) : 0; };
    switch (r.nType)
    {
    case EMR_CREATEPEN:
        s.Create(value(0), value(1) == 5 ? 3 : 1, SPlayer::ColorOf(uint32_t(value(4))));
        break;
    case EMR_CREATEBRUSHINDIRECT:
        s.Create(value(0), value(1) == 1 ? 4 : 2, SPlayer::ColorOf(uint32_t(value(2))));
        break;
    case EMR_SELECTOBJECT:
        s.Select(uint32_t(value(0)));
        break;
    case EMR_DELETEOBJECT:
        s.Delete(uint32_t(value(0)));
        break;
    case EMR_MOVETOEX:
        s.ptCurrent = QPointF(value(0), value(1));
        break;
    case EMR_LINETO:
        s.painter.drawLine(s.ptCurrent, QPointF(value(0), value(1)));
        s.ptCurrent = QPointF(value(0), value(1));
        break;
    case EMR_POLYGON16:
    case EMR_POLYGON:
        s.painter.drawPolygon(PointsOf(a, 16, true, r.nType == EMR_POLYGON ? 4 : 2));
        break;
    case EMR_POLYLINE16:
    case EMR_POLYLINE:
        s.painter.drawPolyline(PointsOf(a, 16, true, r.nType == EMR_POLYLINE ? 4 : 2));
        break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    {
        const QRectF rc(QPointF(value(0), value(1)), QPointF(value(2), value(3)));
        r.nType == EMR_RECTANGLE ? s.painter.drawRect(rc) : s.painter.drawEllipse(rc);
        break;
    }
    default:
        break;
    }
}

// The window the records draw in: the last window origin and extent records, else the bounds.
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

// The 8 x 8 pattern of 4 x 4 squares, grey and white, that marks the transparent background.
QBrush Checkerboard()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            pattern.setPixel(x, y, (x < 4) == (y < 4) ? qRgb(255, 255, 255) : qRgb(128, 128, 128));
        }
    }
    return QBrush(pattern);
}
} // namespace

// ---- Parsing ----

std::unique_ptr<SMetafile> CEMFObj::ParseWindowsMetafile(const uint8_t* p, size_t n, QString* pError)
{
    // The standard header: type (1 memory, 2 disk), header size in words (9), version, the size of the
    // whole metafile in words, object count, largest record, unused.
    if (n < kWindowsHeaderSize || (U16(p) != 1 && U16(p) != 2) || U16(p + 2) != 9)
    {
        *pError = QStringLiteral("its header is not a Windows metafile header.");
        return nullptr;
    }
    // A size larger than the file is what a truncated copy gives: the records present are read.
    const size_t nEnd = std::min<size_t>(size_t(U32(p + 6)) * 2, n);
    auto m = std::make_unique<SMetafile>();
    m->nKind = SMetafile::KIND_WINDOWS;
    size_t i = kWindowsHeaderSize;
    while (i + 6 <= nEnd)
    {
        const uint64_t nWords = U32(p + i);
        const uint16_t nFunction = U16(p + i + 4);
        if (nWords < 3 || nWords * 2 > nEnd - i)
        {
            *pError = QStringLiteral("a record of %1 words at byte %2 does not fit.").arg(nWords).arg(i);
            return nullptr;
        }
        if (nFunction == META_EOF)
        {
            break;
        }
        m->aRecords.push_back({nFunction, std::vector<uint8_t>(p + i + 6, p + i + size_t(nWords) * 2)});
        i += size_t(nWords) * 2;
    }
    return m;
}

std::unique_ptr<SMetafile> CEMFObj::ParseEnhancedMetafile(const uint8_t* p, size_t n, QString* pError)
{
    if (n < kEmfHeaderMinimum || U32(p) != EMR_HEADER || U32(p + 40) != kEmfSignature)
    {
        *pError = QStringLiteral("its header is not an enhanced metafile header.");
        return nullptr;
    }
    auto m = std::make_unique<SMetafile>();
    m->nKind = SMetafile::KIND_ENHANCED;
    // Bounds in device units, frame in hundredths of a millimetre.
    m->rcBounds = QRect(QPoint(S32(p + 8), S32(p + 12)), QPoint(S32(p + 16), S32(p + 20)));
    m->nExtentX = S32(p + 32) - S32(p + 24);
    m->nExtentY = S32(p + 36) - S32(p + 28);
    const size_t nEnd = std::min<size_t>(U32(p + 48), n);
    size_t i = 0;
    while (i + 8 <= nEnd)
    {
        const uint32_t nType = U32(p + i), nSize = U32(p + i + 4);
        if (nSize < 8 || nSize % 4 != 0 || nSize > nEnd - i)
        {
            *pError = QStringLiteral("a record of %1 bytes at byte %2 does not fit.").arg(nSize).arg(i);
            return nullptr;
        }
        if (nType == EMR_EOF)
        {
            break;
        }
        if (i != 0)
        {
            m->aRecords.push_back({nType, std::vector<uint8_t>(p + i + 8, p + i + nSize)});
        }
        i += nSize;
    }
    return m;
}

// ---- Loading ----

const SMetafile* CEMFObj::Keep(std::unique_ptr<SMetafile> p)
{
    // A load does not replace a metafile that an earlier one kept.
    if (p && !m_pMetafile)
    {
        m_pMetafile = std::move(p);
        return m_pMetafile.get();
    }
    return p ? m_pMetafile.get() : nullptr;
}

const SMetafile* CEMFObj::LoadWindowsMetafile(const QString& strPath)
{
    m_strError.clear();
    QByteArray data;
    if (!ReadWholeFile(strPath, data, &m_strError))
    {
        return nullptr;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    QString strWhy;
    if (n >= 4 && U32(p) != kPlaceableKey)
    {
        // A plain Windows metafile: drawn on a 1000 x 1000 picture.
        m_bPlaceable = false;
        auto m = ParseWindowsMetafile(p, n, &strWhy);
        if (!m)
        {
            m_strError = FormatResString(IDS_METAFILE_NOT_RECOGNISED, {strPath});
            return nullptr;
        }
        m->nExtentX = m->nExtentY = 1000;
        m->rcBounds = WindowOf(*m).toRect();
        return Keep(std::move(m));
    }
    if (n < kPlaceableHeaderSize + kWindowsHeaderSize)
    {
        m_strError = n < 4 ? FormatResString(IDS_METAFILE_NOT_RECOGNISED, {strPath})
                           : Damaged(strPath, QStringLiteral("it ends inside its headers."));
        return nullptr;
    }
    // The placeable header: key, handle, bounding box (left, top, right, bottom), units per inch,
    // reserved, checksum.
    const QRect rcBox(QPoint(S16(p + 6), S16(p + 8)), QPoint(S16(p + 10), S16(p + 12)));
    const int nUnitsPerInch = U16(p + 14);
    if (nUnitsPerInch == 0)
    {
        // The extents are divided by it.
        m_strError = Damaged(strPath, QStringLiteral("its units per inch are 0."));
        return nullptr;
    }
    auto m = ParseWindowsMetafile(p + kPlaceableHeaderSize, n - kPlaceableHeaderSize, &strWhy);
    if (!m)
    {
        m_strError = Damaged(strPath, strWhy);
        return nullptr;
    }
    m_bPlaceable = true;
    // QRect's right and bottom are one less than the stored ones.
    m_rcPlaceable =
        QRect(rcBox.left(), rcBox.top(), rcBox.right() - rcBox.left(), rcBox.bottom() - rcBox.top());
    m->rcBounds = m_rcPlaceable;
    m->nExtentX = (rcBox.right() - rcBox.left()) * 2540 / nUnitsPerInch;
    m->nExtentY = (rcBox.bottom() - rcBox.top()) * 2540 / nUnitsPerInch;
    return Keep(std::move(m));
}

const SMetafile* CEMFObj::LoadEnhancedMetafile(const QString& strPath)
{
    m_strError.clear();
    m_bPlaceable = false;
    QByteArray data;
    if (!ReadWholeFile(strPath, data, &m_strError))
    {
        return nullptr;
    }
    QString strWhy;
    auto m = ParseEnhancedMetafile(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()),
                                   &strWhy);
    if (!m)
    {
        m_strError =
            data.size() >= 44 && U32(reinterpret_cast<const uint8_t*>(data.constData()) + 40) == kEmfSignature
                ? Damaged(strPath, strWhy)
                : FormatResString(IDS_METAFILE_NOT_RECOGNISED, {strPath});
        return nullptr;
    }
    return Keep(std::move(m));
}

const SMetafile* CEMFObj::LoadClipboardMetafile(const QByteArray& bits, int nExtentX, int nExtentY)
{
    m_strError.clear();
    m_bPlaceable = false;
    QString strWhy;
    auto m = ParseWindowsMetafile(reinterpret_cast<const uint8_t*>(bits.constData()), size_t(bits.size()),
                                  &strWhy);
    if (!m)
    {
        m_strError = strWhy;
        return nullptr;
    }
    m->nExtentX = nExtentX;
    m->nExtentY = nExtentY;
    m->rcBounds = WindowOf(*m).toRect();
    return Keep(std::move(m));
}

// ---- Drawing ----

QRect CEMFObj::GetTarget(const QRect& rc, bool bKeepAspect) const
{
    if (!bKeepAspect || !m_pMetafile)
    {
        return rc;
    }
    const QRect rcBounds = m_bPlaceable ? m_rcPlaceable : m_pMetafile->rcBounds;
    const double w = rcBounds.width(), h = rcBounds.height();
    if (w <= 0 || h <= 0)
    {
        return rc;
    }
    // Shrunk to fit, never enlarged.
    const double dScale = std::min({rc.width() / w, rc.height() / h, 1.0});
    const int nHalfWidth = int(w * dScale * 0.5), nHalfHeight = int(h * dScale * 0.5);
    const QPoint centre((rc.left() + rc.left() + rc.width()) / 2, (rc.top() + rc.top() + rc.height()) / 2);
    return QRect(centre.x() - nHalfWidth, centre.y() - nHalfHeight, 2 * nHalfWidth, 2 * nHalfHeight);
}

bool CEMFObj::Draw(QPainter& painter, const QRect& rc, bool bKeepAspect) const
{
    if (!m_pMetafile)
    {
        return false;
    }
    const QRect target = GetTarget(rc, bKeepAspect);
    painter.save();
    painter.fillRect(target, Checkerboard());
    painter.setClipRect(target);
    const QRectF window = WindowOf(*m_pMetafile);
    if (window.width() != 0 && window.height() != 0)
    {
        QTransform t;
        t.translate(target.left(), target.top());
        t.scale(target.width() / window.width(), target.height() / window.height());
        t.translate(-window.left(), -window.top());
        painter.setTransform(t, true);
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    SPlayer player{painter, {}, QPointF()};
    for (const SMetafile::SRecord& r : m_pMetafile->aRecords)
    {
        m_pMetafile->nKind == SMetafile::KIND_WINDOWS ? PlayWindowsRecord(player, r)
                                                      : PlayEnhancedRecord(player, r);
    }
    painter.restore();
    return true;
}
