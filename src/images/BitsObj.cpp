#include "images/BitsObj.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "images/BitsExport.h"
#include "images/ImageCodecs.h"
#include "images/ImageProcessing.h"
#include "images/ImageRegistry.h"
#include "images/ImageServices.h"
#include "images/StringIds.h"

IMPLEMENT_SERIAL(CBitsObj, CObject, VERSIONABLE_SCHEMA | CBitsObj::kSchema)

namespace
{
// Files larger than this are not images we would put in a movie.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;
} // namespace

bool InflateTo(const uint8_t* pData, size_t nSize, size_t nBytes, std::vector<uint8_t>& aOut)
{
    aOut.resize(nBytes);
    uLongf nOut = uLongf(nBytes);
    if (nBytes == 0 || uncompress(aOut.data(), &nOut, pData, uLong(nSize)) != Z_OK || nOut != nBytes)
    {
        aOut.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> DeflateBest(const uint8_t* pData, size_t nSize)
{
    // Into a buffer that is not cleared first: for a large image, clearing the worst-case room and
    // then copying the result cost a fifth of the compression itself.
    uLongf nPacked = compressBound(uLong(nSize));
    std::unique_ptr<Bytef[]> pRoom(new Bytef[nPacked]);
    if (compress2(pRoom.get(), &nPacked, pData, uLong(nSize), Z_BEST_COMPRESSION) != Z_OK)
    {
        return std::vector<uint8_t>();
    }
    return std::vector<uint8_t>(pRoom.get(), pRoom.get() + nPacked);
}

CBitsObj::~CBitsObj()
{
    OnHandleRelease();
}

void CBitsObj::OnPixelsChanged(bool bNotJpeg)
{
    if (bNotJpeg)
    {
        m_bJpegSource = false;
    }
    MarkChanged();
}

void CBitsObj::Clear()
{
    CPixels::Clear();
    m_strName.clear();
    m_nSourceIdentity = 0;
    m_bJpegSource = false;
    m_pKeptJpeg.reset();
    m_alternate.Clear();
    RemoveExportCacheEntries(this);
}

void CBitsObj::CopyFrom(const CBitsObj& other)
{
    if (&other == this)
    {
        return;
    }
    CPixels::operator=(other);
    m_strName = other.m_strName;
    m_nSourceIdentity = (other.m_nSourceIdentity & 0x80000000u) ? other.m_nSourceIdentity & ~0x40000000u : 0;
    m_bJpegSource = other.m_bJpegSource;
    m_pKeptJpeg = other.m_pKeptJpeg;
    m_alternate = other.m_alternate;
    RemoveExportCacheEntries(this);
    MarkChanged();
}

bool CBitsObj::ReplacePixels(const std::vector<uint32_t>& aPixels, int nWidth, int nHeight)
{
    if (aPixels.size() != size_t(std::max(nWidth, 0)) * size_t(std::max(nHeight, 0)))
    {
        return false;
    }
    m_pKeptJpeg.reset();
    m_alternate.Clear();
    RemoveExportCacheEntries(this);
    return SetPixelData(aPixels.data(), nWidth, nHeight);
}

// ---- Loading ----

bool CBitsObj::ReadImageFile(const QString& strPath, QByteArray& data)
{
    m_strLoadError.clear();
    Clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
    {
        m_strLoadError = DescribeImageError(IMAGE_NOT_THIS_FORMAT, strPath);
        return false;
    }
    data = file.readAll();
    return true;
}

bool CBitsObj::FinishLoad(EImageResult result, const QString& strPath, const QByteArray& data, bool bKeepable)
{
    if (result != IMAGE_OK)
    {
        m_strLoadError = DescribeImageError(result, strPath);
        Clear();
        return false;
    }
    m_strName = strPath;
    m_bJpegSource = m_strFormatName.startsWith(u"JPEG");
    if (bKeepable)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
        m_pKeptJpeg = std::make_shared<const std::vector<uint8_t>>(p, p + data.size());
    }
    MarkChanged();
    return true;
}

bool CBitsObj::LoadFile(const QString& strPath, int nKind)
{
    QByteArray data;
    if (!ReadImageFile(strPath, data))
    {
        return false;
    }
    bool bKeepable = false;
    if (nKind < 0)
    {
        nKind = ImageKindFromPath(strPath);
    }
    const EImageResult r = DecodeImageData(reinterpret_cast<const uint8_t*>(data.constData()),
                                           size_t(data.size()), nKind, *this, &bKeepable);
    return FinishLoad(r, strPath, data, bKeepable);
}

bool CBitsObj::LoadFileOfKind(const QString& strPath, int nKind)
{
    QByteArray data;
    if (!ReadImageFile(strPath, data))
    {
        return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    bool bKeepable = false;
    EImageResult r = IMAGE_NOT_THIS_FORMAT;
    switch (nKind)
    {
    case IMAGE_KIND_BMP:
        r = DecodeBmp(p, n, *this);
        break;
    case IMAGE_KIND_PNG:
        r = DecodePng(p, n, *this);
        break;
    default:
        r = DecodeJpeg(p, n, *this, &bKeepable);
        break;
    }
    return FinishLoad(r, strPath, data, bKeepable);
}

bool CBitsObj::LoadGifFile(const QString& strPath, int nFrame, int* pFrameCount)
{
    if (pFrameCount)
    {
        *pFrameCount = 0;
    }
    QByteArray data;
    if (!ReadImageFile(strPath, data))
    {
        return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    if (pFrameCount)
    {
        *pFrameCount = CountGifFrames(p, n);
    }
    if (!LoadGifAnimationFrame(p, n, nFrame, nullptr, nullptr, strPath))
    {
        return false;
    }
    m_strName = strPath;
    m_nSourceIdentity = kSourceFrame | (uint32_t(nFrame) & ~kSourceSwf);
    return true;
}

bool CBitsObj::LoadGifAnimationFrame(const uint8_t* pData, size_t nSize, int nFrame, uint32_t* pControl,
                                     int* pLoopCount, const QString& strPath)
{
    const EImageResult r = ::LoadGifAnimationFrame(pData, nSize, nFrame, *this, pControl, pLoopCount);
    if (r != IMAGE_OK)
    {
        m_strLoadError = DescribeImageError(r, strPath);
        Clear();
        return false;
    }
    m_bJpegSource = false;
    MarkChanged();
    return true;
}

void CBitsObj::WarnJpegRecompression() const
{
    if (m_bJpegSource && !HasKeptJpeg())
    {
        // A cut file is encoded again because no player reads it whole, not for features it has.
        ShowDoNotDisplayAgainWarning(IDS_JPEG_RECOMPRESSION_TITLE,
                                     FormatResString(m_bEndsEarly ? IDS_JPEG_CUT_RECOMPRESSION_WARNING
                                                                  : IDS_JPEG_RECOMPRESSION_WARNING,
                                                     {QFileInfo(m_strName).fileName()}));
    }
}

bool CBitsObj::DecodeJpegInto(const ByteBuffer& pData, bool bKeep)
{
    RemoveExportCacheEntries(this);
    m_alternate.Clear();
    bool bKeepable = false;
    const bool bOk =
        pData && DecodeJpeg(pData->data(), pData->size(), *this, &bKeepable) == IMAGE_OK && !IsEmpty();
    m_bJpegSource = true;
    m_pKeptJpeg = bOk && bKeep && bKeepable ? pData : nullptr;
    if (bOk)
    {
        m_strFormatName = QStringLiteral("JPEG");
        m_nFileSize = int32_t(pData->size());
    }
    MarkChanged();
    return bOk;
}

bool CBitsObj::DecodeJpegWithAlpha(const ByteBuffer& pData, bool bKeep, const std::vector<uint8_t>& aAlpha)
{
    if (!DecodeJpegInto(pData, bKeep))
    {
        return false;
    }
    SetAlphaFromBytes(aAlpha);
    return true;
}

void CBitsObj::SetAlphaFromBytes(const std::vector<uint8_t>& aPlane)
{
    if (aPlane.empty() || aPlane.size() < GetCount())
    {
        return;
    }
    uint32_t* p = GetWritableData();
    for (size_t i = 0, n = GetCount(); i < n; ++i)
    {
        p[i] = (p[i] & 0x00FFFFFFu) | uint32_t(aPlane[i]) << 24;
    }
    MarkChanged();
}

void CBitsObj::SetAlphaClamped(const std::vector<uint8_t>& aPlane)
{
    if (aPlane.empty() || aPlane.size() < GetCount())
    {
        return;
    }
    uint32_t* p = GetWritableData();
    for (size_t i = 0, n = GetCount(); i < n; ++i)
    {
        const uint32_t a = aPlane[i];
        const uint32_t r = std::min((p[i] >> 16) & 0xFF, a), g = std::min((p[i] >> 8) & 0xFF, a),
                       b = std::min(p[i] & 0xFF, a);
        p[i] = a << 24 | r << 16 | g << 8 | b;
    }
    MarkChanged();
}

bool CBitsObj::DecodeSwfBitmapData(const std::vector<uint8_t>& aData, int nWidth, int nHeight, int nFormat,
                                   int nColors, const std::vector<uint8_t>& aAlpha)
{
    if (nFormat == 0)
    {
        auto pData = std::make_shared<const std::vector<uint8_t>>(aData);
        return aAlpha.empty() ? DecodeJpegInto(pData, true) : DecodeJpegWithAlpha(pData, true, aAlpha);
    }
    if (nWidth <= 0 || nHeight <= 0 || !IsPlausibleImageSize(nWidth, nHeight, aData.size()))
    {
        return false;
    }
    std::vector<uint8_t> aRaw;
    if (nFormat == 3)
    {
        // Palette entries of 3 bytes (opaque) or 4 (with alpha): whichever size the data inflates to.
        const size_t nRows = SwfRowBytes(nWidth, 1, true) * size_t(nHeight);
        for (int nEntry : {3, 4})
        {
            if (InflateTo(aData.data(), aData.size(), size_t(nColors) * size_t(nEntry) + nRows, aRaw))
            {
                const uint8_t* pIdx = aRaw.data() + size_t(nColors) * size_t(nEntry);
                return nEntry == 3
                           ? LoadColorMappedRgb(pIdx, nWidth, nHeight, aRaw.data(), nColors, false, true)
                           : LoadColorMapped(pIdx, nWidth, nHeight, aRaw.data(), nColors, true, true);
            }
        }
        return false;
    }
    if (nFormat == 4)
    {
        const size_t nRow = SwfRowBytes(nWidth, 2, true);
        if (!InflateTo(aData.data(), aData.size(), nRow * size_t(nHeight), aRaw))
        {
            return false;
        }
        for (size_t i = 0; i + 1 < aRaw.size(); i += 2)
        {
            std::swap(aRaw[i], aRaw[i + 1]); // stored little-endian, read big-endian
        }
        return Load16Bit(aRaw.data(), nWidth, nHeight, true);
    }
    if (nFormat == 5)
    {
        if (!InflateTo(aData.data(), aData.size(), size_t(nWidth) * size_t(nHeight) * 4, aRaw))
        {
            return false;
        }
        std::vector<uint32_t> aPixels(size_t(nWidth) * size_t(nHeight));
        for (size_t i = 0; i < aPixels.size(); ++i)
        {
            const uint8_t* s = &aRaw[i * 4];
            aPixels[i] = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
        }
        return Load32Bit(aPixels.data(), nWidth, nHeight, true);
    }
    return false;
}

// ---- Sharing ----

bool CBitsObj::IsSameImage(const CBitsObj& other) const
{
    if (&other == this)
    {
        return true;
    }
    const bool bFrames = (m_nSourceIdentity & 0x80000000u) && (other.m_nSourceIdentity & 0x80000000u) &&
                         (m_nSourceIdentity & 0x3FFFFFFFu) == (other.m_nSourceIdentity & 0x3FFFFFFFu);
    const bool bNone = m_nSourceIdentity == 0 && other.m_nSourceIdentity == 0;
    const bool bJpegEqual = (!HasKeptJpeg() && !other.HasKeptJpeg()) ||
                            (m_pKeptJpeg && other.m_pKeptJpeg && *m_pKeptJpeg == *other.m_pKeptJpeg);
    return m_strName == other.m_strName && (bFrames || bNone) && HasSamePixels(other) && bJpegEqual;
}

CSmartHandle<CBitsObj> CBitsObj::ShareIdenticalImage(CImageRegistry* pRegistry)
{
    return pRegistry ? pRegistry->Share(this) : CSmartHandle<CBitsObj>(this);
}

void CBitsObj::OnHandleRelease()
{
    if (m_pRegistry)
    {
        m_pRegistry->Remove(this);
    }
    RemoveExportCacheEntries(this);
    MarkChanged();
}

void CBitsObj::DeleteFromHandle()
{
    OnHandleRelease();
    delete this;
}

void CBitsObj::FreeImageCaches()
{
    for (const CImageRegistry* pRegistry : CImageRegistry::GetAll())
    {
        for (CBitsObj* p : pRegistry->GetImages())
        {
            p->MarkChanged();
            p->m_aScaledCopies.clear();
            p->m_aScaledCopies.shrink_to_fit();
        }
    }
    ClearExportCache();
}

// ---- Record ----

void CBitsObj::LoadKeptJpeg(CArchive& ar)
{
    std::vector<uint8_t> aJpeg, aPacked, aAlpha;
    ReadByteArray(ar, aJpeg);
    uint8_t bAlpha = 0;
    ar >> bAlpha;
    if (bAlpha)
    {
        ReadByteArray(ar, aPacked);
    }
    const QString strName = m_strName;
    const uint32_t nIdentity = m_nSourceIdentity;
    const int32_t nFileSize = m_nFileSize;
    auto pData = std::make_shared<const std::vector<uint8_t>>(std::move(aJpeg));
    int w = 0, h = 0;
    JpegSize(pData->data(), pData->size(), &w, &h);
    if (bAlpha && !InflateTo(aPacked.data(), aPacked.size(), size_t(w) * size_t(h), aAlpha))
    {
        aAlpha.clear();
    }
    if (bAlpha && aAlpha.empty())
    {
        CPixels::Clear(); // an alpha plane of the wrong size: nothing is decoded
    }
    else
    {
        DecodeJpegWithAlpha(pData, true, aAlpha);
    }
    m_strName = strName;
    m_nSourceIdentity = nIdentity;
    if (m_nFileSize == 0 || nFileSize != 0)
    {
        m_nFileSize = nFileSize != 0 ? nFileSize : int32_t(pData->size());
    }
}

void CBitsObj::Serialize(CArchive& ar)
{
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_strName << m_nSourceIdentity << int32_t(m_bJpegSource)
           << uint8_t(HasKeptJpeg() ? 1 : 0);
        if (!HasKeptJpeg())
        {
            Store(ar, IsArchiveUndoCapture(ar));
            return;
        }
        WriteByteArray(ar, *m_pKeptJpeg);
        // The JPEG carries the colours; a transparent image keeps its alpha plane beside it.
        const bool bAlpha =
            std::any_of(GetData(), GetData() + GetCount(), [](uint32_t c) { return c < 0xFF000000u; });
        ar << uint8_t(bAlpha ? 1 : 0);
        if (bAlpha)
        {
            std::vector<uint8_t> aPlane(GetCount());
            std::transform(GetData(), GetData() + GetCount(), aPlane.begin(),
                           [](uint32_t c) { return uint8_t(c >> 24); });
            WriteByteArray(ar, DeflateBest(aPlane.data(), aPlane.size()));
        }
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    CPixels::Clear();
    m_pKeptJpeg.reset();
    m_alternate.Clear();
    if (nSchema < 8)
    {
        LoadOldRecord(ar, nSchema);
        RemoveExportCacheEntries(this);
        return;
    }
    ar >> m_strName >> m_nSourceIdentity;
    int32_t nJpegSource = 0;
    if (nSchema >= 10)
    {
        ar >> nJpegSource;
    }
    else if (nSchema == 8)
    {
        int32_t nSkipped = 0;
        ar >> nSkipped;
    }
    uint8_t bKept = 0;
    ar >> bKept;
    if (bKept)
    {
        LoadKeptJpeg(ar);
        nJpegSource = 1;
    }
    else
    {
        Load(ar);
    }
    m_bJpegSource = nJpegSource != 0;
    m_nLegacyFormat = 255;
    RemoveExportCacheEntries(this);
}

// Records before schema 8 held SWF bitmap data: pixels, a dropped block, from 3 an alpha plane, the
// name, from 2 the source identity, the size and the format byte (0 for JPEG).
void CBitsObj::LoadOldRecord(CArchive& ar, uint8_t nSchema)
{
    std::vector<uint8_t> aData, aDropped, aPackedAlpha;
    ReadByteArray(ar, aData);
    ReadByteArray(ar, aDropped);
    if (nSchema >= 3)
    {
        ReadByteArray(ar, aPackedAlpha);
    }
    QString strName;
    uint32_t nIdentity = 0;
    ar >> strName;
    if (nSchema >= 2)
    {
        ar >> nIdentity;
    }
    uint16_t nWidth = 0, nHeight = 0, nColors = 0, nSkip16 = 0;
    uint8_t nFormat = 0;
    ar >> nWidth >> nHeight >> nFormat >> nColors >> nSkip16 >> nSkip16;
    int32_t nSkip32 = 0;
    if (nSchema < 4)
    {
        ar >> nSkip32;
    }
    std::vector<uint8_t> aAlpha;
    if (!aPackedAlpha.empty())
    {
        InflateTo(aPackedAlpha.data(), aPackedAlpha.size(), size_t(nWidth) * nHeight, aAlpha);
    }
    DecodeSwfBitmapData(aData, nWidth, nHeight, nFormat, nColors, aAlpha);
    for (int k = 5; k <= nSchema; ++k)
    {
        ar >> nSkip32; // schemas 5, 6 and 7 end with one, two and three values nobody reads
    }
    m_strName = strName;
    m_nSourceIdentity = nIdentity;
    m_nLegacyFormat = nFormat;
    m_bJpegSource = nFormat == 0;
}
