#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSwf;
class FlvFileWriter;

// SWF ADPCM: 2- to 5-bit codes per sample, packets of 4096 sample frames that each restart with a raw
// 16-bit sample and a 6-bit step index per channel. The tables are those published with the SWF format;
// the encoder here and the player's decoder share them.
namespace swfadpcm
{
constexpr int kPacketFrames = 4096;
constexpr int kMaxStepIndex = 88;
extern const int32_t kStepTable[kMaxStepIndex + 1];
// Index adjustment by code size (2..5 bits), indexed by the code without its sign bit.
const int8_t* IndexTable(int nBits);

// Bits most significant first into a byte array; the partial last byte is padded with zeros.
class CBitWriter
{
public:
    void WriteBits(int64_t nValue, int nBits, bool /*bSigned*/)
    {
        for (int i = nBits - 1; i >= 0; --i)
        {
            if (m_nBit == 0)
            {
                m_aBytes.push_back(0);
            }
            if ((nValue >> i) & 1)
            {
                m_aBytes.back() |= static_cast<uint8_t>(0x80 >> m_nBit);
            }
            m_nBit = (m_nBit + 1) & 7;
        }
    }
    const std::vector<uint8_t>& GetBytes() const { return m_aBytes; }

private:
    std::vector<uint8_t> m_aBytes;
    int m_nBit = 0; // next bit within the last byte, 0 = a new byte is needed
};

// The coder state of one channel.
struct SChannelState
{
    int32_t nPredictor = 0;
    int32_t nIndex = 0;
};

// Encodes nFrames interleaved 16-bit sample frames with nBits-bit codes into any sink with
// WriteBits(value, bits, signed). Packets restart at every 4096th frame of this call.
template <typename Sink>
void EncodeBits(Sink& sink, const int16_t* pSamples, int nFrames, int nChannels, int nBits,
                bool bWriteHeader);

// Decodes SWF ADPCM data a piece at a time into interleaved 16-bit samples, its 2-bit code size read
// with the first frames. Data that ends early decodes as the silence of zero bits, never beyond its bytes.
class CDecoder
{
public:
    CDecoder() = default;
    CDecoder(const uint8_t* pData, size_t nSize, int nChannels);
    // The next nFrames sample frames into pOut; a null pOut skips them (whole packets by their size).
    void Read(int16_t* pOut, int64_t nFrames);

private:
    void Refill();
    uint32_t GetBits(int n);
    int32_t GetSignedBits(int n);
    void SkipBits(int64_t n);
    void DecodeFrames(int16_t* pOut, int64_t nFrames);

    const uint8_t* m_pByte = nullptr;
    const uint8_t* m_pEnd = nullptr;
    uint32_t m_nBitBuf = 0;
    int m_nBitCount = 0;
    int m_nChannels = 1;
    int m_nBits = 0;        // bits per code; 0 until the first Read takes it from the data
    int64_t m_nCounter = 0; // frames decoded or skipped so far
    SChannelState m_aState[2];
};

// Decodes nFrames sample frames of SWF ADPCM data (its 2-bit code size first) into interleaved 16-bit
// samples. Data that ends early decodes as the silence of zero bits, never beyond its bytes.
std::vector<int16_t> Decode(const uint8_t* pData, size_t nSize, int nChannels, int64_t nFrames);

} // namespace swfadpcm

// Encodes samples as SWF ADPCM into the SWF writer (when not null) and, with an FLV writer, into one
// FLV audio tag at dTime. The 2-bit code-size header is written only when bWriteHeader is set.
void EncodeAdpcm(CSwf* pSwf, int nFrames, int nChannels, const int16_t* pSamples, int nBits,
                 bool bWriteHeader, FlvFileWriter* pFlv, double dTime, int nSoundFormat, int nSampleRate,
                 int nBytesPerSample);
