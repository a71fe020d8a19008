#pragma once

#include <cstdint>
#include <cstdio>

#include <QString>

// Writes FLV files: the header, tag framing with sizes patched when a tag ends, AMF0 numbers and
// booleans, and audio tags. All multi-byte integers of the format are big-endian; times are seconds
// here and whole milliseconds in the file.
class FlvFileWriter
{
public:
    // Audio tag sound formats (the high nibble of the flags byte).
    enum : int
    {
        AUDIO_PCM = 0,
        AUDIO_ADPCM = 1,
        AUDIO_MP3 = 2,
    };
    enum : uint8_t
    {
        TAG_AUDIO = 8,
        TAG_VIDEO = 9,
        TAG_SCRIPT = 18,
    };

    FlvFileWriter() = default;
    ~FlvFileWriter();
    FlvFileWriter(const FlvFileWriter&) = delete;
    FlvFileWriter& operator=(const FlvFileWriter&) = delete;

    // Zeroes every counter and opens the file for writing; false when it cannot be created.
    bool Open(const QString& strPath);
    // Flushes and closes; false when a write failed since Open (a full disk, a removed medium).
    bool Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    // "FLV", version 1, the audio (4) and video (1) flags, header size 9, then PreviousTagSize0.
    void WriteHeader(bool bHasVideo, bool bHasAudio);

    void WriteBytes(const void* pData, size_t n);
    void WriteUIntBE(uint64_t nValue, int nBytes);
    void WriteDoubleBE(double x);
    void WriteBoolByte(bool b) { WriteUIntBE(b ? 1 : 0, 1); }
    // AMF0 values: the type marker, then the value. *pPos (when given) receives the offset right after
    // the marker, so the value can be patched later.
    void WriteAmfNumber(double x, int64_t* pPos = nullptr);
    void WriteAmfBoolean(bool b, int64_t* pPos = nullptr);
    // Writes nValue as 3 bytes at nPos and returns to the current end; nothing for position 0.
    void PatchUInt24(int64_t nPos, uint32_t nValue);

    void BeginTag(uint8_t nTagType, double dTimeSeconds);
    // Patches DataSize, writes PreviousTagSize and answers the data size.
    uint32_t EndTag();

    // One audio tag: nFormat AUDIO_PCM, AUDIO_ADPCM or AUDIO_MP3; answers the data size with the flags byte.
    uint32_t WriteAudioTag(double dTimeSeconds, int nFormat, int nSampleRate, int nBytesPerSample,
                           int nChannels, const uint8_t* pData, size_t n);

    // One video tag: the flags byte (0x10 key frame or 0x20 inter frame, with the codec: 2 H.263,
    // 3 Screen Video, 4 VP6 followed by its adjustment byte 0) and the frame; answers the data size.
    uint32_t WriteVideoTag(double dTimeSeconds, bool bKeyFrame, int nCodec, const uint8_t* pData, size_t n);

    static double RoundToMilliseconds(double x);
    // The flags byte of an audio tag.
    static uint8_t AudioFlags(int nFormat, int nSampleRate, int nBytesPerSample, int nChannels);

    double GetAudioDuration() const { return m_dAudioDuration; }
    double GetLastTagTime() const { return m_dLastTagTime; }
    double GetLastKeyFrameTime() const { return m_dLastKeyFrameTime; }
    uint64_t GetVideoDataSize() const { return m_nVideoDataSize; }
    uint64_t GetAudioDataSize() const { return m_nAudioDataSize; }

private:
    int64_t Tell() const;

    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
    int64_t m_nDataSizePos = 0;    // of the current tag's DataSize field
    int64_t m_nDataStartPos = 0;   // of the current tag's first data byte
    double m_dAudioDuration = 0.0; // largest audio tag time written, seconds
    uint64_t m_nAudioDataSize = 0;
    double m_dLastTagTime = 0.0;      // largest video tag time written, seconds
    double m_dLastKeyFrameTime = 0.0; // largest key-frame video tag time
    uint64_t m_nVideoDataSize = 0;
};
