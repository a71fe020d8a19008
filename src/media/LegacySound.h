#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "model/ContentObj.h"
#include "model/symbol/SymbolObj.h"

class CMediaContentObj;
class CMediaCore;
class CMovieDocument;

// The sound model of movies written by earlier versions: library sound items holding their own
// samples (CSoundObj and its kinds) and soundtracks placed on timelines that name such an item. They
// exist only between the reading of such a movie and ConvertLegacySounds, which replaces them by media
// library items and audio objects; their records keep their class names and layouts.
//
// CSoundObj (schema 3), after the content record: channels, sample frames, bytes per sample, sample
// rate and export kind (32-bit each), then the file name.
class CSoundObj : public CContentObj
{
    DECLARE_SERIAL(CSoundObj)
public:
    static constexpr uint8_t kSchema = 3;

    void Serialize(CArchive& ar) override;
    QString GetFileName() const override { return m_strFileName; }
    virtual int GetChannelCount(bool) const { return m_nChannels; }
    virtual int GetSampleRate(bool) const { return int(m_nSampleRate); }
    virtual int GetBytesPerSample(bool) const { return m_nBytesPerSample; }

    int32_t m_nChannels = 0;
    int32_t m_nFrames = 0;
    int32_t m_nBytesPerSample = 0;
    uint32_t m_nSampleRate = 0;
    uint32_t m_nExportKind = 4;
    QString m_strFileName;
};

// A sound item of 16-bit samples with its export settings (schema 4): the samples (channels x frames
// x 2 bytes), compression (0 PCM, 1 ADPCM, 2 MP3), use LAME, ADPCM bits, output rate index, 8-bit and
// mono output (32-bit each).
class CSoundPCM : public CSoundObj
{
    DECLARE_SERIAL(CSoundPCM)
public:
    static constexpr uint8_t kSchema = 4;

    void Serialize(CArchive& ar) override;
    int GetChannelCount(bool bOutput) const override;
    int GetSampleRate(bool bOutput) const override;
    int GetBytesPerSample(bool bOutput) const override;

    std::vector<int16_t> m_aSamples;
    uint32_t m_nCompression = 2;
    uint32_t m_nBitsADPCM = 5;
    int32_t m_nRateIndex = -1;
    bool m_b8Bit = false;
    bool m_bMono = false;
    uint32_t m_nUseLame = 1;
};

// A PCM sound item imported from a WAV file (schema 1, nothing of its own).
class CSoundWave : public CSoundPCM
{
    DECLARE_SERIAL(CSoundWave)
public:
    void Serialize(CArchive& ar) override;
};

// A sound item holding MP3 data as imported (schema 1): the byte count, then the bytes.
class CSoundMP3 : public CSoundObj
{
    DECLARE_SERIAL(CSoundMP3)
public:
    void Serialize(CArchive& ar) override;

    std::vector<uint8_t> m_aData;
};

// A placed soundtrack (schema 2): after the symbol record a 32-bit flag and the media item it plays
// (object reference); schema 0 and 1 records named the library item instead.
class CSoundtrackObj : public CSymbolObj
{
    DECLARE_SERIAL(CSoundtrackObj)
public:
    CSoundtrackObj() = default;
    ~CSoundtrackObj() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool CanEnter() const override { return false; }
    CDoubleRect ComputeBounds(int, bool) override { return CDoubleRect(); }
    // The media item, looked up by the legacy name among the library's media items the first time.
    CMediaContentObj* GetMediaContent();

private:
    CMediaContentObj* m_pMediaItem = nullptr;
    QString m_strLegacyName;
};

// The rate table of old sound items (5512, 11025, 22050, 44100): the smallest index whose rate is not
// below nRate (3 above 22050), and the rate of an index clamped to 0..3.
int RateIndexForRate(int nRate);
int RateForIndex(int nIndex);

// A media character holding the sound and settings of an old sound item.
CMediaCore* MediaCoreFromLegacySound(const CSoundObj& sound);

// Replaces the old sound items of a movie's library by media items of the same names, each old
// soundtrack by an audio object that plays its item (a first effect becomes a transform effect of
// the same frames), and a first sound-play effect of an audio object likewise. True when anything
// changed.
bool ConvertLegacySounds(CMovieDocument* pDocument);
