// Bitmap characters are decoded the first time a fill needs them: JPEG data through libjpeg (with the
// level's JPEGTables for DefineBits), lossless and alpha data inflated with zlib.
#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "player/raster/Pixel.h"
#include "player/stream/Clip.h"
#include "player/stream/JpegDecoder.h"
#include "swf/model/SwfCodes.h"

namespace
{
// Inflates into [pOut, pOut + nOut); answers the number of bytes produced (less on short data).
int64_t Inflate(z_stream& z, uint8_t* pOut, int64_t nOut)
{
    int64_t nDone = 0;
    while (nDone < nOut)
    {
        uInt nChunk = uInt(std::min<int64_t>(nOut - nDone, 1 << 30));
        z.next_out = pOut + nDone;
        z.avail_out = nChunk;
        int rc = inflate(&z, Z_SYNC_FLUSH);
        nDone += nChunk - z.avail_out;
        if (rc != Z_OK)
        {
            break;
        }
        if (z.avail_out == nChunk && z.avail_in == 0)
        {
            break;
        }
    }
    return nDone;
}

struct SInflater
{
    z_stream z{};
    bool bOk = false;

    SInflater(const uint8_t* pData, int32_t nLength)
    {
        z.next_in = const_cast<Bytef*>(pData);
        z.avail_in = uInt(std::max(nLength, 0));
        bOk = inflateInit(&z) == Z_OK;
    }
    ~SInflater()
    {
        if (bOk)
        {
            inflateEnd(&z);
        }
    }
};

// Premultiplied pixels never have a colour channel above their alpha; damaged data is clamped so that
// blending stays within a channel.
void ClampToAlpha(SBitmap& bm)
{
    for (int32_t y = 0; y < bm.m_nHeight; ++y)
    {
        uint32_t* row = bm.Row32(y);
        for (int32_t x = 0; x < bm.m_nWidth; ++x)
        {
            uint32_t c = row[x], a = AlphaOf(c);
            if (a == 255)
            {
                continue;
            }
            uint32_t r = std::min((c >> 16) & 0xFF, a), g = std::min((c >> 8) & 0xFF, a),
                     b = std::min(c & 0xFF, a);
            row[x] = MakeArgb(a, r, g, b);
        }
    }
}

void DecodeLossless(STagReader& r, bool bAlpha, SBitmap& bm)
{
    uint8_t nFormat = r.ReadU8();
    int32_t w = r.ReadU16(), h = r.ReadU16();
    int nDepth = nFormat == 3 ? BMP_DEPTH_8 : nFormat == 4 ? BMP_DEPTH_555 : nFormat == 5 ? BMP_DEPTH_32 : -1;
    if (nDepth < 0)
    {
        return;
    }
    int nColors = nFormat == 3 ? r.ReadU8() + 1 : 0;
    SInflater in(r.m_pBuffer + r.m_nPos, r.m_nEnd - r.m_nPos);
    if (!in.bOk)
    {
        return;
    }
    uint32_t aTable[257] = {};
    if (nColors)
    {
        uint8_t raw[256 * 4];
        int nEntry = bAlpha ? 4 : 3;
        int64_t nGot = Inflate(in.z, raw, int64_t(nColors) * nEntry);
        aTable[0] = uint32_t(nColors);
        for (int i = 0; i < nColors; ++i)
        {
            if ((i + 1) * nEntry > nGot)
            {
                break;
            }
            const uint8_t* e = raw + i * nEntry;
            uint32_t a = bAlpha ? e[3] : 255;
            aTable[1 + i] = MakeArgb(a, std::min<uint32_t>(e[0], a), std::min<uint32_t>(e[1], a),
                                     std::min<uint32_t>(e[2], a));
        }
    }
    if (!bm.Create(nDepth, w, h, nColors ? aTable : nullptr))
    {
        return;
    }
    int64_t nBytes = int64_t(bm.m_nRowBytes) * h;
    Inflate(in.z, bm.m_pPixels, nBytes);
    BitmapSwapPixelBytes(bm.m_pPixels, nBytes, nDepth);
    if (nDepth == BMP_DEPTH_32)
    {
        if (!bAlpha)
        {
            for (int32_t y = 0; y < h; ++y)
            {
                for (uint32_t* p = bm.Row32(y); p < bm.Row32(y) + w; ++p)
                {
                    *p |= 0xFF000000u;
                }
            }
        }
        else
        {
            ClampToAlpha(bm);
            bm.m_bHasAlpha = true;
        }
    }
}

void DecodeAlphaPlane(STagReader& r, SBitmap& bm)
{
    SInflater in(r.m_pBuffer + r.m_nPos, r.m_nEnd - r.m_nPos);
    if (!in.bOk)
    {
        return;
    }
    uint8_t buf[2048];
    int64_t nTotal = int64_t(bm.m_nWidth) * bm.m_nHeight;
    int64_t nDone = 0;
    while (nDone < nTotal)
    {
        int64_t n = Inflate(in.z, buf, std::min<int64_t>(sizeof buf, nTotal - nDone));
        for (int64_t i = 0; i < n; ++i)
        {
            int64_t k = nDone + i;
            uint32_t& p = bm.Row32(int32_t(k / bm.m_nWidth))[k % bm.m_nWidth];
            uint32_t a = buf[i];
            p = MakeArgb(a, std::min((p >> 16) & 0xFF, a), std::min((p >> 8) & 0xFF, a),
                         std::min(p & 0xFF, a));
        }
        nDone += n;
        if (n == 0)
        {
            break;
        }
    }
    bm.m_bHasAlpha = true;
}
} // namespace

void SClip::DecodeBitmap(SCharacter* pChar)
{
    if (!pChar || pChar->m_bDecodeTried || !pChar->HasData())
    {
        return;
    }
    pChar->m_bDecodeTried = true;
    SBitmap& bm = pChar->m_bitmap;
    bm.Free();
    STagReader r;
    r.InitByteStream(pChar->m_pBuffer, pChar->m_nDataPos, pChar->m_nDataEnd);
    const uint8_t* pBody = pChar->m_pBuffer + pChar->m_nDataPos;
    int32_t nBody = pChar->m_nDataEnd - pChar->m_nDataPos;
    switch (pChar->m_nTagCode)
    {
    case TAG_DEFINE_BITS:
    {
        // Needs the level's tables; without them the character stays empty.
        SClip* pLevel = pChar->m_pClip;
        if (pLevel && pLevel->m_pJpegTables)
        {
            pLevel->m_pJpegTables->Decode(pBody, nBody, &bm);
        }
        break;
    }
    case TAG_DEFINE_BITS_JPEG2:
    {
        CJpegDecoder dec;
        dec.Decode(pBody, nBody, &bm);
        break;
    }
    case TAG_DEFINE_BITS_JPEG3:
    {
        uint32_t nJpeg = r.ReadU32();
        int32_t nJpegLength = int32_t(std::min<int64_t>(nJpeg, r.Remaining()));
        CJpegDecoder dec;
        if (dec.Decode(r.m_pBuffer + r.m_nPos, nJpegLength, &bm))
        {
            r.m_nPos += nJpegLength;
            DecodeAlphaPlane(r, bm);
        }
        break;
    }
    case TAG_DEFINE_BITS_LOSSLESS:
    case TAG_DEFINE_BITS_LOSSLESS2:
        DecodeLossless(r, pChar->m_nTagCode == TAG_DEFINE_BITS_LOSSLESS2, bm);
        break;
    default:
        break;
    }
}
