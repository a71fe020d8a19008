#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Object.h"

// A byte array that several owners share until one of them writes: copies share the bytes, a writer
// detaches its own copy first, the last owner frees them. An absent array reads as empty.
class SharedByteArray
{
public:
    size_t GetSize() const { return m_p ? m_p->size() : 0; }
    const uint8_t* GetData() const { return m_p && !m_p->empty() ? m_p->data() : nullptr; }
    // Bytes to write into; detaches a shared array first.
    uint8_t* GetWritableData();
    // Sizes the array to n bytes taken from pSource, or zeros when pSource is null; 0 releases the bytes.
    void Assign(const uint8_t* pSource, size_t n);
    // Drops this owner's bytes without copying them (before a load replaces them).
    void Detach() { m_p.reset(); }
    bool SharesWith(const SharedByteArray& other) const { return m_p && m_p == other.m_p; }
    bool operator==(const SharedByteArray& other) const;

private:
    // A type of our own rather than a bare byte vector: Qt WebEngine exports the shared-pointer block of
    // std::vector<uint8_t>, which then stands in for ours and fails the sanitizer's type check.
    struct SBytes : std::vector<uint8_t>
    {
        using std::vector<uint8_t>::vector;
    };
    std::shared_ptr<SBytes> m_p;
};

// One FLV audio or video tag body (or one captured media sample) with its presentation time and the
// tag's first byte. Whether it is audio or video is told by the list that holds it.
//
// Flags byte: audio tags hold the sound format in bits 7-4 (0 PCM in machine order, 1 ADPCM, 2 MP3,
// 3 PCM little-endian, 15 raw sample), the rate code in bits 3-2 (5512, 11025, 22050, 44100 Hz), bit 1
// 16-bit, bit 0 stereo. Video tags hold the frame type in bits 7-4 (1 key, 2 inter, 3 disposable) and the
// codec in bits 3-0 (2 H.263, 3 Screen Video, 15 raw sample). Raw sample tags carry a 64-byte
// little-endian sample header before the sample bytes; its word at 40-43 is the address the bytes had
// when they were captured, meaningless once stored.
class CFLVTag : public CObject
{
    DECLARE_SERIAL(CFLVTag)

public:
    static constexpr uint8_t kSchema = 1;
    static constexpr size_t kRawHeaderSize = 64;
    static constexpr size_t kRawAddressOffset = 40;

    CFLVTag() = default;
    // n bytes from pSource, or n zero bytes when pSource is null.
    explicit CFLVTag(size_t n, const uint8_t* pSource = nullptr);
    CFLVTag(const CFLVTag& other);
    CFLVTag& operator=(const CFLVTag& other);

    void SetData(const uint8_t* pSource, size_t n) { m_data.Assign(pSource, n); }
    // Rate code, 16-bit and stereo bits for a wave format; a rate outside the four SWF rates takes
    // byFallback as the starting byte. The format nibble is the caller's to set.
    void SetAudioFormat(int nSampleRate, int nChannels, int nBitsPerSample, uint8_t byFallback);
    bool IsRawSample() const { return (m_nFlags & 0x0F) == 0x0F || m_nFlags >= 0xF0; }

    bool operator==(const CFLVTag& other) const;
    bool operator!=(const CFLVTag& other) const { return !(*this == other); }

    void Serialize(CArchive& ar) override;

    SharedByteArray m_data;
    uint8_t m_nFlags = 0;
    double m_dTime = 0.0; // seconds
};

// The rate code of an FLV audio flags byte (bits 3-2) for a rate: 0 up to 5512 Hz, 1 up to 11025 Hz,
// 2 up to 22050 Hz, else 3.
uint8_t FlvRateCode(int nSampleRate);
// The rate in Hz of a rate code (its low two bits): 5512, 11025, 22050 or 44100.
int FlvRateOfCode(int nCode);
