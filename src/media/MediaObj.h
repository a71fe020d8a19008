#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "foundation/Object.h"

class CFLVTag;
class CMediaCore;
class QPainter;
class QRect;
class QTemporaryFile;
class CMediaTypeObj;
class CSampleDescriptionObj;

// One imported sound or video held in memory in a uniform form: lists of FLV-style video and audio
// tags plus the descriptions of where they came from. Media characters share it through a handle and
// store it with themselves in the movie file.
class CMediaObj : public CObject
{
    DECLARE_SERIAL(CMediaObj)

public:
    static constexpr uint8_t kSchema = 9;

    CMediaObj() = default;
    ~CMediaObj() override;
    CMediaObj(const CMediaObj&) = delete;
    CMediaObj& operator=(const CMediaObj&) = delete;

    void Serialize(CArchive& ar) override;
    // Empties everything but the path.
    void Reset();
    void CopyFrom(const CMediaObj& other);
    // Same media: tags, raw bytes, stream properties, descriptions, format blocks and media types.
    bool IsSameMedia(const CMediaObj& other) const;

    // ---- Audio stream properties (of the first audio tag, or the raw source's) ----
    bool HasSoundStream() const;
    bool HasVideoStream() const;
    bool HasFlvTags() const { return !m_aAudioTags.empty() || !m_aVideoTags.empty(); }
    int GetSampleRate() const;
    int GetChannelCount() const;
    int GetBytesPerSample() const;
    // The FLV sound-format byte's high nibble of the first audio tag (0x20 MP3, 0x30 PCM); 0x30 without one.
    int GetAudioFormat() const;
    // Bits per second of the first MP3 frame, 0 when the sound is not MP3.
    int GetFirstMP3BitRate() const;
    int GetFirstMP3FrameBytes() const;
    // Makes the source hold 16-bit PCM samples as one audio tag (little-endian, interleaved).
    void SetPcmData(const int16_t* pSamples, int nFrames, int nSampleRate, int nChannels);
    // Makes the source hold MP3 frames as one audio tag.
    void SetMP3Data(const uint8_t* pData, size_t n, int nSampleRate, int nChannels, double dDuration);

    // ---- Per-tag queries (MediaObjQueries.cpp) ----
    // What audio tag i or video tag i holds, read from its flags byte and, for the private codes 0xD0
    // (a frame or chunk of an AVI file, described by the format blocks), 0xE0 (a QuickTime sample,
    // described by the tag's sample description) and 0xF0 (a DirectShow sample, described by the media
    // type its sample header names), from what describes it. A raw object (the whole file kept for the
    // sequencer) answers from its raw-source fields. An index out of range gives 0 unless said otherwise.
    int GetChannels(int i) const;
    int GetBytesPerSample(int i) const;
    int GetSampleRate(int i) const;
    // The FLV sound format of the tag (0x00 ... 0x30), with the private codes mapped to 0x30 (PCM) or 0x20
    // (MP3) where their description says so; 0xF0 for a raw object, 255 for an index out of range.
    int GetAudioFormat(int i) const;
    int64_t GetSampleCount(int i) const;
    // The picture size the tag's header or description gives, and its bits per pixel.
    void GetFrameSize(int i, int& nWidth, int& nHeight) const;
    int GetBitsPerPixel(int i) const;
    // The size of the first picture as the decoder gives it (0 x 0 without video).
    void GetDecodedFrameSize(int& nWidth, int& nHeight) const;
    // Display names: "DU Dariv", "Screen Video", "Flash 8 Video", "RGB", "PCM", "MP3", "MSADPCM", a
    // four-character code ... ; "unknown" when none fits.
    QString GetVideoCodecName(int i) const;
    QString GetAudioCodecName(int i) const;
    // The codec of the source's pictures as the user knows it: the file's own codec when they were
    // re-encoded on import (m_strSourceVideoCodec), else the name of the first video tag's codec.
    QString GetSourceVideoCodecName() const;

    // ---- Opening a file (MediaImport.cpp); each answers 0 or the id of the text that says why not ----
    // By the extension: ".flv" through ReadFLV, ".mp3" through ReadMP3File, the rest through OpenMovie;
    // any failure but a cancel or the FLV codec question is tried once more through OpenMovie. A failed
    // open leaves the object reset.
    int Open(const QString& strPath, bool bIncludeVideo);
    // Walks the frame headers from the first byte; when the file does not begin with one, the first
    // frame found after its ID3 tags describes it. True when rate, bit rate and frame size are known.
    static bool ReadMP3Info(const QString& strPath, int& nSampleRate, int& nBitRate, int& nChannels,
                            int& nFrameBits, double& dMilliseconds);
    // The file's MP3 frames as one audio tag: 0, 7117 when they hold no samples, 7118.
    int ReadMP3File(const QString& strPath);
    // Every audio (and, when asked, video) tag of an FLV file: 0, 7118, or 7608 for video in a codec we
    // cannot re-encode.
    int ReadFLV(const QString& strPath, bool bIncludeVideo);
    // Movie files of the kinds a sequencer reads (".avi", ".mpg", ".mpeg", ".asx", ".asf", ".wmv",
    // ".mov") through OpenWithSequencer; any other file has its sound decoded to PCM tags at the FLV
    // rate at or above its own and, with bIncludeVideo, its pictures re-encoded as H.263 video tags
    // (MovieVideoImport). A video that came in without a duration lasts a millisecond.
    int OpenMovie(const QString& strPath, bool bIncludeVideo);
    // Keeps the file's own bytes, to be read later through a sequencer, with the picture size, sound
    // format, duration and frame rate the sequencer finds. With bExpectVideo the file must have a
    // picture of 2 to 20000 pixels a side whose first frame decodes, else it must have sound: 0 or 7118.
    int OpenWithSequencer(const QString& strPath, bool bExpectVideo);

    // ---- FLV export (flv/FlvExport.cpp) ----
    // Writes the media into an FLV file with the settings of a media character: its video re-encoded
    // frame by frame (H.263 or Screen Video, at the character's size, key-frame interval and quality),
    // its sound through the character's audio writer; the metadata carries the navigation cue points of
    // the character's cue-point mode (mode 1 makes its cue frames key frames). pProgress (optional) is told
    // the share done and answers false to cancel. Answers IDS_CONVERT_SUCCESS, IDS_CONVERT_CANCELLED (the
    // partial file is deleted) or IDS_CONVERT_FAILED (the file cannot be created or written).
    unsigned ExportFLV(const QString& strPath, double dFrameRate, const CMediaCore& core,
                       const std::function<bool(double)>& pProgress = {}) const;

    // Writes the audio and video tags as they are, in time order, into a new FLV file in the temporary
    // folder ("video<n>.flv" with the first free n) and answers its path; empty when it cannot be written.
    // The file is the caller's to delete.
    QString WriteTempCopy() const;

    // The raw source bytes as a file of the program's temporary folder named with the source's
    // extension, for the readers that open files: written once and shared by every reader, and by
    // copies of the object, while the object keeps the same bytes (a holder keeps it past a reset).
    // Null when there are no raw bytes or they cannot be written.
    std::shared_ptr<QTemporaryFile> GetRawSourceFile() const;

    const QString& GetFilePath() const { return m_strPath; }
    void SetFilePath(const QString& str) { m_strPath = str; }

    double m_dAudioDuration = 0.0; // seconds
    double m_dVideoDuration = 0.0;
    double m_dFrameRate = 0.0;
    QString m_strPath;
    std::vector<CFLVTag*> m_aVideoTags; // owned
    std::vector<CFLVTag*> m_aAudioTags; // owned
    std::vector<uint8_t> m_aRawSource;
    int32_t m_nRawWidth = 0, m_nRawHeight = 0, m_nRawBitsPerPixel = 0;
    int32_t m_nRawSampleRate = 0, m_nRawChannels = 0, m_nRawBytesPerSample = 0;
    bool m_bRawHasAudio = false;
    std::vector<CSampleDescriptionObj*> m_aDescriptions;      // owned
    std::vector<CSampleDescriptionObj*> m_aVideoDescriptions; // one per video tag, into m_aDescriptions
    std::vector<CSampleDescriptionObj*> m_aAudioDescriptions; // one per audio tag, into m_aDescriptions
    std::vector<uint8_t> m_aVideoFormat;                      // BITMAPINFO copy
    std::vector<uint8_t> m_aAudioFormat;                      // WAVEFORMATEX copy
    uint32_t m_nVideoHandler = 0;                             // FOURCC
    std::vector<std::vector<uint8_t>> m_aPaletteChanges;
    std::vector<int32_t> m_aPaletteFrames;
    int32_t m_nMP3SampleRate = 0; // when the rate is none of the four FLV rates
    int32_t m_nMP3BitRate = 0;    // bits per second
    int32_t m_nMP3FrameBytes = 0;
    std::vector<CMediaTypeObj*> m_aVideoTypes; // owned
    std::vector<CMediaTypeObj*> m_aAudioTypes; // owned
    int32_t m_nLargestAudioTag = 0;
    int32_t m_nLargestVideoTag = 0;
    // The codec the file's pictures had before they were re-encoded as H.263 tags on import ("avc1",
    // "h264", ...); empty when the tags are the file's own. Kept with copies, not in movie documents.
    QString m_strSourceVideoCodec;

    // ---- Waveform (AudioWaveform.cpp) ----
    // A summary of the sound for drawing: for every 1/1024 second and channel the smallest and largest
    // sample's high byte (-128 to 127), entry bucket x channels + channel. Built once and kept with
    // in-memory copies; Reset marks it stale.
    void BuildWaveform();
    // Paints the sound from dStart to dEnd (seconds) into rect with the painter's pen, one vertical line
    // per bucket, scaled by a volume envelope from adEnvStart to adEnvEnd (a factor per channel) across
    // the rectangle, eased as the effects ease. nLanes below 1 gives a lane per channel.
    void DrawWaveform(QPainter& painter, const QRect& rect, double dStart, double dEnd,
                      const double adEnvStart[2], const double adEnvEnd[2], int nLanes,
                      double dEaseAmount = 0, bool bEaseIn = false, bool bEaseOut = false);
    std::shared_ptr<const std::vector<int8_t>> m_pWaveMin, m_pWaveMax;
    bool m_bWaveformStale = true;

private:
    void LoadDurations(CArchive& ar, unsigned nVersion);
    // The file of GetRawSourceFile and the byte count it was written with; dropped by Reset.
    mutable std::shared_ptr<QTemporaryFile> m_pRawSourceFile;
    mutable size_t m_nRawSourceFileBytes = 0;
    void AdoptTagDescriptions();
    void RefuseSharedElements();
};
