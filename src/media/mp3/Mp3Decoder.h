#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/Mp3FrameHeader.h"
#include "media/mp3/Mp3BitStream.h"
#include "media/mp3/Mp3FrameDecoder.h"

// The MP3 decoder behind the flat interface below: an input ring of compressed bytes that locks onto a
// stream of Layer III frames, and the frame decoder. One thread at a time.
class Mp3Decoder
{
public:
    Mp3Decoder();

    void Reset();
    int Fill(const uint8_t* pBytes, int nLength) { return m_input.Write(pBytes, nLength); }
    int GetFreeInput() const { return m_input.GetFreeBytes(); }
    void SetEndOfStream() { m_input.SetEndOfStream(); }

    // Decodes at most one frame as samples on the 16-bit scale (not yet clamped), channels interleaved;
    // *pCount receives the values written. nCapacity counts values.
    uint32_t DecodeFloat(float* pOut, int nCapacity, int* pCount);
    // The same as 16-bit samples: clamped to -32767..32767 and truncated toward zero.
    uint32_t Decode(int16_t* pOut, int nCapacity, int* pCount);

    // The header of the frame decoded last (or about to be).
    const MpegAudioFrameHeader& GetHeader() const { return m_header; }

private:
    // Checks the caller's capacity, then decodes into pFrame (room for a whole frame).
    uint32_t DecodeInto(float* pFrame, int nCapacity, int* pCount);
    uint32_t Sync();
    uint32_t Search();
    uint32_t CheckNextFrame();
    bool IsLocked() const { return m_nState == MP3_OK || m_nState == MP3_W_NEED_FRAME_DATA; }

    static constexpr uint32_t kLockMask = 0xFFFE0C00; // sync, version, layer and sample-rate bits
    Mp3BitStream m_input;
    MpegAudioFrameHeader m_header;
    uint32_t m_nLockedPattern = 0;
    uint32_t m_nState = MP3_W_NEED_SYNC_DATA;
    Mp3FrameDecoder m_frame;
    float m_aFrame[1152 * 2] = {};
};

// Decodes a whole stream held in memory, fed the way the player feeds it: 16-bit samples, channels
// interleaved; the channel count of the last frame goes to pChannels (optional, 0 when none decoded).
std::vector<int16_t> Mp3DecodeAll(const uint8_t* pData, size_t nLength, int* pChannels = nullptr);

// ---- Flat interface: a handle and 32-bit status codes ----

struct Mp3DecHandleData;
typedef Mp3DecHandleData* Mp3DecHandle;

uint32_t Mp3DecOpen(Mp3DecHandle* pHandle, int nOption0, int nOption1, int nOption2, int nOption3);
uint32_t Mp3DecClose(Mp3DecHandle handle);
uint32_t Mp3DecReset(Mp3DecHandle handle);
uint32_t Mp3DecFill(Mp3DecHandle handle, const void* pBytes, int nLength, int* pAccepted);
uint32_t Mp3DecGetFreeInput(Mp3DecHandle handle, int* pFree);
uint32_t Mp3DecSetEndOfStream(Mp3DecHandle handle);
// nOutBytes: the size of pOut in bytes; *pProduced (optional) the bytes written.
uint32_t Mp3DecDecode(Mp3DecHandle handle, int16_t* pOut, int nOutBytes, int* pProduced);
