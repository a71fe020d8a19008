#pragma once

#include <cstdint>

class Mp3BitStream;
class MpegAudioFrameHeader;

// Status codes of the MP3 decoder: the top two bits give the class (00 success, 01 information,
// 10 warning, 11 error); success and information count as succeeding.
enum : uint32_t
{
    MP3_OK = 0x00000000,
    MP3_I_CRC_ERROR = 0x41010001,
    MP3_I_NO_MAIN_DATA = 0x41010002,
    MP3_W_NEED_SYNC_DATA = 0x81010001,
    MP3_W_LOST_SYNC = 0x81010002,
    MP3_W_NEED_FRAME_DATA = 0x81010003,
    MP3_W_END_OF_STREAM = 0x81010004,
    MP3_E_INVALID_ARG = 0xC0000001,
    MP3_E_OUT_OF_MEMORY = 0xC0000002,
    MP3_E_INVALID_HANDLE = 0xC0000003,
    MP3_E_NO_FRAME = 0xC1010002,
    MP3_E_OUTPUT_TOO_SMALL = 0xC1010003,
};

inline bool Mp3Succeeded(uint32_t nStatus)
{
    return (nStatus >> 31) == 0;
}

// Decodes one Layer III frame (ISO/IEC 11172-3, and ISO/IEC 13818-3 for the lower sampling rates) at a
// time into samples on the 16-bit scale, in single precision throughout. Holds the bit reservoir, the
// overlap of the hybrid filter bank and the synthesis history between frames; allocates nothing per frame.
class Mp3FrameDecoder
{
public:
    Mp3FrameDecoder();

    // Empties the reservoir, the overlap store, the synthesis history and the work arrays.
    void Reset();
    // Decodes the frame whose header starts at the input's read position and leaves the input exactly
    // one frame further on. pOut takes samples per frame x channels values, channels interleaved.
    uint32_t DecodeFrame(const MpegAudioFrameHeader& header, Mp3BitStream& input, float* pOut);

    struct SGranule
    {
        int nPart23Length = 0;
        int nBigValues = 0;
        int nGlobalGain = 0;
        int nScalefacCompress = 0;
        int nWindowSwitching = 0;
        int nBlockType = 0;
        int nMixedBlock = 0;
        int aTableSelect[3] = {0, 0, 0};
        int aSubblockGain[3] = {0, 0, 0};
        int nRegion0Count = 0;
        int nRegion1Count = 0;
        int nPreflag = 0;
        int nScalefacScale = 0;
        int nCount1Table = 0;
        int nNonZero = 0; // lines up to the last non-zero one
    };

private:
    // ---- Bits of the main data ----
    uint32_t MainBits(int nBits);
    uint32_t MainPeek32() const;

    // ---- Stages (Mp3FrameDecoder.cpp) ----
    void ReadSideInfo(Mp3BitStream& input);
    bool LoadMainData(Mp3BitStream& input, int nMainDataBytes);
    void ReadScaleFactors(int gr, int ch);
    void ReadScaleFactorsLsf(int ch);
    void DecodeHuffman(int ch, int nPart2Start);
    void Dequantize(int ch);
    void ProcessStereo();
    void IntensityLong(int nSfbStart);
    void IntensityShort(int nFirstSfb);
    void StereoLines(int nStart, int nCount, int nIsPos, int nIllegal);

    // ---- Hybrid filter bank and synthesis (Mp3Synthesis.cpp) ----
    void Reorder(int ch);
    int AliasReduce(int ch);
    void HybridSynthesis(int ch, int nSubbands);
    void PolyphaseSynthesis(int ch, float* pOut, int nStride);

    // Frame parameters
    int m_nChannels = 1;
    int m_nSampleRateIndex = 0; // 0-8: MPEG-1 44.1/48/32, MPEG-2 22.05/24/16, MPEG-2.5 11.025/12/8 kHz
    int m_nMode = 0;
    int m_nModeExtension = 0;
    bool m_bMpeg1 = true;
    const int16_t* m_pLongBounds = nullptr;  // 23 entries
    const int16_t* m_pShortBounds = nullptr; // 14 entries

    // Side information of the frame
    int m_nMainDataBegin = 0;
    int m_aScfsi[2][4] = {};
    SGranule m_aGranule[2][2];
    SGranule* m_pGr[2] = {nullptr, nullptr}; // the granule being decoded, per channel
    int m_nIntensityScale = 0;

    // Reservoir: the bytes kept from earlier frames followed by this frame's main data, then zeros.
    static constexpr int kReservoirBytes = 4096;
    uint8_t m_aMain[kReservoirBytes + 8] = {};
    int m_nMainBytes = 0;
    int m_nMainPos = 0; // bits

    // Scale factors per channel, with the illegal intensity positions (MPEG-2: per band)
    int m_aSfLong[2][22] = {};
    int m_aSfShort[2][13][3] = {};
    int m_aIllegalLong[22] = {};
    int m_aIllegalShort[13] = {};

    // Work arrays
    int m_aHuff[2][576] = {};
    float m_aXr[2][576] = {};
    float m_aReorder[576] = {};
    float m_aOverlap[2][32][18] = {};
    float m_aTime[18][32] = {}; // subband samples of one channel, time slot by subband
    // Synthesis history: the last 16 vectors of 64 in a ring of 1024, stored twice over so that a read of
    // 1024 from any start is contiguous.
    float m_aHistory[2][2048] = {};
    int m_aHistoryPos[2] = {0, 0}; // start of the newest vector, a multiple of 64
};
