#include "player/preview/SwfPreview.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "player/host/HeadlessPlayer.h"
#include "player/stream/Clip.h"

namespace
{
uint32_t U32At(const QByteArray& b, qsizetype i)
{
    return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
           uint32_t(uint8_t(b[i + 3])) << 24;
}

uint16_t U16At(const QByteArray& b, qsizetype i)
{
    return uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
}

QByteArray ReadWhole(const QString& strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
    {
        return QByteArray();
    }
    return f.readAll();
}
} // namespace

int64_t CSwfPreview::LoadSwfFile(const QString& strPath)
{
    const int64_t n = LoadSwfBytes(ReadWhole(strPath));
    m_strFolder = QFileInfo(strPath).absolutePath();
    m_nKind = n ? KIND_FILE : KIND_NONE;
    return n;
}

int64_t CSwfPreview::LoadSwfBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    const int64_t n = Parse();
    m_nKind = n ? KIND_FILE : KIND_NONE;
    return n;
}

// Expands a compressed movie, keeps the length its header states, and reads the frame rectangle.
int64_t CSwfPreview::Parse()
{
    const SSwfInput in = OpenSwfInput(m_bytes);
    if (!in.strError.isEmpty())
    {
        m_bytes.clear();
        return 0;
    }
    m_bytes = in.swf;
    const uint32_t nLength = U32At(m_bytes, 4);
    if (nLength >= 8 && nLength < uint32_t(m_bytes.size()))
    {
        m_bytes.truncate(qsizetype(nLength));
    }
    SClip probe;
    probe.PushData(reinterpret_cast<const uint8_t*>(m_bytes.constData()),
                   int32_t(std::min<qsizetype>(m_bytes.size(), 64)));
    if (!probe.m_bHeaderParsed || probe.m_nError != CLIP_OK)
    {
        m_bytes.clear();
        return 0;
    }
    const SRect& rc = probe.m_rcFrame;
    m_rcFrame = rc.IsEmpty() ? QRect() : QRect(rc.xmin, rc.ymin, int(rc.Width()), int(rc.Height()));
    return m_bytes.size();
}

namespace
{
MovieDocumentGenerator& InstalledGenerator()
{
    static MovieDocumentGenerator s_generator;
    return s_generator;
}
} // namespace

MovieDocumentGenerator SetMovieDocumentGenerator(MovieDocumentGenerator generator)
{
    std::swap(InstalledGenerator(), generator);
    return generator;
}

int64_t CSwfPreview::LoadMovieDocument(const QString& strPath)
{
    m_strFolder = QFileInfo(strPath).absolutePath();
    m_bBusy = true;
    m_bAbort = false;
    int64_t n = 0;
    m_bytes.clear();
    if (const MovieDocumentGenerator& generate = InstalledGenerator())
    {
        const QByteArray bytes = generate(strPath, m_bAbort);
        if (!m_bAbort && !bytes.isEmpty())
        {
            m_bytes = bytes;
            n = Parse();
        }
    }
    m_nKind = n ? KIND_DOCUMENT : KIND_NONE;
    m_bBusy = false;
    return n;
}

int64_t CSwfPreview::LoadProjector(const QString& strPath)
{
    m_strFolder = QFileInfo(strPath).absolutePath();
    QByteArray bytes = ReadWhole(strPath);
    if (bytes.size() <= 2)
    {
        m_bytes.clear();
        m_nKind = KIND_NONE;
        return 0;
    }
    if (bytes.startsWith("MZ"))
    {
        // The image ends where its last section's raw data ends; the movie is appended behind it.
        if (bytes.size() >= 64)
        {
            const qsizetype pe = qsizetype(U32At(bytes, 60));
            if (pe >= 0 && pe + 26 <= bytes.size() && bytes.mid(pe, 4) == QByteArray("PE\0\0", 4))
            {
                const int nSections = U16At(bytes, pe + 6);
                const uint16_t nMagic = U16At(bytes, pe + 24);
                const qsizetype table = pe + 24 + (nMagic == 0x20B ? 240 : 224);
                if (nSections && (nMagic == 0x10B || nMagic == 0x20B) &&
                    table + 40 * nSections <= bytes.size())
                {
                    qsizetype end = 0;
                    for (int s = 0; s < nSections; ++s)
                    {
                        const qsizetype e = table + 40 * s;
                        end =
                            std::max<qsizetype>(end, qsizetype(U32At(bytes, e + 20)) + U32At(bytes, e + 16));
                    }
                    if (bytes.size() >= end)
                    {
                        bytes.remove(0, end);
                    }
                }
            }
        }
        qsizetype hit = -1;
        for (qsizetype i = 0; i + 4 <= bytes.size(); ++i)
        {
            if ((bytes[i] == 'F' || bytes[i] == 'C') && bytes[i + 1] == 'W' && bytes[i + 2] == 'S')
            {
                hit = i;
                break;
            }
        }
        if (hit < 0)
        {
            m_bytes.clear();
            m_nKind = KIND_PROJECTOR;
            return 0;
        }
        bytes.remove(0, hit);
    }
    m_bytes = bytes;
    const int64_t n = Parse();
    m_nKind = KIND_PROJECTOR;
    return n;
}

QRect CSwfPreview::PlacementIn(const QRect& rcWindow) const
{
    if (m_rcFrame.isEmpty() || rcWindow.isEmpty())
    {
        return QRect();
    }
    const int w = m_rcFrame.width() / 20, h = m_rcFrame.height() / 20;
    if (w <= rcWindow.width() && h <= rcWindow.height())
    {
        return QRect(rcWindow.left() + (rcWindow.width() - w) / 2,
                     rcWindow.top() + (rcWindow.height() - h) / 2, w, h);
    }
    QRect rc = rcWindow;
    if (int64_t(m_rcFrame.width()) * rc.height() > int64_t(m_rcFrame.height()) * rc.width())
    {
        rc.setHeight(int(int64_t(rc.width()) * m_rcFrame.height() / m_rcFrame.width()));
    }
    else
    {
        rc.setWidth(int(int64_t(rc.height()) * m_rcFrame.width() / m_rcFrame.height()));
    }
    rc.moveCenter(rcWindow.center());
    return rc;
}

bool IsPreviewableExtension(const QString& strFile)
{
    static const char* const kExtensions[] = {"jpg", "jif", "jpe", "jpeg", "bmp",  "dib", "gif",
                                              "wav", "mp3", "flv", "mov",  "moov", "qt",  "avi",
                                              "png", "wmf", "emf", "swf",  "bzm"};
    const QString strSuffix = QFileInfo(strFile).suffix().toLower();
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* p) { return strSuffix == QLatin1String(p); });
}
