#include "media/SwfAdpcm.h"

#include <algorithm>
#include <cstdlib>

#include "media/flv/FlvFileWriter.h"
#include "swf/writer/Swf.h"

namespace swfadpcm
{
const int32_t kStepTable[kMaxStepIndex + 1] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace
{
constexpr int8_t kIndex2[] = {-1, 2};
constexpr int8_t kIndex3[] = {-1, -1, 2, 4};
constexpr int8_t kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int8_t kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
} // namespace

const int8_t* IndexTable(int nBits)
{
    switch (nBits)
    {
    case 2:
        return kIndex2;
    case 3:
        return kIndex3;
    case 4:
        return kIndex4;
    default:
        return kIndex5;
    }
}

template <typename Sink>
void EncodeBits(Sink& sink, const int16_t* pSamples, int nFrames, int nChannels, int nBits, bool bWriteHeader)
{
    nBits = std::clamp(nBits, 2, 5);
    nChannels = std::clamp(nChannels, 1, 2);
    const int8_t* pIndexTable = IndexTable(nBits);
    const int32_t nSignMask = 1 << (nBits - 1);
    const int64_t nEntries = static_cast<int64_t>(nFrames) * nChannels;
    SChannelState aState[2];
    if (bWriteHeader)
    {
        sink.WriteBits(nBits - 2, 2, false);
    }
    for (int n = 0; n < nFrames; ++n)
    {
        const int16_t* pFrame = pSamples + static_cast<int64_t>(n) * nChannels;
        if (n % kPacketFrames == 0)
        {
            for (int c = 0; c < nChannels; ++c)
            {
                SChannelState& s = aState[c];
                s.nPredictor = pFrame[c];
                sink.WriteBits(s.nPredictor, 16, true);
                // The step that reaches the next entry of the interleaved input (the other channel's
                // sample in stereo); the last entry of the input stands for itself.
                const int64_t nNext = static_cast<int64_t>(n) * nChannels + c + 1;
                const int32_t nTarget = nNext < nEntries ? pSamples[nNext] : s.nPredictor;
                const int32_t nDiff = std::abs(nTarget - s.nPredictor);
                int nIndex = 0;
                while (nIndex < kMaxStepIndex && kStepTable[nIndex] < nDiff)
                {
                    ++nIndex;
                }
                s.nIndex = std::min(nIndex, 63);
                sink.WriteBits(s.nIndex, 6, false);
            }
            continue;
        }
        for (int c = 0; c < nChannels; ++c)
        {
            SChannelState& s = aState[c];
            const int32_t nStep = kStepTable[s.nIndex];
            int32_t nDiff = pFrame[c] - s.nPredictor;
            const int32_t nSign = nDiff < 0 ? nSignMask : 0;
            int32_t nMagnitude = std::abs(nDiff);
            int32_t nCode = 0;
            int32_t nDelta = nStep >> (nBits - 1);
            int32_t v = nStep;
            for (int k = nBits - 2; k >= 0; --k, v >>= 1)
            {
                if (nMagnitude >= v)
                {
                    nCode |= 1 << k;
                    nDelta += v;
                    if (k > 0)
                    {
                        nMagnitude -= v;
                    }
                }
            }
            s.nPredictor = std::clamp(nSign ? s.nPredictor - nDelta : s.nPredictor + nDelta, -32768, 32767);
            s.nIndex = std::clamp(s.nIndex + pIndexTable[nCode], 0, kMaxStepIndex);
            sink.WriteBits(nCode | nSign, nBits, false);
        }
    }
}

CDecoder::CDecoder(const uint8_t* pData, size_t nSize, int nChannels)
    : m_pByte(pData)
    , m_pEnd(pData ? pData + nSize : nullptr)
    , m_nChannels(std::clamp(nChannels, 1, 2))
{
}

void CDecoder::Refill()
{
    while (m_nBitCount < 25)
    {
        // Past the end of the data the reader sees zero bytes, so damaged lengths decode silence.
        const uint32_t b = m_pByte < m_pEnd ? *m_pByte : 0;
        if (m_pByte < m_pEnd)
        {
            ++m_pByte;
        }
        m_nBitBuf = (m_nBitBuf << 8) | b;
        m_nBitCount += 8;
    }
}

uint32_t CDecoder::GetBits(int n)
{
    if (m_nBitCount < n)
    {
        Refill();
    }
    m_nBitCount -= n;
    return (m_nBitBuf >> m_nBitCount) & ((1u << n) - 1);
}

int32_t CDecoder::GetSignedBits(int n)
{
    const uint32_t v = GetBits(n);
    const uint32_t nSign = 1u << (n - 1);
    return static_cast<int32_t>(v ^ nSign) - static_cast<int32_t>(nSign);
}

void CDecoder::SkipBits(int64_t n)
{
    if (n > 32)
    {
        n -= m_nBitCount;
        m_nBitCount = 0;
        m_nBitBuf = 0;
        const int64_t nBytes = std::min<int64_t>(n / 8, m_pEnd - m_pByte);
        m_pByte += nBytes;
        n -= nBytes * 8;
        // Past the end only zeros remain; reading them is as good as skipping.
        n = std::min<int64_t>(n, 64);
    }
    while (n > 0)
    {
        const int k = static_cast<int>(std::min<int64_t>(n, 16));
        GetBits(k);
        n -= k;
    }
}

void CDecoder::DecodeFrames(int16_t* pOut, int64_t nFrames)
{
    const int8_t* pIndexTable = IndexTable(m_nBits);
    const uint32_t nSignBit = 1u << (m_nBits - 1);
    for (int64_t i = 0; i < nFrames; ++i, ++m_nCounter)
    {
        for (int c = 0; c < m_nChannels; ++c)
        {
            SChannelState& s = m_aState[c];
            if (m_nCounter % kPacketFrames == 0)
            {
                s.nPredictor = GetSignedBits(16);
                s.nIndex = static_cast<int32_t>(GetBits(6));
            }
            else
            {
                const uint32_t nCode = GetBits(m_nBits);
                int32_t nStep = kStepTable[s.nIndex];
                int32_t nDelta = 0;
                for (uint32_t k = nSignBit >> 1; k; k >>= 1, nStep >>= 1)
                {
                    if (nCode & k)
                    {
                        nDelta += nStep;
                    }
                }
                nDelta += nStep;
                s.nPredictor =
                    std::clamp(s.nPredictor + ((nCode & nSignBit) ? -nDelta : nDelta), -32768, 32767);
                s.nIndex = std::clamp(s.nIndex + pIndexTable[nCode & (nSignBit - 1)], 0, kMaxStepIndex);
            }
            *pOut++ = static_cast<int16_t>(s.nPredictor);
        }
    }
}

void CDecoder::Read(int16_t* pOut, int64_t nFrames)
{
    if (nFrames <= 0)
    {
        return;
    }
    if (m_nBits == 0)
    {
        m_nBits = static_cast<int>(GetBits(2)) + 2;
    }
    if (pOut)
    {
        DecodeFrames(pOut, nFrames);
        return;
    }
    // Skipping: whole packets go by their size in bits instead of being decoded.
    const int64_t nInPacket = m_nCounter % kPacketFrames;
    if (nInPacket != 0 && nInPacket + nFrames >= kPacketFrames)
    {
        const int64_t nRest = kPacketFrames - nInPacket;
        SkipBits(nRest * m_nBits * m_nChannels);
        m_nCounter += nRest;
        nFrames -= nRest;
    }
    const int64_t nPackets = nFrames / kPacketFrames;
    if (nPackets > 0)
    {
        SkipBits(nPackets * (int64_t(m_nBits) * (kPacketFrames - 1) + 22) * m_nChannels);
        m_nCounter += nPackets * kPacketFrames;
        nFrames -= nPackets * kPacketFrames;
    }
    int16_t aScratch[1024];
    const int64_t nChunk = 1024 / m_nChannels;
    while (nFrames > 0)
    {
        const int64_t n = std::min(nFrames, nChunk);
        DecodeFrames(aScratch, n);
        nFrames -= n;
    }
}

std::vector<int16_t> Decode(const uint8_t* pData, size_t nSize, int nChannels, int64_t nFrames)
{
    std::vector<int16_t> aOut;
    if (nFrames <= 0 || nChannels < 1 || nChannels > 2)
    {
        return aOut;
    }
    aOut.resize(static_cast<size_t>(nFrames) * static_cast<size_t>(nChannels));
    CDecoder decoder(pData, nSize, nChannels);
    decoder.Read(aOut.data(), nFrames);
    return aOut;
}

template void EncodeBits<CBitWriter>(CBitWriter&, const int16_t*, int, int, int, bool);
template void EncodeBits<CSwf>(CSwf&, const int16_t*, int, int, int, bool);
} // namespace swfadpcm

void EncodeAdpcm(CSwf* pSwf, int nFrames, int nChannels, const int16_t* pSamples, int nBits,
                 bool bWriteHeader, FlvFileWriter* pFlv, double dTime, int nSoundFormat, int nSampleRate,
                 int nBytesPerSample)
{
    if (pSwf)
    {
        swfadpcm::EncodeBits(*pSwf, pSamples, nFrames, nChannels, nBits, bWriteHeader);
    }
    if (pFlv)
    {
        swfadpcm::CBitWriter bits;
        swfadpcm::EncodeBits(bits, pSamples, nFrames, nChannels, nBits, bWriteHeader);
        pFlv->WriteAudioTag(dTime, nSoundFormat, nSampleRate, nBytesPerSample, nChannels,
                            bits.GetBytes().data(), bits.GetBytes().size());
    }
}
