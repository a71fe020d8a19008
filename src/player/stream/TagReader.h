#pragma once

#include <cstdint>
#include <string>

#include "player/core/FixedMath.h"
#include "player/raster/ColorTransform.h"

// The SOUNDINFO record of StartSound, DefineButtonSound and the stream-sound tags, as a sound channel
// keeps it. At most eight envelope points are kept; longer envelopes are read and cut.
struct SSoundInfo
{
    static constexpr int kMaxEnvelope = 8;
    struct EnvelopePoint
    {
        uint32_t nPos44 = 0; // position in 44 kHz samples
        uint16_t nLeft = 0;
        uint16_t nRight = 0;
    };

    uint8_t nFlags = 0; // SyncNoMultiple bit 0, SyncStop bit 1 (the record's flags >> 4)
    uint32_t nInPoint = 0;
    uint32_t nOutPoint = 0;
    uint16_t nLoops = 0;
    int nEnvelopeCount = 0;
    EnvelopePoint aEnvelope[kMaxEnvelope];
};

// The byte and bit reader over SWF bytes held in memory. A plain structure, copied freely. Reads stop at
// the end offset: a read at or beyond it returns 0 and does not move, so damaged data never makes the
// player read outside its buffer. The buffer must hold at least `end` bytes.
struct STagReader
{
    static constexpr int32_t kUnlimited = 0x20000000;

    const uint8_t* m_pBuffer = nullptr;
    int32_t m_nPos = 0;
    int32_t m_nEnd = 0;
    uint32_t m_nBitBuf = 0;
    int32_t m_nBitCount = 0;
    int32_t m_nTagStart = 0;
    int32_t m_nTagEnd = kUnlimited;
    uint16_t m_nTagCode = 0;

    void InitByteStream(const uint8_t* pBuffer, int32_t nPos, int32_t nLimit);
    int32_t Remaining() const { return m_nPos < m_nEnd ? m_nEnd - m_nPos : 0; }

    uint8_t ReadU8();
    uint16_t ReadU16(); // SWF little-endian
    uint32_t ReadU32();
    // The zero-terminated text at the position; its length (before the terminator or the end) goes to
    // pLength. The position moves past the terminator, or stops at the end.
    const char* ReadString(int32_t* pLength = nullptr);
    std::string ReadStringCopy();

    // Reads a tag header whose body lies completely before nAvailable. Returns the code, or -1 with the
    // position back at the tag start when the header or the body has not (all) arrived.
    int GetTag(int32_t nAvailable);

    void InitBits()
    {
        m_nBitBuf = 0;
        m_nBitCount = 0;
    }
    uint32_t GetBits(int n); // most significant bit first, n = 0..32
    int32_t GetSBits(int n); // sign-extended from bit n - 1

    // Colour records: ReadRGBA8 gives a colour packed red in the low byte (r, g, b, a); alpha is 255
    // without the flag.
    uint32_t ReadRGBA8(bool bWithAlpha);

    SRect ReadRect();
    SMatrix ReadMatrix(); // twips
    SColorTransform ReadColorTransform(bool bWithAlpha);
    void ReadSoundInfo(SSoundInfo* pInfo); // null skips the record
};

// Copies bytes out of a buffer held in memory, to feed decoders.
struct SBufferReader
{
    const uint8_t* m_pData = nullptr;
    int64_t m_nSize = 0;
    int64_t m_nRead = 0;

    int64_t Read(void* pDest, int64_t nCount);
};
