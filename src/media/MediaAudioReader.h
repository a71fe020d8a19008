#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/AudioSamples.h"

class CMediaObj;
class CRawSourceSequencer;
class Mp3Decoder;

// Walks the audio tags of a media object in order and delivers their sound as 16-bit PCM at any rate
// and channel count. Decoding is incremental: one PCM piece, one ADPCM tag or a group of up to 16 MP3
// frames per call, and the sample buffer holds only what is not yet resampled. The media object must
// outlive the reader.
class MediaAudioReader
{
public:
    explicit MediaAudioReader(const CMediaObj* pMedia);
    ~MediaAudioReader();
    MediaAudioReader(const MediaAudioReader&) = delete;
    MediaAudioReader& operator=(const MediaAudioReader&) = delete;

    // Releases the decoders and moves past the last tag: nothing more is delivered.
    void Close();
    bool IsClosed() const { return m_nIndex > m_nLastIndex; }

    // Decodes the next piece of the tags into the sample buffer; nWanted is a hint in sample frames.
    // Answers the sample frames added, 0 when nothing could be decoded (a tag of a format we cannot
    // decode ends the sound there). Damaged MP3 frames decode as the decoder conceals them.
    int DecodeSamples(int nWanted);
    // Converts up to nCount frames of the buffered samples to nRate and nChannels, appended to aOut;
    // the samples used leave the buffer. Answers the frames appended.
    int Resample(int nCount, std::vector<int16_t>& aOut, int nRate, int nChannels);
    // Empties aOut, then decodes and resamples until nCount frames are there or the sound ends (which
    // sets *pEnd). Answers the number of samples in aOut.
    size_t ReadResampled(int nCount, std::vector<int16_t>& aOut, int nRate, int nChannels, bool* pEnd);

    // Copies up to n bytes of the current tag from the reading position (with bAcrossTags, going on at
    // the start of the next tags) and moves on. Answers the bytes copied.
    size_t ReadTagBytes(uint8_t* pDest, size_t n, bool bAcrossTags);
    // Appends the next MP3 frame (zero bytes before it skipped) to aPending; answers its samples per
    // frame, or 0 for an invalid header or a frame cut short (which is removed again).
    int ReadMP3Frame(std::vector<uint8_t>& aPending);
    // Only on MP3 tags: up to nCount whole frames into aOut (emptied first); closes the reader when a
    // frame cannot be read. Answers the frames read.
    int ReadMP3Frames(int nCount, std::vector<uint8_t>& aOut);

    // Decoded samples not yet resampled, interleaved in the source's channels.
    std::vector<int16_t>& GetSampleBuffer() { return m_aSamples; }
    int GetSourceChannels() const { return m_nSourceChannels; }
    int GetSourceRate() const { return m_nSourceRate; }

private:
    int DecodeAdpcm();
    int DecodeMp3();
    int DecodePcm(int nWanted);
    int DecodeRawSource(int nWanted);
    void AdvanceWhenTagUsed();
    size_t CurrentTagSize() const;

    const CMediaObj* m_pMedia = nullptr;
    int m_nIndex = 0, m_nLastIndex = -1;
    size_t m_nByteOffset = 0;
    std::vector<uint8_t> m_aPending;
    int m_nSourceChannels = 0, m_nSourceRate = 0;
    std::vector<int16_t> m_aSamples;
    SResampler m_resampler;
    std::unique_ptr<Mp3Decoder> m_pMp3;
    bool m_bRawRead = false;
    // A source held as its file's bytes is read through a sequencer; null once it is over.
    std::unique_ptr<CRawSourceSequencer> m_pRaw;
};

// The whole sound of a media object at a rate and channel count (see MediaAudioReader).
std::vector<int16_t> ReadResampledSamples(const CMediaObj& source, int nRate, int nChannels);
