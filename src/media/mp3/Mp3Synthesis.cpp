#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/mp3/Mp3FrameDecoder.h"
#include "media/mp3/Mp3Tables.h"

// The hybrid filter bank (alias reduction, IMDCT with overlap-add) and the polyphase synthesis of
// ISO/IEC 11172-3, in single precision.

// The two loops that take most of the time are built twice, for AVX2 and for any x86-64, and the program
// takes the one the processor runs: eight floats a step instead of four. Each sum is kept in its own lane,
// so both give the same samples. GCC only: clang 14 leaves the clones of these functions unresolved at
// link time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BZ_MP3_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BZ_MP3_VECTOR_CLONES
#endif

namespace
{
struct SSynthTables
{
    float aCos36[18][18]; // [k][j] cos(pi/72 (2j+1)(2k+1)): the 18-point DCT-IV under the 36-point IMDCT
    float aCos12[6][12];  // [k][i] cos(pi/24 (2i+7)(2k+1)): the 12-point IMDCT of a short window
    float aWindow[4][36]; // long windows by block type (type 2 unused)
    float aShortWindow[12];
    float aAliasCs[8], aAliasCa[8];
    float aDct[31]; // 1 / (2 cos(pi (2n+1) / 2N)) for N = 32, 16, 8, 4, 2 at offsets 0, 16, 24, 28, 30
    float aD[512];  // synthesis window

    SSynthTables()
    {
        for (int j = 0; j < 18; ++j)
        {
            for (int k = 0; k < 18; ++k)
            {
                aCos36[k][j] = static_cast<float>(std::cos(M_PI / 72.0 * (2 * j + 1) * (2 * k + 1)));
            }
        }
        for (int i = 0; i < 12; ++i)
        {
            for (int k = 0; k < 6; ++k)
            {
                aCos12[k][i] = static_cast<float>(std::cos(M_PI / 24.0 * (2 * i + 7) * (2 * k + 1)));
            }
        }
        for (int i = 0; i < 36; ++i)
        {
            const double dLong = std::sin(M_PI / 36.0 * (i + 0.5));
            aWindow[0][i] = static_cast<float>(dLong);
            aWindow[1][i] = static_cast<float>(i < 18   ? dLong
                                               : i < 24 ? 1.0
                                               : i < 30 ? std::sin(M_PI / 12.0 * (i - 18 + 0.5))
                                                        : 0.0);
            aWindow[3][i] = static_cast<float>(i < 6    ? 0.0
                                               : i < 12 ? std::sin(M_PI / 12.0 * (i - 6 + 0.5))
                                               : i < 18 ? 1.0
                                                        : dLong);
            aWindow[2][i] = 0.0f;
        }
        for (int i = 0; i < 12; ++i)
        {
            aShortWindow[i] = static_cast<float>(std::sin(M_PI / 12.0 * (i + 0.5)));
        }
        static constexpr double kAliasC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i)
        {
            const double d = std::sqrt(1.0 + kAliasC[i] * kAliasC[i]);
            aAliasCs[i] = static_cast<float>(1.0 / d);
            aAliasCa[i] = static_cast<float>(kAliasC[i] / d);
        }
        int nOffset = 0;
        for (int n = 32; n >= 2; n /= 2)
        {
            for (int i = 0; i < n / 2; ++i)
            {
                aDct[nOffset + i] = static_cast<float>(0.5 / std::cos(M_PI * (2 * i + 1) / (2.0 * n)));
            }
            nOffset += n / 2;
        }
        for (int i = 0; i < 512; ++i)
        {
            aD[i] = Mp3SynthesisWindow(i);
        }
    }
};

const SSynthTables& SynthTables()
{
    static const SSynthTables tables;
    return tables;
}

// Unnormalised DCT-II in place, X[k] = sum x[n] cos(pi (2n+1) k / 2N), by Lee's halving: the sums and the
// scaled differences of mirrored inputs give the even and the odd outputs.
template <int N>
inline void Dct2(float* x, const float* pCoef)
{
    if constexpr (N == 1)
    {
        return;
    }
    else
    {
        constexpr int H = N / 2;
        const float* c = pCoef + (32 - N);
        float a[H], b[H];
        for (int n = 0; n < H; ++n)
        {
            a[n] = x[n] + x[N - 1 - n];
            b[n] = (x[n] - x[N - 1 - n]) * c[n];
        }
        Dct2<H>(a, pCoef);
        Dct2<H>(b, pCoef);
        for (int k = 0; k < H - 1; ++k)
        {
            x[2 * k] = a[k];
            x[2 * k + 1] = b[k] + b[k + 1];
        }
        x[N - 2] = a[H - 1];
        x[N - 1] = b[H - 1];
    }
}

// 36-point IMDCT of 18 lines: the 18-point DCT-IV z, unfolded as y[i] = z[i+9] (i < 9), -z[26-i]
// (9 <= i < 27), -z[i-27] (27 <= i).
inline void Imdct36(const float* pIn, float* pOut, const SSynthTables& t)
{
    // Line by line into all 18 sums, so that the inner loop runs over independent sums.
    float z[18] = {};
    for (int k = 0; k < 18; ++k)
    {
        const float x = pIn[k];
        const float* pCos = t.aCos36[k];
        for (int j = 0; j < 18; ++j)
        {
            z[j] += x * pCos[j];
        }
    }
    for (int i = 0; i < 9; ++i)
    {
        pOut[i] = z[i + 9];
    }
    for (int i = 9; i < 27; ++i)
    {
        pOut[i] = -z[26 - i];
    }
    for (int i = 27; i < 36; ++i)
    {
        pOut[i] = -z[i - 27];
    }
}
} // namespace

// ---- Short blocks: lines by band, window and line become lines by subband, window and line ----

void Mp3FrameDecoder::Reorder(int ch)
{
    const SGranule& g = *m_pGr[ch];
    if (!(g.nWindowSwitching && g.nBlockType == 2) || g.nNonZero == 0)
    {
        return;
    }
    float* pXr = m_aXr[ch];
    const int nFirstSfb = g.nMixedBlock ? 3 : 0;
    const int nFirstLine = 3 * m_pShortBounds[nFirstSfb];
    std::fill(m_aReorder, m_aReorder + 576, 0.0f);
    for (int sfb = nFirstSfb; sfb < 13; ++sfb)
    {
        const int nStart = m_pShortBounds[sfb];
        const int nWidth = m_pShortBounds[sfb + 1] - nStart;
        for (int w = 0; w < 3; ++w)
        {
            const float* pSrc = pXr + 3 * nStart + w * nWidth;
            for (int j = 0; j < nWidth; ++j)
            {
                const int f = nStart + j;
                m_aReorder[(f / 6) * 18 + w * 6 + f % 6] = pSrc[j];
            }
        }
    }
    std::copy(m_aReorder + nFirstLine, m_aReorder + 576, pXr + nFirstLine);
}

// ---- Alias reduction: returns the subbands that hold non-zero lines afterwards ----

int Mp3FrameDecoder::AliasReduce(int ch)
{
    const SGranule& g = *m_pGr[ch];
    float* pXr = m_aXr[ch];
    const SSynthTables& t = SynthTables();
    const bool bShort = g.nWindowSwitching && g.nBlockType == 2;
    int nBoundaries = 0;
    if (!bShort)
    {
        nBoundaries = std::min((g.nNonZero + 17) / 18, 31);
    }
    else if (g.nMixedBlock)
    {
        nBoundaries = m_nSampleRateIndex == 8 ? 3 : 1;
    }
    for (int sb = 1; sb <= nBoundaries; ++sb)
    {
        float* pLow = pXr + 18 * sb - 1;
        float* pHigh = pXr + 18 * sb;
        for (int i = 0; i < 8; ++i)
        {
            const float a = pLow[-i], b = pHigh[i];
            pLow[-i] = a * t.aAliasCs[i] - b * t.aAliasCa[i];
            pHigh[i] = b * t.aAliasCs[i] + a * t.aAliasCa[i];
        }
    }
    int nLast = 576;
    while (nLast > 0 && pXr[nLast - 1] == 0.0f)
    {
        --nLast;
    }
    return (nLast + 17) / 18;
}

// ---- IMDCT, overlap-add and frequency inversion ----

namespace
{
// The bank over one channel's granule: pXr its 576 lines, pOverlapBands its 32 x 18 overlap (read and
// renewed), pTime the 18 x 32 subband samples it writes. The loops for AVX2 and for any x86-64 are kept
// to this file's own functions, so that every caller sees the one plain declaration of the members.
BZ_MP3_VECTOR_CLONES void HybridBank(const float* pXr, float (*pOverlapBands)[18], float (*pTime)[32],
                                     int nSubbands, int nLongSubbands, int nLongType)
{
    const SSynthTables& t = SynthTables();
    for (int sb = 0; sb < 32; ++sb)
    {
        float* pOverlap = pOverlapBands[sb];
        if (sb >= nSubbands)
        {
            // Nothing new in this subband: release what the last granule left and clear it.
            for (int i = 0; i < 18; ++i)
            {
                pTime[i][sb] = pOverlap[i];
            }
            std::fill(pOverlap, pOverlap + 18, 0.0f);
            continue;
        }
        const float* pIn = pXr + sb * 18;
        float aRaw[36];
        if (sb < nLongSubbands)
        {
            Imdct36(pIn, aRaw, t);
            const float* pWin = t.aWindow[nLongType];
            for (int i = 0; i < 36; ++i)
            {
                aRaw[i] *= pWin[i];
            }
        }
        else
        {
            std::fill(aRaw, aRaw + 36, 0.0f);
            for (int w = 0; w < 3; ++w)
            {
                const float* pX = pIn + w * 6;
                float y[12] = {};
                for (int k = 0; k < 6; ++k)
                {
                    for (int i = 0; i < 12; ++i)
                    {
                        y[i] += pX[k] * t.aCos12[k][i];
                    }
                }
                for (int i = 0; i < 12; ++i)
                {
                    aRaw[6 + 6 * w + i] += y[i] * t.aShortWindow[i];
                }
            }
        }
        for (int i = 0; i < 18; ++i)
        {
            pTime[i][sb] = aRaw[i] + pOverlap[i];
            pOverlap[i] = aRaw[i + 18];
        }
    }
    // Frequency inversion: odd samples of odd subbands change sign.
    for (int i = 1; i < 18; i += 2)
    {
        for (int sb = 1; sb < 32; sb += 2)
        {
            pTime[i][sb] = -pTime[i][sb];
        }
    }
}
} // namespace

void Mp3FrameDecoder::HybridSynthesis(int ch, int nSubbands)
{
    const SGranule& g = *m_pGr[ch];
    const bool bShort = g.nWindowSwitching && g.nBlockType == 2;
    const int nLongSubbands = !bShort ? 32 : (g.nMixedBlock ? (m_nSampleRateIndex == 8 ? 4 : 2) : 0);
    HybridBank(m_aXr[ch], m_aOverlap[ch], m_aTime, nSubbands, nLongSubbands, bShort ? 0 : g.nBlockType);
}

// ---- Polyphase synthesis ----

namespace
{
// Eighteen time slots of pTime into pOut (every nStride-th sample) through the channel's 2 x 1024
// history; returns the history's new start.
BZ_MP3_VECTOR_CLONES int PolyphaseBank(const float (*pTime)[32], float* pHistory, int nPos, float* pOut,
                                       int nStride)
{
    const SSynthTables& t = SynthTables();
    for (int ts = 0; ts < 18; ++ts)
    {
        // A[j] = sum S[k] cos(pi j (2k+1) / 64); the 64 entries of V follow from it by symmetry:
        // V[i] = A[16+i] (i <= 16, A[32] = 0), -A[48-i] (17 <= i <= 48), -A[i-48] (i > 48).
        float a[32];
        std::memcpy(a, pTime[ts], sizeof(a));
        Dct2<32>(a, t.aDct);
        nPos = (nPos - 64) & 1023;
        float* pV = pHistory + nPos;
        float* pCopy = pV + 1024;
        for (int i = 0; i < 16; ++i)
        {
            pV[i] = pCopy[i] = a[16 + i];
        }
        pV[16] = pCopy[16] = 0.0f;
        for (int i = 17; i <= 48; ++i)
        {
            pV[i] = pCopy[i] = -a[48 - i];
        }
        for (int i = 49; i < 64; ++i)
        {
            pV[i] = pCopy[i] = -a[i - 48];
        }

        float aSum[32] = {};
        for (int i = 0; i < 8; ++i)
        {
            const float* pD0 = t.aD + 64 * i;
            const float* pD1 = pD0 + 32;
            const float* pV0 = pV + 128 * i;
            const float* pV1 = pV0 + 96;
            for (int j = 0; j < 32; ++j)
            {
                aSum[j] += pD0[j] * pV0[j] + pD1[j] * pV1[j];
            }
        }
        float* pDst = pOut + ts * 32 * nStride;
        for (int j = 0; j < 32; ++j)
        {
            pDst[j * nStride] = aSum[j];
        }
    }
    return nPos;
}
} // namespace

void Mp3FrameDecoder::PolyphaseSynthesis(int ch, float* pOut, int nStride)
{
    m_aHistoryPos[ch] = PolyphaseBank(m_aTime, m_aHistory[ch], m_aHistoryPos[ch], pOut, nStride);
}
