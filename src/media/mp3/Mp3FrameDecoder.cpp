#include "media/mp3/Mp3FrameDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/Mp3FrameHeader.h"
#include "media/mp3/Mp3BitStream.h"
#include "media/mp3/Mp3Tables.h"

namespace
{
// ---- Scale-factor bands ----
// Line bounds by sample-rate row (MPEG-1 44.1, 48, 32 kHz; MPEG-2 22.05, 24, 16 kHz; MPEG-2.5 11.025 and
// 12 kHz use the 16 kHz row; 8 kHz has its own).
constexpr int16_t kLongBounds[7][23] = {
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 330, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0,   12,  24,  36,  48,  60,  72,  88,  108, 132, 160, 192,
     232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
};
constexpr int16_t kShortBounds[7][14] = {
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
};
constexpr int kBoundRow[9] = {0, 1, 2, 3, 4, 5, 5, 5, 6};

constexpr int kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
constexpr int kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                              {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};
// Scale factors per partition (MPEG-2): by the scalefac_compress range, then long, short, mixed blocks.
constexpr int kLsfPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// ---- Dequantization tables ----
struct SQuantTables
{
    float aPow43[128]; // |i|^(4/3)
    float aGain[128];  // 32768 * 2^(-k/4): the spectrum comes out on the 16-bit scale
    SQuantTables()
    {
        for (int i = 0; i < 128; ++i)
        {
            aPow43[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
            aGain[i] = static_cast<float>(32768.0 * std::pow(2.0, -i / 4.0));
        }
    }
};
const SQuantTables& QuantTables()
{
    static const SQuantTables tables;
    return tables;
}

inline float Pow43(const SQuantTables& q, int n)
{
    return n < 128 ? q.aPow43[n] : static_cast<float>(std::cbrt(double(n)) * n);
}

uint16_t Crc16(uint16_t nCrc, uint32_t nValue, int nBits)
{
    for (int i = nBits - 1; i >= 0; --i)
    {
        const bool bTop = (nCrc & 0x8000) != 0;
        const bool bBit = ((nValue >> i) & 1) != 0;
        nCrc = static_cast<uint16_t>(nCrc << 1);
        if (bTop != bBit)
        {
            nCrc ^= 0x8005;
        }
    }
    return nCrc;
}
} // namespace

Mp3FrameDecoder::Mp3FrameDecoder()
{
    QuantTables();
    Mp3BigValueTree(1);
}

void Mp3FrameDecoder::Reset()
{
    m_nMainBytes = 0;
    m_nMainPos = 0;
    std::memset(m_aMain, 0, sizeof(m_aMain));
    std::memset(m_aOverlap, 0, sizeof(m_aOverlap));
    std::memset(m_aHistory, 0, sizeof(m_aHistory));
    std::memset(m_aHuff, 0, sizeof(m_aHuff));
    std::memset(m_aXr, 0, sizeof(m_aXr));
    std::memset(m_aSfLong, 0, sizeof(m_aSfLong));
    std::memset(m_aSfShort, 0, sizeof(m_aSfShort));
    m_aHistoryPos[0] = m_aHistoryPos[1] = 0;
}

// ---- Main data bits ----

uint32_t Mp3FrameDecoder::MainPeek32() const
{
    // Past the data the reservoir holds zeros; far past it every read is zero.
    const int nByte = m_nMainPos >> 3;
    if (m_nMainPos < 0 || nByte >= m_nMainBytes)
    {
        return 0;
    }
    const uint8_t* p = m_aMain + nByte;
    const uint64_t nWindow = (uint64_t(p[0]) << 32) | (uint64_t(p[1]) << 24) | (uint64_t(p[2]) << 16) |
                             (uint64_t(p[3]) << 8) | uint64_t(p[4]);
    return static_cast<uint32_t>(nWindow >> (8 - (m_nMainPos & 7)));
}

uint32_t Mp3FrameDecoder::MainBits(int nBits)
{
    if (nBits == 0)
    {
        return 0;
    }
    const uint32_t nValue = MainPeek32() >> (32 - nBits);
    m_nMainPos += nBits;
    return nValue;
}

// ---- Side information ----

void Mp3FrameDecoder::ReadSideInfo(Mp3BitStream& in)
{
    const int nGranules = m_bMpeg1 ? 2 : 1;
    m_nMainDataBegin = static_cast<int>(in.GetBits(m_bMpeg1 ? 9 : 8));
    in.Skip(m_bMpeg1 ? (m_nChannels == 1 ? 5 : 3) : (m_nChannels == 1 ? 1 : 2)); // private bits
    for (int ch = 0; ch < m_nChannels; ++ch)
    {
        for (int b = 0; b < 4; ++b)
        {
            m_aScfsi[ch][b] = m_bMpeg1 ? static_cast<int>(in.GetBits(1)) : 0;
        }
    }
    for (int gr = 0; gr < nGranules; ++gr)
    {
        for (int ch = 0; ch < m_nChannels; ++ch)
        {
            SGranule& g = m_aGranule[gr][ch];
            g = SGranule();
            g.nPart23Length = static_cast<int>(in.GetBits(12));
            g.nBigValues = static_cast<int>(in.GetBits(9));
            g.nGlobalGain = static_cast<int>(in.GetBits(8));
            g.nScalefacCompress = static_cast<int>(in.GetBits(m_bMpeg1 ? 4 : 9));
            g.nWindowSwitching = static_cast<int>(in.GetBits(1));
            if (g.nWindowSwitching)
            {
                g.nBlockType = static_cast<int>(in.GetBits(2));
                g.nMixedBlock = static_cast<int>(in.GetBits(1));
                g.aTableSelect[0] = static_cast<int>(in.GetBits(5));
                g.aTableSelect[1] = static_cast<int>(in.GetBits(5));
                for (int w = 0; w < 3; ++w)
                {
                    g.aSubblockGain[w] = static_cast<int>(in.GetBits(3));
                }
                g.nRegion0Count = (g.nBlockType == 2 && !g.nMixedBlock) ? 8 : 7;
                g.nRegion1Count = 20 - g.nRegion0Count;
            }
            else
            {
                for (int r = 0; r < 3; ++r)
                {
                    g.aTableSelect[r] = static_cast<int>(in.GetBits(5));
                }
                g.nRegion0Count = static_cast<int>(in.GetBits(4));
                g.nRegion1Count = static_cast<int>(in.GetBits(3));
            }
            g.nPreflag = m_bMpeg1 ? static_cast<int>(in.GetBits(1)) : 0;
            g.nScalefacScale = static_cast<int>(in.GetBits(1));
            g.nCount1Table = static_cast<int>(in.GetBits(1));
            // More than 576 lines, or window switching with a normal block, cannot be decoded: such a
            // granule is read as empty rather than past its arrays.
            if (g.nBigValues > 288 || (g.nWindowSwitching && g.nBlockType == 0))
            {
                g.nPart23Length = 0;
                g.nBigValues = 0;
                g.nScalefacCompress = 0;
            }
        }
    }
}

bool Mp3FrameDecoder::LoadMainData(Mp3BitStream& in, int nMainDataBytes)
{
    // Keep the newest 511 bytes (the farthest main_data_begin reaches back), then append this frame's.
    const bool bEnough = m_nMainBytes >= m_nMainDataBegin;
    const int nKeep = std::min(m_nMainBytes, 511);
    std::memmove(m_aMain, m_aMain + m_nMainBytes - nKeep, nKeep);
    m_nMainBytes = nKeep;
    const int nCopy = std::max(0, std::min<int>(nMainDataBytes, kReservoirBytes - m_nMainBytes));
    const int nPresent = in.ReadBytes(m_aMain + m_nMainBytes, nCopy);
    m_nMainBytes += nPresent;
    // Reads of up to five bytes start inside the data: zeros behind it stand for what is not there.
    std::memset(m_aMain + m_nMainBytes, 0, 8);
    m_nMainPos = (nKeep - m_nMainDataBegin) * 8;
    return bEnough && nPresent == nMainDataBytes;
}

// ---- Scale factors ----

void Mp3FrameDecoder::ReadScaleFactors(int gr, int ch)
{
    const SGranule& g = *m_pGr[ch];
    const int nSlen1 = kSlen[0][g.nScalefacCompress & 15];
    const int nSlen2 = kSlen[1][g.nScalefacCompress & 15];
    int* pLong = m_aSfLong[ch];
    int(*pShort)[3] = m_aSfShort[ch];
    if (g.nWindowSwitching && g.nBlockType == 2)
    {
        int nSfb = 0;
        if (g.nMixedBlock)
        {
            for (int sfb = 0; sfb < 8; ++sfb)
            {
                pLong[sfb] = static_cast<int>(MainBits(nSlen1));
            }
            nSfb = 3;
        }
        for (; nSfb < 12; ++nSfb)
        {
            for (int w = 0; w < 3; ++w)
            {
                pShort[nSfb][w] = static_cast<int>(MainBits(nSfb < 6 ? nSlen1 : nSlen2));
            }
        }
        for (int w = 0; w < 3; ++w)
        {
            pShort[12][w] = 0;
        }
        return;
    }
    // Bands 0-5, 6-10, 11-15 and 16-20; the second granule may reuse the first's per group.
    static constexpr int kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int grp = 0; grp < 4; ++grp)
    {
        if (gr == 1 && m_aScfsi[ch][grp])
        {
            continue;
        }
        for (int sfb = kGroupStart[grp]; sfb < kGroupStart[grp + 1]; ++sfb)
        {
            pLong[sfb] = static_cast<int>(MainBits(grp < 2 ? nSlen1 : nSlen2));
        }
    }
    pLong[21] = 0;
}

void Mp3FrameDecoder::ReadScaleFactorsLsf(int ch)
{
    SGranule& g = *m_pGr[ch];
    int nSfc = g.nScalefacCompress;
    int aSlen[4] = {0, 0, 0, 0};
    int nRow = 0;
    if ((m_nModeExtension & 1) && ch == 1)
    {
        // The intensity form of the right channel; bit 0 chooses the intensity scale.
        m_nIntensityScale = nSfc & 1;
        const int nIsc = nSfc >> 1;
        if (nIsc < 180)
        {
            aSlen[0] = nIsc / 36, aSlen[1] = (nIsc % 36) / 6, aSlen[2] = (nIsc % 36) % 6;
            nRow = 3;
        }
        else if (nIsc < 244)
        {
            const int n = nIsc - 180;
            aSlen[0] = (n % 64) >> 4, aSlen[1] = (n % 16) >> 2, aSlen[2] = n % 4;
            nRow = 4;
        }
        else
        {
            const int n = nIsc - 244;
            aSlen[0] = n / 3, aSlen[1] = n % 3;
            nRow = 5;
        }
        g.nPreflag = 0;
    }
    else if (nSfc < 400)
    {
        aSlen[0] = (nSfc >> 4) / 5, aSlen[1] = (nSfc >> 4) % 5, aSlen[2] = (nSfc % 16) >> 2,
        aSlen[3] = nSfc % 4;
        g.nPreflag = 0;
    }
    else if (nSfc < 500)
    {
        nSfc -= 400;
        aSlen[0] = (nSfc >> 2) / 5, aSlen[1] = (nSfc >> 2) % 5, aSlen[2] = nSfc % 4;
        nRow = 1;
        g.nPreflag = 0;
    }
    else
    {
        nSfc -= 500;
        aSlen[0] = nSfc / 3, aSlen[1] = nSfc % 3;
        nRow = 2;
        g.nPreflag = 1;
    }
    const bool bShort = g.nWindowSwitching && g.nBlockType == 2;
    const int nKind = bShort ? (g.nMixedBlock ? 2 : 1) : 0;
    // The values in stream order with the illegal intensity position of each.
    int aValue[39] = {};
    int aIllegal[39] = {};
    int n = 0;
    for (int p = 0; p < 4; ++p)
    {
        for (int i = 0; i < kLsfPartitions[nRow][nKind][p] && n < 39; ++i, ++n)
        {
            aValue[n] = static_cast<int>(MainBits(aSlen[p]));
            aIllegal[n] = (1 << aSlen[p]) - 1;
        }
    }
    int k = 0;
    if (!bShort)
    {
        for (int sfb = 0; sfb < 22; ++sfb, ++k)
        {
            m_aSfLong[ch][sfb] = k < n ? aValue[k] : 0;
            if (ch == 1)
            {
                m_aIllegalLong[sfb] = k < n ? aIllegal[k] : m_aIllegalLong[std::max(0, sfb - 1)];
            }
        }
        return;
    }
    int nSfb = 0;
    if (g.nMixedBlock)
    {
        for (; k < 6; ++k)
        {
            m_aSfLong[ch][k] = aValue[k];
            if (ch == 1)
            {
                m_aIllegalLong[k] = aIllegal[k];
            }
        }
        nSfb = 3;
    }
    for (; nSfb < 13; ++nSfb)
    {
        for (int w = 0; w < 3; ++w, ++k)
        {
            m_aSfShort[ch][nSfb][w] = k < n ? aValue[k] : 0;
        }
        if (ch == 1)
        {
            m_aIllegalShort[nSfb] = k - 1 < n ? aIllegal[k - 1] : m_aIllegalShort[std::max(0, nSfb - 1)];
        }
    }
}

// ---- Huffman decoding ----

void Mp3FrameDecoder::DecodeHuffman(int ch, int nPart2Start)
{
    const SGranule& g = *m_pGr[ch];
    int* pOut = m_aHuff[ch];
    const int nEnd = nPart2Start + g.nPart23Length;
    const int nBigEnd = std::min(2 * g.nBigValues, 576);
    int nRegion1 = 576, nRegion2 = 576;
    if (g.nWindowSwitching && g.nBlockType == 2)
    {
        if (!g.nMixedBlock)
        {
            nRegion1 = 3 * m_pShortBounds[(g.nRegion0Count + 1) / 3];
        }
        else if (m_bMpeg1)
        {
            nRegion1 = m_pLongBounds[g.nRegion0Count + 1];
        }
        else
        {
            nRegion1 = m_pLongBounds[6] + 2 * (m_pShortBounds[4] - m_pShortBounds[3]);
        }
    }
    else
    {
        nRegion1 = m_pLongBounds[std::min(g.nRegion0Count + 1, 22)];
        nRegion2 = m_pLongBounds[std::min(g.nRegion0Count + g.nRegion1Count + 2, 22)];
    }
    const int aBound[3] = {std::min(nBigEnd, nRegion1), std::min(nBigEnd, nRegion2), nBigEnd};
    int i = 0;
    for (int r = 0; r < 3; ++r)
    {
        const SMp3HuffTree& tree = Mp3BigValueTree(g.aTableSelect[r]);
        for (; i < aBound[r]; i += 2)
        {
            if (!tree.pNodes)
            {
                pOut[i] = pOut[i + 1] = 0;
                continue;
            }
            const uint32_t nWindow = MainPeek32();
            int nEntry = tree.pFirst[nWindow >> 24];
            for (int nShift = 22; !(nEntry >> 8) && nShift >= 0; nShift -= 2)
            {
                nEntry = tree.pNodes[nEntry * 4 + ((nWindow >> nShift) & 3)]; // a code is at most 19 bits
            }
            const int nLength = nEntry >> 8;
            int x = (nEntry >> 4) & 15, y = nEntry & 15;
            if (!tree.nLinBits || (x < 15 && y < 15))
            {
                // The sign bits follow the code word inside the same window (codes are at most 19 bits).
                uint32_t nRest = nWindow << nLength;
                int nUsed = nLength;
                if (x)
                {
                    x = (nRest & 0x80000000u) ? -x : x;
                    nRest <<= 1;
                    ++nUsed;
                }
                if (y)
                {
                    y = (nRest & 0x80000000u) ? -y : y;
                    ++nUsed;
                }
                m_nMainPos += nUsed;
                pOut[i] = x;
                pOut[i + 1] = y;
                continue;
            }
            m_nMainPos += nLength;
            if (x == 15)
            {
                x += static_cast<int>(MainBits(tree.nLinBits));
            }
            if (x && MainBits(1))
            {
                x = -x;
            }
            if (y == 15)
            {
                y += static_cast<int>(MainBits(tree.nLinBits));
            }
            if (y && MainBits(1))
            {
                y = -y;
            }
            pOut[i] = x;
            pOut[i + 1] = y;
        }
    }
    // Count1 region: quadruples while the granule's bits last; one that ends beyond them is not part of it.
    const SMp3HuffTree& quad = Mp3Count1Tree(g.nCount1Table);
    while (m_nMainPos < nEnd && i <= 572)
    {
        const uint32_t nWindow = MainPeek32();
        int nEntry = quad.pFirst[nWindow >> 24];
        for (int nShift = 22; !(nEntry >> 8) && nShift >= 0; nShift -= 2)
        {
            nEntry = quad.pNodes[nEntry * 4 + ((nWindow >> nShift) & 3)];
        }
        // Code word (at most 6 bits) and up to four sign bits, all inside the window.
        int nUsed = nEntry >> 8;
        int aVal[4];
        for (int b = 0; b < 4; ++b)
        {
            aVal[b] = (nEntry >> (3 - b)) & 1;
            if (aVal[b])
            {
                if ((nWindow << nUsed) & 0x80000000u)
                {
                    aVal[b] = -1;
                }
                ++nUsed;
            }
        }
        m_nMainPos += nUsed;
        if (m_nMainPos > nEnd)
        {
            break;
        }
        for (int b = 0; b < 4; ++b)
        {
            pOut[i + b] = aVal[b];
        }
        i += 4;
    }
    std::fill(pOut + i, pOut + 576, 0);
    m_nMainPos = nEnd;
    int nLast = i;
    while (nLast > 0 && pOut[nLast - 1] == 0)
    {
        --nLast;
    }
    m_pGr[ch]->nNonZero = nLast;
}

// ---- Dequantization ----

void Mp3FrameDecoder::Dequantize(int ch)
{
    const SGranule& g = *m_pGr[ch];
    const SQuantTables& q = QuantTables();
    const int* pIn = m_aHuff[ch];
    float* pXr = m_aXr[ch];
    const int nMultiplier = 2 * (1 + g.nScalefacScale); // quarter steps per scale-factor unit
    const int nBase = 210 - g.nGlobalGain;
    const int nNonZero = g.nNonZero;
    auto Band = [&](int nStart, int nCount, int k)
    {
        if (nStart >= nNonZero)
        {
            return;
        }
        const float fGain = (k >= 0 && k < 128) ? q.aGain[k] : 0.0f;
        const int nStop = std::min(nStart + nCount, 576);
        for (int i = nStart; i < nStop; ++i)
        {
            const int v = pIn[i];
            const float f = v == 0 ? 0.0f : Pow43(q, v < 0 ? -v : v) * fGain;
            pXr[i] = v < 0 ? -f : f;
        }
    };
    std::fill(pXr + nNonZero, pXr + 576, 0.0f);
    const bool bShort = g.nWindowSwitching && g.nBlockType == 2;
    int nLongEnd = 22, nShortStart = 13;
    if (bShort)
    {
        nLongEnd = g.nMixedBlock ? (m_bMpeg1 ? 8 : 6) : 0;
        nShortStart = g.nMixedBlock ? 3 : 0;
    }
    for (int sfb = 0; sfb < nLongEnd; ++sfb)
    {
        const int nSf = m_aSfLong[ch][sfb] + g.nPreflag * kPretab[sfb];
        Band(m_pLongBounds[sfb], m_pLongBounds[sfb + 1] - m_pLongBounds[sfb], nBase + nMultiplier * nSf);
    }
    for (int sfb = nShortStart; sfb < 13; ++sfb)
    {
        const int nWidth = m_pShortBounds[sfb + 1] - m_pShortBounds[sfb];
        for (int w = 0; w < 3; ++w)
        {
            const int k = nBase + 8 * g.aSubblockGain[w] + nMultiplier * m_aSfShort[ch][sfb][w];
            Band(3 * m_pShortBounds[sfb] + w * nWidth, nWidth, k);
        }
    }
}

// ---- Stereo ----

void Mp3FrameDecoder::StereoLines(int nStart, int nCount, int nIsPos, int nIllegal)
{
    float* pL = m_aXr[0] + nStart;
    float* pR = m_aXr[1] + nStart;
    if (nIsPos >= 0 && nIsPos != nIllegal)
    {
        float fLeft = 1.0f, fRight = 1.0f;
        if (m_bMpeg1)
        {
            // Ratio tan(is_pos * pi / 12) between the channels; position 6 puts everything left.
            if (nIsPos == 6)
            {
                fRight = 0.0f;
            }
            else
            {
                const double t = std::tan(nIsPos * M_PI / 12.0);
                fLeft = static_cast<float>(t / (1.0 + t));
                fRight = static_cast<float>(1.0 / (1.0 + t));
            }
        }
        else if (nIsPos != 0)
        {
            const double io = m_nIntensityScale ? M_SQRT1_2 : std::pow(2.0, -0.25);
            const float f = static_cast<float>(std::pow(io, (nIsPos + 1) / 2));
            if (nIsPos & 1)
            {
                fLeft = f;
            }
            else
            {
                fRight = f;
            }
        }
        for (int i = 0; i < nCount; ++i)
        {
            const float m = pL[i];
            pL[i] = m * fLeft;
            pR[i] = m * fRight;
        }
        return;
    }
    if (m_nModeExtension & 2)
    {
        const float s = static_cast<float>(M_SQRT1_2);
        for (int i = 0; i < nCount; ++i)
        {
            const float m = pL[i], d = pR[i];
            pL[i] = (m + d) * s;
            pR[i] = (m - d) * s;
        }
    }
}

void Mp3FrameDecoder::IntensityLong(int nSfbStart)
{
    for (int sfb = 0; sfb < 22; ++sfb)
    {
        const int nStart = m_pLongBounds[sfb];
        const int nCount = m_pLongBounds[sfb + 1] - nStart;
        if (sfb < nSfbStart)
        {
            StereoLines(nStart, nCount, -1, 0);
            continue;
        }
        // The last band has no scale factor of its own; it takes the position of the band below.
        const int nBand = sfb == 21 ? 20 : sfb;
        StereoLines(nStart, nCount, m_aSfLong[1][nBand], m_bMpeg1 ? 7 : m_aIllegalLong[nBand]);
    }
}

void Mp3FrameDecoder::IntensityShort(int nFirstSfb)
{
    // Per window: intensity above the right channel's last non-zero band of that window.
    const int* pRight = m_aHuff[1];
    bool bShortNonZero = false;
    for (int w = 0; w < 3; ++w)
    {
        int nIsStart = nFirstSfb;
        for (int sfb = 12; sfb >= nFirstSfb; --sfb)
        {
            const int nWidth = m_pShortBounds[sfb + 1] - m_pShortBounds[sfb];
            const int nStart = 3 * m_pShortBounds[sfb] + w * nWidth;
            if (std::any_of(pRight + nStart, pRight + nStart + nWidth, [](int v) { return v != 0; }))
            {
                nIsStart = sfb + 1;
                bShortNonZero = true;
                break;
            }
        }
        for (int sfb = nFirstSfb; sfb < 13; ++sfb)
        {
            const int nWidth = m_pShortBounds[sfb + 1] - m_pShortBounds[sfb];
            const int nStart = 3 * m_pShortBounds[sfb] + w * nWidth;
            const int nBand = sfb == 12 ? 11 : sfb;
            if (sfb < nIsStart)
            {
                StereoLines(nStart, nWidth, -1, 0);
            }
            else
            {
                StereoLines(nStart, nWidth, m_aSfShort[1][nBand][w], m_bMpeg1 ? 7 : m_aIllegalShort[nBand]);
            }
        }
    }
    if (nFirstSfb == 0)
    {
        return;
    }
    // Mixed blocks: the long part is intensity-coded only when no short window of the right channel is.
    const int nLongBands = m_bMpeg1 ? 8 : 6;
    int nIsStart = nLongBands;
    if (!bShortNonZero)
    {
        nIsStart = 0;
        for (int sfb = nLongBands - 1; sfb >= 0; --sfb)
        {
            if (std::any_of(pRight + m_pLongBounds[sfb], pRight + m_pLongBounds[sfb + 1],
                            [](int v) { return v != 0; }))
            {
                nIsStart = sfb + 1;
                break;
            }
        }
    }
    for (int sfb = 0; sfb < nLongBands; ++sfb)
    {
        const int nStart = m_pLongBounds[sfb];
        const int nCount = m_pLongBounds[sfb + 1] - nStart;
        StereoLines(nStart, nCount, sfb < nIsStart ? -1 : m_aSfLong[1][sfb],
                    m_bMpeg1 ? 7 : m_aIllegalLong[sfb]);
    }
}

void Mp3FrameDecoder::ProcessStereo()
{
    SGranule& gl = *m_pGr[0];
    SGranule& gr = *m_pGr[1];
    const int nNonZero = std::max(gl.nNonZero, gr.nNonZero);
    if (m_nModeExtension & 1)
    {
        if (gr.nWindowSwitching && gr.nBlockType == 2)
        {
            IntensityShort(gr.nMixedBlock ? 3 : 0);
        }
        else
        {
            // The first band wholly above the right channel's last non-zero line.
            int nSfbStart = 0;
            while (nSfbStart < 22 && m_pLongBounds[nSfbStart] < gr.nNonZero)
            {
                ++nSfbStart;
            }
            IntensityLong(nSfbStart);
        }
        int nLast = 576;
        while (nLast > 0 && m_aXr[0][nLast - 1] == 0.0f && m_aXr[1][nLast - 1] == 0.0f)
        {
            --nLast;
        }
        gl.nNonZero = gr.nNonZero = nLast;
        return;
    }
    if (m_nModeExtension & 2)
    {
        StereoLines(0, nNonZero, -1, 0);
    }
    gl.nNonZero = gr.nNonZero = nNonZero;
}

// ---- Frame ----

uint32_t Mp3FrameDecoder::DecodeFrame(const MpegAudioFrameHeader& h, Mp3BitStream& in, float* pOut)
{
    in.Mark(); // the frame's start: the input moves on by exactly frameBits from here
    const uint32_t nHeaderWord = in.GetBits(32);
    m_nChannels = h.channels;
    m_nMode = h.mode;
    m_nModeExtension = h.mode == 1 ? h.modeExtension : 0;
    m_bMpeg1 = h.version == 0;
    m_nSampleRateIndex = h.version * 3 + h.sampleRateIndex;
    m_pLongBounds = kLongBounds[kBoundRow[m_nSampleRateIndex]];
    m_pShortBounds = kShortBounds[kBoundRow[m_nSampleRateIndex]];
    const int nHeaderBits = h.crcProtected ? 48 : 32;
    const uint32_t nCrcStored = h.crcProtected ? in.GetBits(16) : 0;
    const int nSideBytes = m_bMpeg1 ? (m_nChannels == 1 ? 17 : 32) : (m_nChannels == 1 ? 9 : 17);
    const int nGranules = m_bMpeg1 ? 2 : 1;

    bool bCrcFailed = false;
    if (h.crcProtected)
    {
        uint16_t nCrc = Crc16(0xFFFF, nHeaderWord & 0xFFFF, 16);
        for (int i = 0; i < nSideBytes; ++i)
        {
            nCrc = Crc16(nCrc, in.GetBits(8), 8);
        }
        in.Rewind(nSideBytes * 8);
        bCrcFailed = nCrc != nCrcStored;
    }
    bool bMainData = false;
    if (!bCrcFailed)
    {
        ReadSideInfo(in);
        const int nMainDataBytes = (h.frameBits - nHeaderBits) / 8 - nSideBytes;
        bMainData = LoadMainData(in, std::max(0, nMainDataBytes));
    }
    if (bCrcFailed || !bMainData)
    {
        for (auto& aGr : m_aGranule)
        {
            for (auto& g : aGr)
            {
                g = SGranule();
            }
        }
    }

    const int nStride = m_nChannels;
    for (int gr = 0; gr < nGranules; ++gr)
    {
        for (int ch = 0; ch < m_nChannels; ++ch)
        {
            m_pGr[ch] = &m_aGranule[gr][ch];
            if (!bMainData)
            {
                std::fill(m_aHuff[ch], m_aHuff[ch] + 576, 0);
                std::fill(m_aXr[ch], m_aXr[ch] + 576, 0.0f);
                continue;
            }
            const int nPart2Start = m_nMainPos;
            if (m_bMpeg1)
            {
                ReadScaleFactors(gr, ch);
            }
            else
            {
                ReadScaleFactorsLsf(ch);
            }
            DecodeHuffman(ch, nPart2Start);
            Dequantize(ch);
        }
        if (bMainData && m_nChannels == 2 && m_nMode == 1)
        {
            ProcessStereo();
        }
        for (int ch = 0; ch < m_nChannels; ++ch)
        {
            Reorder(ch);
            const int nSubbands = AliasReduce(ch);
            HybridSynthesis(ch, nSubbands);
            PolyphaseSynthesis(ch, pOut + gr * 576 * nStride + ch, nStride);
        }
    }

    in.RewindToMark();
    in.Skip(h.frameBits);
    uint32_t nStatus = bMainData ? MP3_OK : MP3_I_NO_MAIN_DATA;
    if (bCrcFailed)
    {
        m_nMainBytes = 0;
        nStatus = MP3_I_CRC_ERROR;
    }
    return nStatus;
}
