// The movie-file records of bitmap characters: the current one and every older schema, oldest
// conversions last.
#include <cmath>
#include <cstring>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "images/BitsCore.h"
#include "images/ImageCodecs.h"
#include "images/ImageServices.h"
#include "swf/model/RGBA.h"

namespace
{
bool ReadBool8(CArchive& ar)
{
    uint8_t b = 0;
    ar >> b;
    return b != 0;
}

bool ReadBool32(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n != 0;
}

int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}

uint32_t PackKey(uint8_t r, uint8_t g, uint8_t b, uint8_t key)
{
    return uint32_t(key) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
} // namespace

void CBitsCore::Serialize(CArchive& ar)
{
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        StoreRecord(ar);
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    if (nSchema >= 12)
    {
        LoadRecent(ar, nSchema);
    }
    else if (nSchema >= 5)
    {
        LoadMiddle(ar, nSchema);
    }
    else
    {
        LoadOldest(ar, nSchema);
    }
}

void CBitsCore::StoreRecord(CArchive& ar)
{
    const bool bByHandle = IsArchiveUndoCapture(ar);
    ar << int32_t(bByHandle ? 1 : 0);
    if (bByHandle)
    {
        ar << int32_t(m_pixels.GetIndex());
        KeepImageForUndoCapture(ar, m_pixels);
    }
    else
    {
        ar.WriteObject(m_pixels.Get());
    }
    ar << uint8_t(m_bHasTransparentColor) << uint8_t(m_clrTransparent >> 16) << uint8_t(m_clrTransparent >> 8)
       << uint8_t(m_clrTransparent) << uint8_t(m_clrTransparent >> 24);
    ar << m_nBrightness << m_nContrast << m_nMidtone << uint8_t(m_bInvert);
    ar << m_nHue << m_nLightness << m_nSaturation << m_nColorCount << m_nBitsPerChannel;
    ar << m_nCropLeft << m_nCropTop << m_nCropRight << m_nCropBottom << m_nResolution << m_nEffect
       << m_nEffectBlend;
    ar << uint8_t(m_bSmoothing) << uint8_t(m_bTiled) << m_nQuality << int32_t(m_bIgnoreOverrides);
    ar << uint8_t(m_bEightBitIfSmaller) << uint8_t(m_bSixteenBitIfSmaller) << m_nExportFormat;
    ar << uint8_t(m_bExtraFlag) << m_strExtraText;
}

// The pixels by handle index (undo states) or as an image record.
void CBitsCore::LoadPixelsReference(CArchive& ar, bool bByHandle)
{
    if (bByHandle)
    {
        const int32_t nIndex = ReadInt(ar);
        CBitsObj* p = BitsObjHandle::Get(nIndex);
        m_pixels = p ? BitsObjHandle(p) : BitsObjHandle(new CBitsObj);
        return;
    }
    CBitsObj* p = ar.ReadObjectOf<CBitsObj>();
    m_pixels = p ? BitsObjHandle(p) : BitsObjHandle(new CBitsObj);
}

void CBitsCore::LoadRecent(CArchive& ar, int nSchema)
{
    LoadPixelsReference(ar, ReadBool32(ar));
    // Before 19 the flag was a 32-bit value.
    m_bHasTransparentColor = nSchema < 19 ? ReadBool32(ar) : ReadBool8(ar);
    uint8_t r = 0, g = 0, b = 0, key = 0;
    ar >> r >> g >> b >> key;
    m_clrTransparent = PackKey(r, g, b, key);
    if (nSchema < 14)
    {
        ar >> m_nContrast >> m_nBrightness;
    }
    else
    {
        ar >> m_nBrightness >> m_nContrast;
    }
    ar >> m_nMidtone;
    // The midtone scale was three times finer before schema 20.
    if (nSchema < 20)
    {
        m_nMidtone /= 3;
    }
    m_bInvert = ReadBool8(ar);
    if (nSchema < 14)
    {
        // Lightness and saturation came first, then two values nobody reads, then the hue.
        ar >> m_nLightness >> m_nSaturation;
        ReadInt(ar);
        ReadBool8(ar);
        ar >> m_nHue;
    }
    else
    {
        ar >> m_nHue >> m_nLightness >> m_nSaturation;
    }
    ar >> m_nColorCount >> m_nBitsPerChannel;
    ar >> m_nCropLeft >> m_nCropTop >> m_nCropRight >> m_nCropBottom >> m_nResolution >> m_nEffect >>
        m_nEffectBlend;
    m_bSmoothing = ReadBool8(ar);
    m_bTiled = nSchema >= 18 && ReadBool8(ar);
    ar >> m_nQuality;
    m_bIgnoreOverrides = ReadBool32(ar);
    if (nSchema >= 13)
    {
        m_bEightBitIfSmaller = ReadBool8(ar);
        m_bSixteenBitIfSmaller = ReadBool8(ar);
        ar >> m_nExportFormat;
    }
    else
    {
        m_bEightBitIfSmaller = m_bSixteenBitIfSmaller = false;
        m_nExportFormat = 0;
    }
    m_bExtraFlag = ReadBool8(ar);
    ar >> m_strExtraText;
    DropExportData();
    if (nSchema == 15 || nSchema == 16)
    {
        LoadExportDataOfRecord(ar, nSchema);
    }
}

// Schemas 15 and 16 kept the encoded export data in the file.
void CBitsCore::LoadExportDataOfRecord(CArchive& ar, int nSchema)
{
    if (ReadBool8(ar))
    {
        const int32_t nSize = ReadInt(ar);
        std::vector<uint8_t> aPacked, aRaw;
        ReadByteArray(ar, aPacked);
        if (nSize < 0 || !InflateTo(aPacked.data(), aPacked.size(), size_t(nSize), aRaw))
        {
            throw CArchiveException(CArchiveException::badIndex, QStringLiteral("Could not uncompress data"));
        }
    }
    else
    {
        std::vector<uint8_t> aRaw;
        ReadByteArray(ar, aRaw);
    }
    const int32_t nColors = ReadInt(ar);
    if (nColors < 0 || uint64_t(nColors) > ar.GetRemaining() / 4)
    {
        throw CArchiveException(CArchiveException::badIndex, QStringLiteral("colour count %1").arg(nColors));
    }
    std::vector<uint32_t> aTable(static_cast<size_t>(nColors));
    for (uint32_t& c : aTable)
    {
        ar >> c;
    }
    std::vector<uint8_t> aEncoded, aAlpha;
    ReadByteArray(ar, aEncoded);
    ReadByteArray(ar, aAlpha);
    SBitsExportData d;
    d.nFormat = ReadInt(ar);
    d.bHasAlpha = ReadBool8(ar);
    if (nSchema == 16)
    {
        ar >> d.nWidth >> d.nHeight;
    }
    else
    {
        int w = 0, h = 0;
        GetProcessedPixels(&w, &h);
        d.nWidth = w;
        d.nHeight = h;
    }
    d.aColorTable = std::move(aTable);
    d.pEncoded = std::make_shared<const std::vector<uint8_t>>(std::move(aEncoded));
    if (!aAlpha.empty())
    {
        d.pAlpha = std::make_shared<const std::vector<uint8_t>>(std::move(aAlpha));
    }
    // Only forms this program writes are taken; anything else is encoded again when needed.
    const bool bKnown = d.nFormat == BITS_FORMAT_JPEG || d.nFormat == BITS_FORMAT_JPEG_AS_IMPORTED ||
                        d.nFormat == BITS_FORMAT_8BIT || d.nFormat == BITS_FORMAT_16BIT ||
                        d.nFormat == BITS_FORMAT_32BIT;
    if (bKnown && !d.pEncoded->empty() && d.nWidth > 0 && d.nHeight > 0 &&
        (d.nFormat != BITS_FORMAT_8BIT || (!d.aColorTable.empty() && d.aColorTable.size() <= 256)))
    {
        m_export = std::move(d);
    }
}

void CBitsCore::LoadMiddle(CArchive& ar, int nSchema)
{
    LoadPixelsReference(ar, nSchema >= 8 && ReadBool32(ar));
    m_bHasTransparentColor = ReadBool32(ar);
    CRGBA rgba;
    rgba.Serialize(ar);
    m_clrTransparent =
        PackKey(rgba.m_color.m_nRed, rgba.m_color.m_nGreen, rgba.m_color.m_nBlue, rgba.m_color.m_nAlpha);
    m_nExportFormat = m_pixels->GetLegacyFormat();
    if (nSchema >= 6)
    {
        uint8_t nFormat = 0;
        ar >> nFormat;
        if (nFormat != 255)
        {
            m_nExportFormat = nFormat;
        }
    }
    if (nSchema >= 7)
    {
        ar >> m_nContrast >> m_nHue >> m_nSaturation >> m_nBrightness;
        double dResolution = 100;
        ar >> dResolution;
        m_nResolution = int32_t(std::lround(dResolution));
        if (nSchema <= 8)
        {
            ReadInt(ar);
        }
    }
    m_bSmoothing = nSchema >= 10 && ReadBool8(ar);
    m_bTiled = false;
    m_nQuality = 100;
    m_bIgnoreOverrides = false;
    if (nSchema >= 11)
    {
        ar >> m_nQuality;
        m_bIgnoreOverrides = ReadBool32(ar);
    }
    ShareIdenticalPixels(&ar);
    DropExportData();
}

// Schemas 0 to 4 held the SWF bitmap data and its palette in the character itself.
void CBitsCore::LoadOldest(CArchive& ar, int nSchema)
{
    m_bSmoothing = m_bTiled = false;
    std::vector<uint32_t> aTable;
    if (nSchema < 4)
    {
        aTable.resize(ar.ReadCount(4));
        for (uint32_t& c : aTable)
        {
            ar >> c;
        }
    }
    else
    {
        aTable.resize(size_t(std::clamp(ReadInt(ar), 0, 256)));
    }
    std::vector<uint8_t> aData;
    bool bHasData = false;
    if (nSchema >= 2)
    {
        bHasData = !ReadBool32(ar);
        if (bHasData)
        {
            ReadByteArray(ar, aData);
        }
    }
    else if (nSchema == 1)
    {
        ReadByteArray(ar, aData);
        bHasData = true;
        delete ar.ReadObject(nullptr);
    }
    uint8_t nFormat = 0;
    ar >> nFormat;
    m_nExportFormat = nFormat;
    int32_t nWidth = 0, nHeight = 0;
    if (nSchema < 4)
    {
        uint16_t w = 0, h = 0;
        ar >> w >> h;
        nWidth = w;
        nHeight = h;
    }
    else
    {
        ar >> nWidth >> nHeight;
    }
    auto* pImage = new CBitsObj;
    m_pixels = BitsObjHandle(pImage);
    if (bHasData && nSchema >= 2)
    {
        pImage->DecodeSwfBitmapData(aData, nWidth, nHeight, nFormat, int(aTable.size()), {});
    }
    else if (bHasData && nWidth > 0 && nHeight > 0 && IsPlausibleImageSize(nWidth, nHeight, aData.size()))
    {
        const size_t nPixels = size_t(nWidth) * size_t(nHeight);
        if (nFormat == 3 && aData.size() >= SwfRowBytes(nWidth, 1, true) * size_t(nHeight))
        {
            std::vector<uint8_t> aPalette(aTable.size() * 4);
            std::memcpy(aPalette.data(), aTable.data(), aPalette.size());
            pImage->LoadColorMapped(aData.data(), nWidth, nHeight, aPalette.data(), int(aTable.size()), true,
                                    true);
        }
        else if (nFormat == 4 && aData.size() >= SwfRowBytes(nWidth, 2, true) * size_t(nHeight))
        {
            pImage->Load16Bit(aData.data(), nWidth, nHeight, true);
        }
        else if (nFormat == 5 && aData.size() >= nPixels * 4)
        {
            std::vector<uint32_t> aPixels(nPixels);
            std::memcpy(aPixels.data(), aData.data(), nPixels * 4);
            pImage->Load32Bit(aPixels.data(), nWidth, nHeight, true);
        }
    }
    if (nSchema >= 3)
    {
        QString strName;
        ar >> strName;
        pImage->SetName(strName);
    }
    ShareIdenticalPixels(&ar);
    DropExportData();
}

// ---- CBitsJPEG ----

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
    if (nSchema < kSchema)
    {
        LoadOldJpegRecord(ar, nSchema);
    }
}

// Before schema 10 the JPEG data, its alpha plane and the quality lived here.
void CBitsJPEG::LoadOldJpegRecord(CArchive& ar, int nSchema)
{
    CBitsObj& image = *GetPixelsHandle().Get();
    auto applyAlpha = [&image](const std::vector<uint8_t>& aPacked)
    {
        std::vector<uint8_t> aAlpha;
        if (!aPacked.empty() && InflateTo(aPacked.data(), aPacked.size(), image.GetCount(), aAlpha))
        {
            image.SetAlphaFromBytes(aAlpha);
        }
    };
    auto readQuality = [&ar]()
    {
        const int32_t n = ReadInt(ar);
        return n == 101 ? 99 : n;
    };
    std::vector<uint8_t> aPackedAlpha;
    if (nSchema <= 7)
    {
        ReadByteArray(ar, aPackedAlpha);
    }
    if (nSchema >= 7)
    {
        applyAlpha(aPackedAlpha);
        SetQuality(readQuality());
        if (nSchema < 9)
        {
            if (!ReadBool32(ar))
            {
                SetQuality(99);
            }
        }
        else
        {
            SetIgnoreQualityOverrides(ReadBool32(ar));
        }
        DropExportData();
        return;
    }
    SetQuality(readQuality());
    if (nSchema == 2)
    {
        // A tables record that the JPEG data below makes redundant.
        delete ar.ReadObject(nullptr);
    }
    if (nSchema >= 3)
    {
        std::vector<uint8_t> aJpeg;
        ReadByteArray(ar, aJpeg);
        if (aJpeg.empty())
        {
            if (image.HasKeptJpeg())
            {
                image.DecodeJpegInto(image.GetKeptJpeg(), false);
            }
        }
        else
        {
            const int32_t nSize = int32_t(aJpeg.size());
            image.DecodeJpegInto(std::make_shared<const std::vector<uint8_t>>(std::move(aJpeg)), true);
            image.m_nFileSize = nSize;
        }
    }
    applyAlpha(aPackedAlpha);
    if (nSchema >= 5)
    {
        if (ReadBool32(ar))
        {
            SetQuality(100);
        }
        else
        {
            SetExportFormat(BITS_FORMAT_AUTO);
            if (GetQuality() == 100)
            {
                SetQuality(99);
            }
        }
    }
    if (nSchema >= 6)
    {
        if (ReadBool32(ar))
        {
            SetIgnoreQualityOverrides(false);
        }
        else
        {
            SetQuality(100);
            SetIgnoreQualityOverrides(true);
        }
    }
    DropExportData();
}
