#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QString>

// Writes FLV files: the header, tag framing with sizes patched when a tag ends, AMF0 values, audio and
// video tags, and the "onMetaData" script tag whose statistics (last times, sizes, data rates) are
// patched in when the file is closed. All multi-byte integers of the format are big-endian; times are
// seconds here and whole milliseconds in the file.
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

    // An open AMF0 ECMA array: its property count and where that count stands in the file.
    struct SAmfArray
    {
        uint32_t nCount = 0;
        int64_t nCountPos = 0;
    };

    // Zeroes every counter and opens the file for writing; false when it cannot be created.
    bool Open(const QString& strPath);
    // Patches the metadata's statistics (when it was written with a duration above 0), then flushes and
    // closes; false when a write failed since Open (a full disk, a removed medium).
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

    // ---- Script data (FlvMetaData.cpp) ----
    // The time the metadata gives as its creation: seconds since 1970. The current time unless the
    // environment names one in SOURCE_DATE_EPOCH (so that builds of sample files repeat) or a caller
    // sets it.
    void SetCreationTime(int64_t nSeconds) { m_nCreationTime = nSeconds; }
    // A script-data tag at time 0: the name as an AMF0 string, then the open top-level ECMA array.
    void BeginScriptTag(const char* pszName);
    // The "onMetaData" tag up to "audiodatarate": "metadatacreator", "metadatadate", "creationdate",
    // "duration", "width", "height", "framerate", "videocodecid", "audiocodecid", "canSeekToEnd", then
    // the eight statistics as 0, which Close patches. The caller adds "svTitle" and the cue points, then
    // ends the tag.
    void WriteMetaData(double dFrameRate, double dDuration, int nWidth, int nHeight, int nVideoCodec,
                       int nAudioCodec, bool bCanSeekToEnd);
    // Properties of the innermost open array (the top-level one, or the cue-point arrays).
    void AddStringProperty(const char* pszKey, const QByteArray& value);
    void AddNumberProperty(const char* pszKey, double x, int64_t* pPos = nullptr);
    void AddBooleanProperty(const char* pszKey, bool b);
    // An AMF0 date: milliseconds since 1970, then a time-zone offset of 0.
    void AddDateProperty(const char* pszKey, double dMilliseconds);
    // Opens a nested ECMA array as the property's value.
    void AddArrayProperty(const char* pszKey);
    // Closes the innermost open array: the end marker, then its count patched in.
    void EndArray();
    // "cuePoints": an array of cue points, each keyed by its index, each an array of "name", "time"
    // (seconds to whole milliseconds) and "type".
    void BeginCuePoints();
    void AddCuePoint(double dSeconds, const QByteArray& name, const QByteArray& type);
    void AddNavigationCuePoint(double dSeconds) { AddCuePoint(dSeconds, QByteArray(), "navigation"); }
    // Closes every open array and the tag; its data size counts as script data.
    void EndScriptTag();
    // The fixed text of "metadatacreator".
    static const char* MetaDataCreator();
    // "Sun Sep 16 01:03:52 1973\n": the local time in the C library's asctime form.
    static QByteArray AsctimeText(int64_t nSeconds);

    static double RoundToMilliseconds(double x);
    // The flags byte of an audio tag.
    static uint8_t AudioFlags(int nFormat, int nSampleRate, int nBytesPerSample, int nChannels);

    double GetAudioDuration() const { return m_dAudioDuration; }
    // The greatest time of an audio or video tag, and of a key-frame video tag.
    double GetLastTagTime() const { return m_dLastTagTime; }
    double GetLastKeyFrameTime() const { return m_dLastKeyFrameTime; }
    uint64_t GetVideoDataSize() const { return m_nVideoDataSize; }
    uint64_t GetAudioDataSize() const { return m_nAudioDataSize; }
    uint64_t GetScriptDataSize() const { return m_nScriptDataSize; }

private:
    // The numbers of the metadata that Close patches, in the order they are written.
    enum EPatch
    {
        PATCH_LAST_TIMESTAMP,
        PATCH_LAST_KEYFRAME_TIMESTAMP,
        PATCH_FILE_SIZE,
        PATCH_VIDEO_SIZE,
        PATCH_AUDIO_SIZE,
        PATCH_DATA_SIZE,
        PATCH_VIDEO_DATA_RATE,
        PATCH_AUDIO_DATA_RATE,
        PATCH_COUNT
    };

    int64_t Tell() const;
    void WriteAmfKey(const char* pszKey);
    void WriteAmfString(const QByteArray& value);
    // The array the next property goes into.
    SAmfArray& InnermostArray();
    void PatchMetaData();
    void PatchDouble(int64_t nPos, double x);

    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
    int64_t m_nDataSizePos = 0;    // of the current tag's DataSize field
    int64_t m_nDataStartPos = 0;   // of the current tag's first data byte
    double m_dAudioDuration = 0.0; // largest audio tag time written, seconds
    uint64_t m_nAudioDataSize = 0;
    double m_dLastTagTime = 0.0;      // largest audio or video tag time written, seconds
    double m_dLastKeyFrameTime = 0.0; // largest key-frame video tag time
    uint64_t m_nVideoDataSize = 0;
    uint64_t m_nScriptDataSize = 0;
    int64_t m_nCreationTime = -1; // -1: the current time when the metadata is written
    double m_dDuration = 0.0;     // of the metadata written
    int64_t m_aPatchPos[PATCH_COUNT] = {};
    std::vector<SAmfArray> m_aArrays; // open arrays, outermost first
};
