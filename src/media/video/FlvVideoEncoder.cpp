#include "media/video/FlvVideoEncoder.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "media/StringIds.h"
#include "media/video/CpuFeatures.h"
#include "media/video/H263Encoder.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if BZ_VIDEO_AVX2
#include <immintrin.h>
#endif

namespace
{
// The colour conversion's products of each component, 0-255 first mapped to 16-235: one table per
// weight, so that a pixel costs nine look-ups and no multiplication.
struct SConversionTables
{
    int aY[3][256], aCb[3][256], aCr[3][256]; // [0] blue, [1] green, [2] red
    int16_t aStudio[256];
    SConversionTables()
    {
        for (int v = 0; v < 256; ++v)
        {
            const int s = 16 + 219 * v / 255;
            aStudio[v] = int16_t(s);
            aY[0][v] = 7471 * s;
            aY[1][v] = 38470 * s;
            aY[2][v] = 19595 * s + 32768;
            aCb[0][v] = 32768 * s + 8421376;
            aCb[1][v] = -21709 * s;
            aCb[2][v] = -11059 * s;
            aCr[0][v] = -5329 * s;
            aCr[1][v] = -27439 * s;
            aCr[2][v] = 32768 * s + 8421376;
        }
    }
};

#if BZ_VIDEO_AVX2
// The SSE2 conversion sixteen pixels at a time, for 32-bit pictures. The in-lane packs leave the
// pixels in the order 0-3, 8-11 | 4-7, 12-15 until one cross-lane permutation restores them; every
// integer step is the SSE2 one. Returns the pixels converted (a multiple of 16).
BZ_AVX2 inline __m256i PairOf(int a, int b)
{
    return _mm256_set1_epi32(
        int32_t(uint32_t(uint16_t(int16_t(a))) | (uint32_t(uint16_t(int16_t(b))) << 16)));
}

// (p0 k0 + p1 k0' + q0 k1 + q1 k1' + round) >> 16 of each pixel, with p and q interleaved in pairs.
BZ_AVX2 inline __m256i WeightedSum(__m256i p0, __m256i p1, __m256i k0, __m256i q0, __m256i q1, __m256i k1,
                                   __m256i round)
{
    const __m256i lo =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(p0, p1), k0),
                                          _mm256_madd_epi16(_mm256_unpacklo_epi16(q0, q1), k1)),
                         round);
    const __m256i hi =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(p0, p1), k0),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(q0, q1), k1)),
                         round);
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
}

// Sixteen 16-bit values of 0-255 in the permuted order to sixteen bytes in pixel order.
BZ_AVX2 inline void StoreBytes(uint8_t* p, __m256i v)
{
    const __m256i packed = _mm256_packus_epi16(v, v); // 0-3 8-11 0-3 8-11 | 4-7 12-15 4-7 12-15
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(ordered));
}

BZ_AVX2 int ConvertRowAvx2(const uint8_t* p, int w, uint8_t* pY, uint8_t* pCb, uint8_t* pCr)
{
    const __m256i byte = _mm256_set1_epi32(0xFF), k219 = _mm256_set1_epi16(219);
    const __m256i k8081 = _mm256_set1_epi16(int16_t(0x8081)), k16 = _mm256_set1_epi16(16);
    const __m256i kYRG = PairOf(19595, 19235), kYGB = PairOf(19235, 7471);
    const __m256i kCbBG = PairOf(16384, -21709), kCbBR = PairOf(16384, -11059);
    const __m256i kCrRG = PairOf(16384, -27439), kCrRB = PairOf(16384, -5329);
    const __m256i kYRound = _mm256_set1_epi32(32768), kCRound = _mm256_set1_epi32(8421376);
    int x = 0;
    for (; x + 16 <= w; x += 16)
    {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * x));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * x + 32));
        __m256i c[3]; // blue, green, red mapped to 16-235
        for (int k = 0; k < 3; ++k)
        {
            const __m256i v = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 8 * k), byte),
                                                 _mm256_and_si256(_mm256_srli_epi32(hi, 8 * k), byte));
            const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(v, k219), k8081), 7);
            c[k] = _mm256_add_epi16(q, k16);
        }
        const __m256i b = c[0], g = c[1], r = c[2];
        StoreBytes(pY + x, WeightedSum(r, g, kYRG, g, b, kYGB, kYRound));
        StoreBytes(pCb + x, WeightedSum(b, g, kCbBG, b, r, kCbBR, kCRound));
        StoreBytes(pCr + x, WeightedSum(r, g, kCrRG, r, b, kCrRB, kCRound));
    }
    return x;
}

// The rounded means of 2 x 2 squares of two rows of chroma, sixteen samples at a time; returns the
// samples made (a multiple of 16, their squares whole).
BZ_AVX2 int AverageRowsAvx2(const uint8_t* r0, const uint8_t* r1, int w, uint8_t* pOut)
{
    const __m256i mask = _mm256_set1_epi16(0xFF), two = _mm256_set1_epi16(2);
    int x = 0;
    for (; 2 * x + 32 <= w; x += 16)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 2 * x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 2 * x));
        const __m256i sum =
            _mm256_add_epi16(_mm256_add_epi16(_mm256_and_si256(a, mask), _mm256_srli_epi16(a, 8)),
                             _mm256_add_epi16(_mm256_and_si256(b, mask), _mm256_srli_epi16(b, 8)));
        const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(sum, two), 2);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08); // qwords 0, 2
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + x), _mm256_castsi256_si128(packed));
    }
    return x;
}
#endif
} // namespace

FlvVideoEncoder::FlvVideoEncoder(const SFlvVideoSettings& settings)
    : m_settings(settings)
    , m_bAvx2(video::UseAvx2())
{
    if (settings.nBitsPerPixel != 24 || settings.nPlanes != 1 || settings.bCompressed ||
        settings.nWidth < 1 || settings.nWidth > 65535 || settings.nHeight < 1 || settings.nHeight > 65535)
    {
        return;
    }
    if (settings.nCodec != 0)
    {
        // VP6 comes only from an installed VP62 compressor, which this system has none of.
        m_nErrorId = IDS_NO_VP62_ENCODER;
        return;
    }
    try
    {
        const size_t nLuma = size_t(settings.nWidth) * size_t(settings.nHeight);
        const size_t nChroma = size_t((settings.nWidth + 1) / 2) * size_t((settings.nHeight + 1) / 2);
        m_planes.Allocate(nLuma + 2 * nChroma, 0);
        m_pY = m_planes.Data();
        m_pCb = m_pY + nLuma;
        m_pCr = m_pCb + nChroma;
        m_aCbFull.resize(2 * size_t(settings.nWidth));
        m_aCrFull.resize(2 * size_t(settings.nWidth));
        m_aRow.resize(3 * size_t(settings.nWidth));
        m_pH263 =
            std::make_unique<H263Encoder>(settings.nWidth, settings.nHeight, (settings.nFlags & 1) != 0);
    }
    catch (const std::bad_alloc&)
    {
        m_eState = STATE_NO_MEMORY;
        return;
    }
    m_eState = STATE_READY;
}

FlvVideoEncoder::~FlvVideoEncoder() = default;

// Blue, green, red pixels of kBytes bytes (3 or 4) to planar 4:2:0: pTop is the top row, nStep the
// bytes from a row to the one below. Each chroma sample is the rounded mean of a 2 x 2 square, an
// odd last row or column counting its own pixels twice.
template <int kBytes>
void FlvVideoEncoder::ConvertPicture(const uint8_t* pTop, ptrdiff_t nStep)
{
    static const SConversionTables t;
    const int w = m_settings.nWidth, h = m_settings.nHeight, cw = (w + 1) / 2;
    // Luma of row y into the picture, the chroma of each of its pixels into pCb and pCr.
    auto convertRow = [&](int y, uint8_t* pCb, uint8_t* pCr)
    {
        const uint8_t* p = pTop + ptrdiff_t(y) * nStep;
        uint8_t* pY = m_pY + size_t(y) * size_t(w);
        int x = 0;
#ifdef __SSE2__
#if BZ_VIDEO_AVX2
        if (kBytes == 4 && m_bAvx2)
        {
            x = ConvertRowAvx2(p, w, pY, pCb, pCr);
        }
#endif
        // Eight pixels at a time: the mapped components in 16 bits, each product pair one multiply-add
        // into 32 bits (38,470 and 32,768 do not fit a 16-bit factor, so they are split in halves).
        int16_t* pB = m_aRow.data();
        int16_t* pG = pB + w;
        int16_t* pR = pG + w;
        int i = x;
        if constexpr (kBytes == 4)
        {
            // 16 + 219 v / 255, the division exact as (x * 0x8081) >> 23 for x below 2^16.
            const __m128i byte = _mm_set1_epi32(0xFF), k219 = _mm_set1_epi16(219);
            const __m128i k8081 = _mm_set1_epi16(int16_t(0x8081)), k16 = _mm_set1_epi16(16);
            for (; i + 8 <= w; i += 8)
            {
                const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
                const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i + 16));
                auto studio = [&](int nShift)
                {
                    const __m128i v = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, nShift), byte),
                                                      _mm_and_si128(_mm_srli_epi32(hi, nShift), byte));
                    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, k219), k8081), 7);
                    return _mm_add_epi16(q, k16);
                };
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pB + i), studio(0));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pG + i), studio(8));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pR + i), studio(16));
            }
        }
        for (; i < w; ++i)
        {
            pB[i] = t.aStudio[p[kBytes * i]];
            pG[i] = t.aStudio[p[kBytes * i + 1]];
            pR[i] = t.aStudio[p[kBytes * i + 2]];
        }
        auto pair = [](int a, int b) {
            return _mm_set1_epi32(
                int32_t(uint32_t(uint16_t(int16_t(a))) | (uint32_t(uint16_t(int16_t(b))) << 16)));
        };
        const __m128i kYRG = pair(19595, 19235), kYGB = pair(19235, 7471);
        const __m128i kCbBG = pair(16384, -21709), kCbBR = pair(16384, -11059);
        const __m128i kCrRG = pair(16384, -27439), kCrRB = pair(16384, -5329);
        const __m128i kYRound = _mm_set1_epi32(32768), kCRound = _mm_set1_epi32(8421376);
        for (; x + 8 <= w; x += 8)
        {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pB + x));
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pG + x));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pR + x));
            auto sum =
                [](__m128i p0, __m128i p1, __m128i k0, __m128i q0, __m128i q1, __m128i k1, __m128i round)
            {
                const __m128i lo =
                    _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(p0, p1), k0),
                                                _mm_madd_epi16(_mm_unpacklo_epi16(q0, q1), k1)),
                                  round);
                const __m128i hi =
                    _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(p0, p1), k0),
                                                _mm_madd_epi16(_mm_unpackhi_epi16(q0, q1), k1)),
                                  round);
                const __m128i v = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
                return _mm_packus_epi16(v, v);
            };
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pY + x), sum(r, g, kYRG, g, b, kYGB, kYRound));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pCb + x), sum(b, g, kCbBG, b, r, kCbBR, kCRound));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pCr + x), sum(r, g, kCrRG, r, b, kCrRB, kCRound));
        }
        p += kBytes * x;
#endif
        for (; x < w; ++x, p += kBytes)
        {
            const int b = p[0], g = p[1], r = p[2];
            pY[x] = uint8_t((t.aY[0][b] + t.aY[1][g] + t.aY[2][r]) >> 16);
            pCb[x] = uint8_t((t.aCb[0][b] + t.aCb[1][g] + t.aCb[2][r]) >> 16);
            pCr[x] = uint8_t((t.aCr[0][b] + t.aCr[1][g] + t.aCr[2][r]) >> 16);
        }
    };
    // Two rows at a time, so that the chroma of every pixel stays in two rows' buffers.
    uint8_t* aCb[2] = {m_aCbFull.data(), m_aCbFull.data() + w};
    uint8_t* aCr[2] = {m_aCrFull.data(), m_aCrFull.data() + w};
    for (int y = 0; y < (h + 1) / 2; ++y)
    {
        convertRow(2 * y, aCb[0], aCr[0]);
        const bool bPair = 2 * y + 1 < h;
        if (bPair)
        {
            convertRow(2 * y + 1, aCb[1], aCr[1]);
        }
        for (int c = 0; c < 2; ++c)
        {
            const uint8_t* r0 = c == 0 ? aCb[0] : aCr[0];
            const uint8_t* r1 = bPair ? (c == 0 ? aCb[1] : aCr[1]) : r0;
            uint8_t* pOut = (c == 0 ? m_pCb : m_pCr) + size_t(y) * size_t(cw);
            int x = 0;
#ifdef __SSE2__
#if BZ_VIDEO_AVX2
            if (m_bAvx2)
            {
                x = AverageRowsAvx2(r0, r1, w, pOut);
            }
#endif
            // Sixteen pixels of each row to eight samples: even and odd bytes as 16-bit lanes.
            const __m128i mask = _mm_set1_epi16(0xFF), two = _mm_set1_epi16(2);
            for (; 2 * x + 16 <= w; x += 8)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * x));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * x));
                const __m128i sum =
                    _mm_add_epi16(_mm_add_epi16(_mm_and_si128(a, mask), _mm_srli_epi16(a, 8)),
                                  _mm_add_epi16(_mm_and_si128(b, mask), _mm_srli_epi16(b, 8)));
                const __m128i v = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut + x), _mm_packus_epi16(v, v));
            }
#endif
            for (; x < cw; ++x)
            {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
                pOut[x] = uint8_t((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) >> 2);
            }
        }
    }
}

size_t FlvVideoEncoder::EncodeWith(int q, double* pPsnr)
{
    m_pH263->SetQuantizer(q);
    const size_t n = m_pH263->EncodePicture();
    const double dPsnr = m_pH263->ReconstructPicture(pPsnr != nullptr);
    if (pPsnr)
    {
        *pPsnr = dPsnr;
    }
    return n;
}

int FlvVideoEncoder::ChooseQuantizerForBudget(bool bKey, int nOverhead)
{
    m_nBudgetSurplus -= nOverhead;
    int nFrames = 1;
    if (!bKey)
    {
        const int nLeft = m_settings.nTotalFrames - m_nFrameCount;
        const int nInterval = m_settings.nKeyFrameInterval;
        const int nToKey = nInterval - m_nFrameCount % nInterval;
        nFrames = std::max(1, std::min(nLeft, nToKey));
    }
    const int64_t nAllowed = m_nBudgetSurplus / nFrames + m_settings.nFrameBudget;
    if (nAllowed <= 0)
    {
        return 31;
    }
    if (bKey && m_settings.nKeyFrameInterval != 1)
    {
        return std::clamp(m_nGopQuantizerSum / std::max(1, m_nGopFrameCount), 1, 31);
    }
    int nLow = 1, nHigh = 31;
    while (nLow < nHigh)
    {
        const int q = (nLow + nHigh) / 2;
        if (int64_t(EncodeWith(q, nullptr)) <= nAllowed)
        {
            nHigh = q;
        }
        else
        {
            nLow = q + 1;
        }
    }
    return nLow;
}

int FlvVideoEncoder::ChooseQuantizerForQuality()
{
    const double dTarget = m_settings.nQuality * 20 / 100 + 25;
    int nLow = 1, nHigh = 31, nLastProbe = -1;
    if (m_nLastQuantizer > 0)
    {
        double dPsnr = 0;
        EncodeWith(m_nLastQuantizer, &dPsnr);
        nLastProbe = m_nLastQuantizer;
        if (dPsnr >= dTarget - 2 && dPsnr <= dTarget + 2)
        {
            return m_nLastQuantizer;
        }
        if (dPsnr > dTarget + 2)
        {
            nLow = std::min(31, m_nLastQuantizer + 1);
        }
        else
        {
            nHigh = std::max(1, m_nLastQuantizer - 1);
        }
    }
    while (nLow < nHigh)
    {
        const int q = (nLow + nHigh) / 2;
        double dPsnr = 0;
        EncodeWith(q, &dPsnr);
        nLastProbe = q;
        if (dPsnr > dTarget)
        {
            nLow = q + 1;
        }
        else
        {
            nHigh = q;
        }
    }
    if (nLow != nLastProbe)
    {
        EncodeWith(nLow, nullptr);
    }
    return nLow;
}

const uint8_t* FlvVideoEncoder::EncodeFrame(const uint8_t* pPixels, bool& bKey, int nOverhead, size_t& nBytes)
{
    nBytes = 0;
    if (!CanEncode(pPixels))
    {
        return nullptr;
    }
    const ptrdiff_t nPitch = ptrdiff_t((size_t(m_settings.nWidth) * 3 + 3) & ~size_t(3));
    ConvertPicture<3>(pPixels + (m_settings.nHeight - 1) * nPitch, -nPitch);
    return EncodeConverted(bKey, nOverhead, nBytes);
}

const uint8_t* FlvVideoEncoder::EncodeFrame32(const uint8_t* pPixels, bool& bKey, int nOverhead,
                                              size_t& nBytes)
{
    nBytes = 0;
    if (!CanEncode(pPixels))
    {
        return nullptr;
    }
    ConvertPicture<4>(pPixels, ptrdiff_t(m_settings.nWidth) * 4);
    return EncodeConverted(bKey, nOverhead, nBytes);
}

bool FlvVideoEncoder::CanEncode(const uint8_t* pPixels)
{
    if (m_settings.nKeyFrameInterval == 0)
    {
        m_eState = STATE_UNSUPPORTED;
    }
    return m_eState == STATE_READY && pPixels;
}

const uint8_t* FlvVideoEncoder::EncodeConverted(bool& bKey, int nOverhead, size_t& nBytes)
{
    bKey = m_nFrameCount % m_settings.nKeyFrameInterval == 0;
    const int cw = (m_settings.nWidth + 1) / 2;
    m_pH263->AnalyseFrame(m_pY, m_settings.nWidth, m_pCb, m_pCr, cw, bKey);
    int q = 0;
    if (m_settings.nFrameBudget > 0)
    {
        q = ChooseQuantizerForBudget(bKey, nOverhead);
        if (bKey)
        {
            m_nGopQuantizerSum = q, m_nGopFrameCount = 1;
        }
        else
        {
            m_nGopQuantizerSum += q, ++m_nGopFrameCount;
        }
        EncodeWith(q, nullptr);
        m_nBudgetSurplus += m_settings.nFrameBudget - int64_t(m_pH263->GetBitstreamSize());
    }
    else
    {
        q = ChooseQuantizerForQuality();
    }
    m_nLastQuantizer = q;
    m_pH263->NextPicture();
    ++m_nFrameCount;
    nBytes = m_pH263->GetBitstreamSize();
    return m_pH263->GetBitstream();
}
