#include "images/EMFObj.h"

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "foundation/StringTable.h"
#include "images/MetafilePlayer.h"
#include "images/StringIds.h"

using namespace metafile;

namespace
{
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

// b - a held to the range of an int.
int ClampedDifference(int32_t b, int32_t a)
{
    return int(std::clamp<int64_t>(int64_t(b) - a, INT32_MIN, INT32_MAX));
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
        if (!IsWindowsRecordSound(nFunction, p + i + 6, size_t(nWords) * 2 - 6))
        {
            *pError = FormatResString(IDS_METAFILE_BAD_RECORD,
                                      {QString::number(nFunction, 16), QString::number(i)});
            return nullptr;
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
    // Bounds in device units, both corners inside; frame in hundredths of a millimetre. Any 32-bit
    // values are read, so the sizes are taken in doubles and the extents held to an int.
    const double dLeft = S32(p + 8), dTop = S32(p + 12);
    m->rcBounds = QRectF(dLeft, dTop, S32(p + 16) - dLeft + 1, S32(p + 20) - dTop + 1);
    m->nExtentX = ClampedDifference(S32(p + 32), S32(p + 24));
    m->nExtentY = ClampedDifference(S32(p + 36), S32(p + 28));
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
        if (i != 0 && !IsEnhancedRecordSound(nType, p + i + 8, nSize - 8))
        {
            *pError = FormatResString(IDS_METAFILE_BAD_RECORD, {QString::number(nType), QString::number(i)});
            return nullptr;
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
            // A Windows metafile header with damaged records says what is wrong with them.
            const bool bHeader = n >= kWindowsHeaderSize && (U16(p) == 1 || U16(p) == 2) && U16(p + 2) == 9;
            m_strError =
                bHeader ? Damaged(strPath, strWhy) : FormatResString(IDS_METAFILE_NOT_RECOGNISED, {strPath});
            return nullptr;
        }
        m->nExtentX = m->nExtentY = 1000;
        m->rcBounds = WindowOf(*m);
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
    m->rcBounds = WindowOf(*m);
    return Keep(std::move(m));
}

// ---- Drawing ----

QRect CEMFObj::GetTarget(const QRect& rc, bool bKeepAspect) const
{
    if (!bKeepAspect || !m_pMetafile)
    {
        return rc;
    }
    const QRectF rcBounds = m_bPlaceable ? QRectF(m_rcPlaceable) : m_pMetafile->rcBounds;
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
    Play(painter, *m_pMetafile);
    painter.restore();
    return true;
}
