#include "images/BitsCore.h"

#include <algorithm>
#include <vector>

#include <QBuffer>

#include <zlib.h>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CBitsCore, CCharacter, VERSIONABLE_SCHEMA | CBitsCore::kSchema)
IMPLEMENT_SERIAL(CBitsJPEG, CBitsCore, VERSIONABLE_SCHEMA | CBitsJPEG::kSchema)

CBitsCore::CBitsCore(CMovieDocument* pDoc, uint16_t nTagCode)
    : CCharacter(nTagCode)
    , m_pDocObj(pDoc)
{
}

void CBitsCore::SetTiled(bool b)
{
    m_bTiled = b;
}

void CBitsCore::SetSmoothed(bool b)
{
    m_bSmoothed = b;
}

void CBitsCore::SetImage(const QImage& image)
{
    m_image = image.convertToFormat(QImage::Format_ARGB32);
}

bool CBitsCore::LoadFromFile(const QString& strPath)
{
    QImage image;
    if (!image.load(strPath))
    {
        return false;
    }
    SetImage(image);
    m_strFileName = strPath;
    return true;
}

uint32_t CBitsCore::GetOutputPixel(int x, int y) const
{
    if (m_image.isNull())
    {
        return 0;
    }
    x = std::clamp(x, 0, m_image.width() - 1);
    y = std::clamp(y, 0, m_image.height() - 1);
    return m_image.pixel(x, y);
}

void CBitsCore::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CBitsCore>(pOther);
    if (!p || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    m_image = p->m_image;
    m_strFileName = p->m_strFileName;
    m_bSmoothed = p->m_bSmoothed;
    m_bTiled = p->m_bTiled;
    if (!m_pDocObj)
    {
        m_pDocObj = p->m_pDocObj;
    }
}

bool CBitsCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CBitsCore>(pOther);
    return p && CCharacter::IsEqual(pOther) && p->m_image == m_image && p->m_bSmoothed == m_bSmoothed &&
           p->m_bTiled == m_bTiled;
}

// DefineBitsLossless2 (36): id, format 5 (32-bit), width, height, zlib-compressed premultiplied ARGB.
void CBitsCore::WriteToSwf(CSwf& swf)
{
    const int w = m_image.width();
    const int h = m_image.height();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
    {
        const auto* pRow = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = 0; x < w; ++x)
        {
            const QRgb c = pRow[x];
            const int a = qAlpha(c);
            uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(a);
            p[1] = uint8_t(qRed(c) * a / 255);
            p[2] = uint8_t(qGreen(c) * a / 255);
            p[3] = uint8_t(qBlue(c) * a / 255);
        }
    }
    uLongf nPacked = compressBound(uLong(pixels.size()));
    std::vector<uint8_t> packed(nPacked);
    compress2(packed.data(), &nPacked, pixels.data(), uLong(pixels.size()), Z_BEST_COMPRESSION);
    swf.BeginTag(36);
    swf.WriteU16(GetCharacterId());
    swf.WriteU8(5);
    swf.WriteU16(uint32_t(w));
    swf.WriteU16(uint32_t(h));
    swf.WriteBytes(packed.data(), nPacked);
    swf.EndTag(true);
}

// The record keeps the settings fills use and the decoded image as PNG bytes.
void CBitsCore::Serialize(CArchive& ar)
{
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!m_image.isNull())
        {
            m_image.save(&buffer, "PNG");
        }
        ar << uint8_t(kSchema) << uint8_t(m_bSmoothed) << uint8_t(m_bTiled) << m_strFileName;
        ar.WriteCount(uint64_t(png.size()));
        ar.Write(png.constData(), uint64_t(png.size()));
        return;
    }
    uint8_t nSchema = 0, bSmoothed = 0, bTiled = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar >> bSmoothed >> bTiled >> m_strFileName;
    m_bSmoothed = bSmoothed != 0;
    m_bTiled = bTiled != 0;
    const uint64_t n = ar.ReadCount(1);
    QByteArray png(qsizetype(n), Qt::Uninitialized);
    ar.ReadExact(png.data(), n);
    m_image = QImage();
    if (n != 0 && !m_image.loadFromData(png, "PNG"))
    {
        throw CArchiveException(CArchiveException::badIndex);
    }
    m_image = m_image.convertToFormat(QImage::Format_ARGB32);
}

void CBitsJPEG::Serialize(CArchive& ar)
{
    CBitsCore::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
}
