#pragma once

#include <cstdint>
#include <memory>

// A ring of bytes read bit by bit, most significant bit first: the input of the MP3 decoder. Reads past
// the written bits give zeros and leave the counters consistent; callers check bitsAvailable first.
class Mp3BitStream
{
public:
    // The capacity is the smallest power of two not below nBytes, at most 65,536.
    explicit Mp3BitStream(int nBytes);

    void Reset();
    // Copies as many bytes as fit and returns their count.
    int Write(const uint8_t* pBytes, int nLength);
    int GetFreeBytes() const { return m_nCapacity - (m_nBitsAvailable + 7) / 8; }

    // Up to nLength whole bytes (as many as are there) into pDest; answers the count.
    int ReadBytes(uint8_t* pDest, int nLength);
    // 1 to 32 bits.
    uint32_t GetBits(int nBits);
    uint32_t PeekBits(int nBits) const;
    void Skip(int64_t nBits);
    void Rewind(int64_t nBits);
    void Mark() { m_nBitsConsumed = 0; }
    void RewindToMark() { Rewind(m_nBitsConsumed); }

    int64_t BitsAvailable() const { return m_nBitsAvailable; }
    int64_t BitsConsumed() const { return m_nBitsConsumed; }
    bool IsEndOfStream() const { return m_bEndOfStream; }
    void SetEndOfStream() { m_bEndOfStream = true; }

private:
    int m_nCapacity = 0; // bytes
    int64_t m_nCapacityBits = 0;
    int64_t m_nBitsAvailable = 0;
    int m_nWritePos = 0;
    int64_t m_nBitsConsumed = 0;
    int64_t m_nReadBitPos = 0;
    bool m_bEndOfStream = false;
    std::unique_ptr<uint8_t[]> m_pBuffer;
};
