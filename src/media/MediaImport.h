#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

class CFLVTag;
class CMediaCore;
class CMediaObj;
class CMediaTypeObj;

// Reading sound files into media objects. Each entry point takes a path and answers either a filled
// media object or the id of the text that says why the file cannot be used (7117 an MP3 file without
// samples, 7118 a file that is not supported or is damaged); nothing is thrown.
struct SMediaImport
{
    std::unique_ptr<CMediaObj> pMedia;
    unsigned nErrorId = 0;

    explicit operator bool() const { return pMedia != nullptr; }
    QString ErrorText() const;
};

// Chooses the road by the extension, as CMediaObj::Open does.
SMediaImport ImportMediaFile(const QString& strPath);
// MP3 frames kept as they are in the file (ID3 tags before and after them left out).
SMediaImport ImportMp3File(const QString& strPath);
// Audio and video tags of an FLV file.
SMediaImport ImportFlvFile(const QString& strPath);
// Any sound file FFmpeg reads (WAV, AIFF, FLAC, Ogg, ...), decoded to 8- or 16-bit PCM.
SMediaImport ImportDecodedSoundFile(const QString& strPath);

// Reads a sound or movie file as the media character's source and takes over its form: its sample size,
// channels and rate, MP3 compression (never at 5.5 kHz) and the MP3 format nearest its bit rate. With
// bIncludeVideo the pictures come too. Answers 0, or the id of the text that says why the file cannot be
// used (the character then stays as it was).
unsigned OpenMediaFile(CMediaCore& core, const QString& strPath, bool bIncludeVideo = false);

// What an FLV file says of its pictures without decoding them: the codec of its first video tag (2 H.263,
// 3 Screen Video, 4 and above codecs we do not read, 0 without video) and, for 2 and 3, the picture size
// its first key frame's header gives (0 x 0 when it does not say). bVideo tells a file with a video tag,
// even one cut before its codec, from a file without video.
struct SFlvVideoInfo
{
    int nCodec = 0;
    int nWidth = 0, nHeight = 0;
    bool bVideo = false;
};
SFlvVideoInfo ReadFlvVideoInfo(const QString& strPath);

// The picture size the header of a Sorenson H.263, Screen Video or VP6 tag gives (a VP6 picture says it
// only in a key frame); 0 x 0 when it does not say.
void FlvTagFrameSize(const CFLVTag& tag, int& nWidth, int& nHeight);

// Where the first MP3 frame of a file's bytes begins: after any ID3v2 tags, the first word that is a
// Layer III header we decode; -1 when there is none.
int64_t FindFirstMp3Frame(const uint8_t* pData, size_t nSize);

// Samples one audio tag holds (PCM by its sample size and channels, ADPCM by its blocks, MP3 by its
// frame headers); 0 for other formats.
int64_t FlvAudioTagSampleCount(const uint8_t* pData, size_t nSize, uint8_t nFlags);

// The media type an FLV audio or video stream is described by ("FLVA" with a wave format whose extra
// word is the largest decoded tag size, "FLVV" with a video header of the frame size and codec).
CMediaTypeObj* NewFlvAudioMediaType(int nRate, int nChannels, int nBytesPerSample, uint32_t nLargestDecoded);
CMediaTypeObj* NewFlvVideoMediaType(int nWidth, int nHeight, int nCodec);
