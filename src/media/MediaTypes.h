#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/Object.h"

// An opaque block of bytes that describes the samples of one stream, as the file it came from gave it.
class CSampleDescriptionObj : public CObject
{
    DECLARE_SERIAL(CSampleDescriptionObj)

public:
    static constexpr uint8_t kSchema = 1;

    CSampleDescriptionObj() = default;
    CSampleDescriptionObj(const CSampleDescriptionObj& other)
        : CObject(other)
        , m_aData(other.m_aData)
    {
    }
    CSampleDescriptionObj& operator=(const CSampleDescriptionObj& other);
    bool operator==(const CSampleDescriptionObj& other) const
    {
        return this == &other || m_aData == other.m_aData;
    }

    void Serialize(CArchive& ar) override;

    std::vector<uint8_t> m_aData;
};

// A stored media type: major type, subtype and format type (16-byte GUIDs), the sample flags and size,
// and the format block.
class CMediaTypeObj : public CObject
{
    DECLARE_SERIAL(CMediaTypeObj)

public:
    static constexpr uint8_t kSchema = 1;
    using Guid = std::array<uint8_t, 16>;

    CMediaTypeObj() = default;
    CMediaTypeObj(const CMediaTypeObj& other) = default;
    CMediaTypeObj& operator=(const CMediaTypeObj& other) = default;
    bool operator==(const CMediaTypeObj& other) const;

    void Serialize(CArchive& ar) override;

    Guid m_majorType{};
    Guid m_subtype{};
    int32_t m_bFixedSizeSamples = 0;
    int32_t m_bTemporalCompression = 0;
    uint32_t m_nSampleSize = 0;
    Guid m_formatType{};
    std::vector<uint8_t> m_aFormat;
};

// A 32-bit length, then that many bytes. Loading checks the length against what the archive holds; a
// stored length of 0 leaves the block as it was when bKeepOnEmptyLoad is set, else empties it.
void SerializeMediaBlock(CArchive& ar, std::vector<uint8_t>& a, bool bKeepOnEmptyLoad = false);

// Object arrays of the movie file: a count, then each element as an object reference (class record and
// object, or null). Loading refuses an element of another class.
template <typename T>
void SerializeObjectArray(CArchive& ar, std::vector<T*>& a);
