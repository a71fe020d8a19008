#include "images/BitsExport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include <zlib.h>

#include "foundation/Hextree.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "images/ImageCodecs.h"
#include "images/ImageProcessing.h"
#include "images/ImageServices.h"
#include "images/StringIds.h"

namespace
{
// Fixed bytes of each tag besides its data: the long tag header (6) and the id (2); a JPEG with alpha
// adds the 32-bit JPEG length, a lossless form the format byte and the 16-bit width and height, and the
// 8-bit form its colour count byte.
size_t TagOverhead(int nFormat, bool bHasAlpha)
{
    switch (nFormat)
    {
    case BITS_FORMAT_JPEG:
    case BITS_FORMAT_JPEG_AS_IMPORTED:
        return bHasAlpha ? 12 : 8;
    case BITS_FORMAT_8BIT:
        return 14;
    default:
        return 13;
    }
}

ByteBuffer Share(std::vector<uint8_t>&& a)
{
    return std::make_shared<const std::vector<uint8_t>>(std::move(a));
}

std::vector<uint8_t> AlphaPlane(const std::vector<uint32_t>& aPixels)
{
    std::vector<uint8_t> aPlane(aPixels.size());
    std::transform(aPixels.begin(), aPixels.end(), aPlane.begin(),
                   [](uint32_t c) { return uint8_t(c >> 24); });
    return aPlane;
}

// Images above this many pixels report in the status pane.
constexpr int64_t kReportedPixels = 65536;

// A step of a candidate encoder in the status pane, naming the image.
void Status(const SBitsEncodeInput& in, unsigned nId)
{
    if (!in.strSourceName.isEmpty())
    {
        ShowImageStatus(FormatResString(nId, {in.strSourceName}));
    }
}

// ---- Candidates ----

bool EncodeJpegCandidate(const SBitsEncodeInput& in, bool bHasAlpha, SBitsExportData& out)
{
    if (bHasAlpha)
    {
        Status(in, IDS_IMAGE_STATUS_EXTRACTING_ALPHA);
    }
    Status(in, IDS_IMAGE_STATUS_JPEG);
    std::vector<uint8_t> aJpeg = EncodeJpeg(in.aPixels.data(), in.nWidth, in.nHeight, in.nQuality, true);
    if (aJpeg.empty())
    {
        return false;
    }
    out.pEncoded = Share(std::move(aJpeg));
    if (bHasAlpha)
    {
        Status(in, IDS_IMAGE_STATUS_ZIP_ALPHA);
        const std::vector<uint8_t> aPlane = AlphaPlane(in.aPixels);
        out.pAlpha = Share(DeflateBest(aPlane.data(), aPlane.size()));
    }
    Status(in, IDS_IMAGE_STATUS_DECOMPRESSING_JPEG);
    return true;
}

// The image is the file's JPEG unchanged when its visible pixels are those decoded from it.
bool IsAsImported(const SBitsEncodeInput& in, const std::vector<uint32_t>& aStraight)
{
    const CPixels* pDisplay = in.pDisplay;
    if (!pDisplay || pDisplay->GetWidth() != in.nWidth || pDisplay->GetHeight() != in.nHeight ||
        !pDisplay->GetData())
    {
        return false;
    }
    const uint32_t* pShown = pDisplay->GetData();
    for (size_t i = 0; i < aStraight.size(); ++i)
    {
        const bool bBothClear = (aStraight[i] >> 24) == 0 && (pShown[i] >> 24) == 0;
        if (!bBothClear && (aStraight[i] & 0x00FFFFFFu) != (pShown[i] & 0x00FFFFFFu))
        {
            return false;
        }
    }
    return true;
}

bool EncodeAsImportedCandidate(const SBitsEncodeInput& in, bool bHasAlpha, SBitsExportData& out)
{
    out.pEncoded = in.pKeptJpeg;
    if (bHasAlpha)
    {
        Status(in, IDS_IMAGE_STATUS_EXTRACTING_ALPHA);
        Status(in, IDS_IMAGE_STATUS_ZIP_ALPHA);
        const std::vector<uint8_t> aPlane = AlphaPlane(in.aPixels);
        out.pAlpha = Share(DeflateBest(aPlane.data(), aPlane.size()));
    }
    Status(in, IDS_IMAGE_STATUS_DECOMPRESSING_JPEG);
    return true;
}

// Every colour when there are at most 256 of them, else a quantised palette.
bool EncodeEightBitCandidate(const SBitsEncodeInput& in, bool bExact, bool bHasAlpha, SBitsExportData& out)
{
    Status(in, IDS_IMAGE_STATUS_TO_8BPP);
    std::vector<uint32_t> aPalette;
    std::vector<uint8_t> aIndices(size_t(in.nHeight) * SwfRowBytes(in.nWidth, 1, true), 0);
    const size_t nRow = SwfRowBytes(in.nWidth, 1, true);
    if (bExact)
    {
        std::unordered_map<uint32_t, uint8_t> mapIndex;
        for (int y = 0; y < in.nHeight; ++y)
        {
            for (int x = 0; x < in.nWidth; ++x)
            {
                const uint32_t c = in.aPixels[size_t(y) * size_t(in.nWidth) + size_t(x)];
                auto [it, bNew] = mapIndex.emplace(c, uint8_t(aPalette.size()));
                if (bNew)
                {
                    if (aPalette.size() == 256)
                    {
                        return false;
                    }
                    aPalette.push_back(c);
                }
                aIndices[size_t(y) * nRow + size_t(x)] = it->second;
            }
        }
    }
    else
    {
        CHextree tree(256, 8);
        for (uint32_t c : in.aPixels)
        {
            tree.AddColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
        }
        tree.BuildPalette(aPalette);
        for (int y = 0; y < in.nHeight; ++y)
        {
            for (int x = 0; x < in.nWidth; ++x)
            {
                const uint32_t c = in.aPixels[size_t(y) * size_t(in.nWidth) + size_t(x)];
                const int k =
                    tree.GetPaletteIndex(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
                aIndices[size_t(y) * nRow + size_t(x)] = uint8_t(std::clamp(k, 0, 255));
            }
        }
        if (aPalette.empty() || aPalette.size() > 256)
        {
            return false;
        }
        if (!bHasAlpha)
        {
            for (uint32_t& c : aPalette)
            {
                c |= 0xFF000000u;
            }
        }
    }
    const size_t nEntry = bHasAlpha ? 4 : 3;
    std::vector<uint8_t> aData(aPalette.size() * nEntry);
    for (size_t i = 0; i < aPalette.size(); ++i)
    {
        uint8_t* e = &aData[i * nEntry];
        e[0] = uint8_t(aPalette[i] >> 16);
        e[1] = uint8_t(aPalette[i] >> 8);
        e[2] = uint8_t(aPalette[i]);
        if (bHasAlpha)
        {
            e[3] = uint8_t(aPalette[i] >> 24);
        }
    }
    aData.insert(aData.end(), aIndices.begin(), aIndices.end());
    Status(in, IDS_IMAGE_STATUS_ZIP_8BPP);
    out.pEncoded = Share(DeflateBest(aData.data(), aData.size()));
    out.aColorTable = std::move(aPalette);
    return !out.pEncoded->empty();
}

bool EncodeSixteenBitCandidate(const SBitsEncodeInput& in, SBitsExportData& out)
{
    Status(in, IDS_IMAGE_STATUS_TO_16BPP);
    const size_t nRow = SwfRowBytes(in.nWidth, 2, true);
    std::vector<uint8_t> aData(nRow * size_t(in.nHeight), 0);
    for (int y = 0; y < in.nHeight; ++y)
    {
        uint8_t* d = aData.data() + size_t(y) * nRow;
        const uint32_t* s = in.aPixels.data() + size_t(y) * size_t(in.nWidth);
        for (int x = 0; x < in.nWidth; ++x)
        {
            const uint32_t v = (s[x] >> 19 & 31) << 10 | (s[x] >> 11 & 31) << 5 | (s[x] >> 3 & 31);
            d[2 * x] = uint8_t(v >> 8);
            d[2 * x + 1] = uint8_t(v);
        }
    }
    Status(in, IDS_IMAGE_STATUS_ZIP_16BPP);
    out.pEncoded = Share(DeflateBest(aData.data(), aData.size()));
    return !out.pEncoded->empty();
}

// The pixels as alpha, red, green, blue bytes, deflated at level 9 as they are converted, a block at a
// time: a converted copy of a large image, and a compressed result copied out of worst-case room,
// each cost more in page faults than the conversion itself.
std::vector<uint8_t> DeflateArgb(const std::vector<uint32_t>& aPixels)
{
    constexpr size_t kBlockPixels = 16384;
    const size_t nBytes = aPixels.size() * 4;
    std::vector<uint8_t> aOut;
    aOut.reserve(compressBound(uLong(nBytes)));
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
    {
        return aOut;
    }
    uint8_t aBlock[kBlockPixels * 4];
    int nResult = Z_OK;
    for (size_t i = 0; i < aPixels.size() || nResult != Z_STREAM_END;)
    {
        const size_t nTake = std::min(kBlockPixels, aPixels.size() - i);
        for (size_t k = 0; k < nTake; ++k)
        {
            const uint32_t c = aPixels[i + k];
            aBlock[4 * k] = uint8_t(c >> 24);
            aBlock[4 * k + 1] = uint8_t(c >> 16);
            aBlock[4 * k + 2] = uint8_t(c >> 8);
            aBlock[4 * k + 3] = uint8_t(c);
        }
        i += nTake;
        const int nFlush = i == aPixels.size() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = aBlock;
        z.avail_in = uInt(nTake * 4);
        do
        {
            // Grows within the reserved room: no reallocation, and only the pages written are touched.
            const size_t nUsed = aOut.size();
            aOut.resize(std::min(aOut.capacity(), nUsed + 65536));
            z.next_out = aOut.data() + nUsed;
            z.avail_out = uInt(aOut.size() - nUsed);
            nResult = deflate(&z, nFlush);
            aOut.resize(aOut.size() - z.avail_out);
        } while (nResult == Z_OK && (z.avail_in != 0 || (nFlush == Z_FINISH && nResult != Z_STREAM_END)));
        if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR)
        {
            aOut.clear();
            break;
        }
        if (nFlush == Z_FINISH)
        {
            break;
        }
    }
    deflateEnd(&z);
    if (nResult != Z_STREAM_END)
    {
        aOut.clear();
    }
    return aOut;
}

bool EncodeThirtyTwoBitCandidate(const SBitsEncodeInput& in, SBitsExportData& out)
{
    Status(in, IDS_IMAGE_STATUS_TO_32BPP);
    Status(in, IDS_IMAGE_STATUS_ZIP_32BPP);
    out.pEncoded = Share(DeflateArgb(in.aPixels));
    return !out.pEncoded->empty();
}

bool HasAtMost256Colours(const std::vector<uint32_t>& aPixels)
{
    std::vector<uint32_t> aSeen;
    aSeen.reserve(257);
    for (uint32_t c : aPixels)
    {
        if (std::find(aSeen.begin(), aSeen.end(), c) == aSeen.end())
        {
            if (aSeen.size() == 256)
            {
                return false;
            }
            aSeen.push_back(c);
        }
    }
    return true;
}

// Opaque and unchanged by 15-bit colour (each channel v x 8 + 7 of its top five bits, or 0).
bool IsExactFifteenBit(const std::vector<uint32_t>& aPixels)
{
    auto exact = [](uint32_t c) { return c == 0 || c == ((c >> 3) * 8 + 7); };
    return std::all_of(aPixels.begin(), aPixels.end(),
                       [&](uint32_t c) {
                           return (c >> 24) == 255 && exact(c >> 16 & 255) && exact(c >> 8 & 255) &&
                                  exact(c & 255);
                       });
}

constexpr int64_t kMaxSixteenBitPixels = 8388608;
constexpr int64_t kMaxThirtyTwoBitPixels = 4194304;

bool EncodeOnce(SBitsEncodeInput& in, const std::vector<uint32_t>& aStraight, bool bHasAlpha, int nRequest,
                SBitsExportData& best)
{
    const int64_t nPixels = int64_t(in.nWidth) * in.nHeight;
    if (nRequest == BITS_FORMAT_16BIT && bHasAlpha)
    {
        nRequest = BITS_FORMAT_32BIT;
    }
    const bool bAuto = nRequest == BITS_FORMAT_AUTO;
    best = SBitsExportData();
    // The form asked for could not be made: the user learns why before the other forms are tried.
    auto tooLarge = [&](int nFormat)
    {
        if (!bAuto)
        {
            GetMessageService()->ShowMessage(
                FormatResString(IDS_IMAGE_TOO_LARGE_FOR_FORMAT,
                                {in.strSourceName, DescribeExportFormat(nFormat, in.nWidth, in.nHeight,
                                                                        bHasAlpha, in.bJpegSource)}),
                MB_OK | MB_ICONWARNING, 0);
        }
    };
    auto consider = [&](int nFormat, auto&& encode)
    {
        SBitsExportData candidate;
        candidate.nFormat = nFormat;
        candidate.nWidth = in.nWidth;
        candidate.nHeight = in.nHeight;
        candidate.bHasAlpha = bHasAlpha;
        if (!encode(candidate))
        {
            if (nFormat == nRequest)
            {
                tooLarge(nFormat);
            }
            return;
        }
        if (!best.IsBuilt() || candidate.GetTagSize() < best.GetTagSize())
        {
            best = std::move(candidate);
        }
    };
    const bool bJpeg =
        nRequest == BITS_FORMAT_JPEG || (bAuto && ((in.bJpegSource && !in.pKeptJpeg) || in.nQuality <= 99));
    if (bJpeg)
    {
        consider(BITS_FORMAT_JPEG, [&](SBitsExportData& d) { return EncodeJpegCandidate(in, bHasAlpha, d); });
    }
    if ((bAuto || nRequest == BITS_FORMAT_JPEG) && in.pKeptJpeg && !in.pKeptJpeg->empty() &&
        IsAsImported(in, aStraight))
    {
        consider(BITS_FORMAT_JPEG_AS_IMPORTED,
                 [&](SBitsExportData& d) { return EncodeAsImportedCandidate(in, bHasAlpha, d); });
    }
    const bool bFewColours = bAuto && !in.b8BitIfSmaller && HasAtMost256Colours(in.aPixels);
    if (nRequest == BITS_FORMAT_8BIT || (bAuto && (in.b8BitIfSmaller || bFewColours)))
    {
        consider(BITS_FORMAT_8BIT,
                 [&](SBitsExportData& d) { return EncodeEightBitCandidate(in, bFewColours, bHasAlpha, d); });
    }
    if (nRequest == BITS_FORMAT_16BIT && nPixels > kMaxSixteenBitPixels)
    {
        tooLarge(BITS_FORMAT_16BIT);
    }
    else if (!bHasAlpha && nPixels <= kMaxSixteenBitPixels &&
             (nRequest == BITS_FORMAT_16BIT ||
              (bAuto && (in.b16BitIfSmaller || IsExactFifteenBit(in.aPixels)))))
    {
        consider(BITS_FORMAT_16BIT, [&](SBitsExportData& d) { return EncodeSixteenBitCandidate(in, d); });
    }
    if (nRequest == BITS_FORMAT_32BIT && nPixels > kMaxThirtyTwoBitPixels)
    {
        tooLarge(BITS_FORMAT_32BIT);
    }
    else if (nPixels <= kMaxThirtyTwoBitPixels && (bAuto || nRequest == BITS_FORMAT_32BIT))
    {
        consider(BITS_FORMAT_32BIT, [&](SBitsExportData& d) { return EncodeThirtyTwoBitCandidate(in, d); });
    }
    return best.IsBuilt();
}
} // namespace

size_t SBitsExportData::GetTagSize() const
{
    return GetEncodedSize() + GetAlphaSize() + TagOverhead(nFormat, bHasAlpha);
}

uint16_t SBitsExportData::GetTagCode() const
{
    if (nFormat == BITS_FORMAT_JPEG || nFormat == BITS_FORMAT_JPEG_AS_IMPORTED)
    {
        return bHasAlpha ? 35 : 21;
    }
    return bHasAlpha ? 36 : 20;
}

bool EncodeBitmapExport(SBitsEncodeInput& in, SBitsExportData& out)
{
    out = SBitsExportData();
    if (in.nWidth <= 0 || in.nHeight <= 0 || in.aPixels.size() != size_t(in.nWidth) * size_t(in.nHeight))
    {
        return false;
    }
    const bool bReport = int64_t(in.nWidth) * in.nHeight > kReportedPixels;
    if (bReport)
    {
        ShowImageStatus(FormatResString(IDS_IMAGE_STATUS_COMPRESSING, {in.strSourceName}));
    }
    const std::vector<uint32_t> aStraight = in.pKeptJpeg ? in.aPixels : std::vector<uint32_t>();
    bool bHasAlpha = false;
    Premultiply(in.aPixels.data(), in.aPixels.size(), &bHasAlpha);
    int nRequest = in.nRequest == BITS_FORMAT_AS_IMPORTED ? BITS_FORMAT_AUTO : in.nRequest;
    bool bOk = EncodeOnce(in, aStraight, bHasAlpha, nRequest, out);
    // Nothing the request allowed could be made (an image too large for the lossless forms): once more
    // with every form that may be smaller.
    if (!bOk && !(in.b8BitIfSmaller && in.b16BitIfSmaller == !bHasAlpha && nRequest == BITS_FORMAT_AUTO))
    {
        in.b8BitIfSmaller = true;
        in.b16BitIfSmaller = !bHasAlpha;
        bOk = EncodeOnce(in, aStraight, bHasAlpha, BITS_FORMAT_AUTO, out);
    }
    if (!bReport && !in.strSourceName.isEmpty())
    {
        // The steps said what they were doing; with no closing report their last text would stay in
        // the status pane long after ("ZIP Compressing 32bpp...").
        ShowImageStatus(QString());
    }
    if (bOk && bReport)
    {
        ShowImageStatus(
            FormatResString(IDS_IMAGE_STATUS_COMPRESSED,
                            {in.strSourceName, DescribeExportFormat(out.nFormat, out.nWidth, out.nHeight,
                                                                    out.bHasAlpha, in.bJpegSource) +
                                                   u' ' + DescribeExportSize(out.GetTagSize())}));
    }
    return bOk;
}

QString DescribeExportFormat(int nFormat, int nWidth, int nHeight, bool bHasAlpha, bool bJpegSource)
{
    const bool bJpeg = nFormat == BITS_FORMAT_JPEG || nFormat == BITS_FORMAT_JPEG_AS_IMPORTED;
    unsigned nType = bJpeg ? IDS_IMAGE_TYPE_JPEG : IDS_IMAGE_TYPE_PNG;
    int nDepth = 32;
    if (bJpeg)
    {
        nDepth = bHasAlpha ? 32 : 24;
        if (bJpegSource)
        {
            nType = nFormat == BITS_FORMAT_JPEG_AS_IMPORTED ? IDS_IMAGE_TYPE_AS_IMPORTED_JPEG
                                                            : IDS_IMAGE_TYPE_RECOMPRESSED_JPEG;
        }
    }
    else if (nFormat == BITS_FORMAT_8BIT)
    {
        nType = IDS_IMAGE_TYPE_GIF;
        nDepth = 8;
    }
    else if (nFormat == BITS_FORMAT_16BIT)
    {
        nDepth = 16;
    }
    return FormatResString(IDS_IMAGE_FORMAT_DESCRIPTION, {QString::number(nWidth), QString::number(nHeight),
                                                          LoadResString(nType), QString::number(nDepth)});
}

QString DescribeExportSize(size_t nBytes)
{
    const long nMegabytes = std::lround(double(nBytes) / (1024.0 * 1024.0));
    const long nKilobytes = std::lround(double(nBytes) / 1024.0);
    QString strSize;
    if (nMegabytes >= 10)
    {
        strSize = FormatResString(IDS_IMAGE_SIZE_MB, {QString::number(nMegabytes)});
    }
    else if (nKilobytes < 10)
    {
        strSize = FormatResString(IDS_IMAGE_SIZE_B, {QString::number(nBytes)});
    }
    else
    {
        strSize = FormatResString(IDS_IMAGE_SIZE_KB, {QString::number(nKilobytes)});
    }
    return FormatResString(IDS_IMAGE_SIZE, {strSize});
}

// ---- Export cache ----

namespace
{
struct SExportCache
{
    std::vector<std::pair<SBitsExportKey, SBitsExportData>> aEntries;
};

// Never destroyed: images that outlive static destruction at program end still remove their entries.
SExportCache& Cache()
{
    static auto* s_pCache = new SExportCache;
    return *s_pCache;
}

// Results for many distinct images would hold their encoded data for the whole run; the oldest go.
constexpr size_t kMaxCacheEntries = 256;
} // namespace

bool SBitsExportKey::Matches(const SBitsExportKey& other) const
{
    if (nChangeCount != other.nChangeCount || nWidth != other.nWidth || nHeight != other.nHeight ||
        nQuality != other.nQuality || aSettings != other.aSettings || !pImage || !other.pImage)
    {
        return false;
    }
    return pImage == other.pImage || pImage->IsSameImage(*other.pImage);
}

bool FindExportCache(const SBitsExportKey& key, SBitsExportData& out)
{
    for (const auto& [k, data] : Cache().aEntries)
    {
        if (k.Matches(key))
        {
            out = data;
            return true;
        }
    }
    return false;
}

void AddExportCache(const SBitsExportKey& key, const SBitsExportData& data)
{
    auto& a = Cache().aEntries;
    if (a.size() >= kMaxCacheEntries)
    {
        a.erase(a.begin());
    }
    a.emplace_back(key, data);
}

void RemoveExportCacheEntries(const CBitsObj* pImage)
{
    SExportCache& c = Cache();
    c.aEntries.erase(std::remove_if(c.aEntries.begin(), c.aEntries.end(),
                                    [pImage](const auto& e) { return e.first.pImage == pImage; }),
                     c.aEntries.end());
}

void ClearExportCache()
{
    Cache().aEntries.clear();
}

size_t GetExportCacheSize()
{
    return Cache().aEntries.size();
}
