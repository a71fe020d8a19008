#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CBrivoObj;
class CMediaCore;
class CMediaStreamObj;
struct CMovieSettings;
class CMp3Encoder;
class CSwf;
class CMediaObj;
class FlvFileWriter;

// Streaming sound: the sounding streams of a timeline mixed frame by frame into one SoundStreamHead2
// and a SoundStreamBlock per frame (or FLV audio tags), as PCM, ADPCM or MP3. Lives for one output run:
// initialise, WriteHead, WriteFrame for frames 0, 1, 2 ... in order.
//
// MP3 blocks hold whole MP3 frames (576 samples below 32 kHz, else 1,152), so a block holds the frames
// due by the end of its movie frame, at least two, and its SeekSamples tell how many of its first samples
// belong to the frames before; a movie frame with no new MP3 frame due writes an empty block right
// after a block with sound, and nothing otherwise. The decoded stream runs the encoder's delay late, so
// the head's LatencySeek and every block's SeekSamples count that delay too.
class CSoundStreamWriter
{
public:
    // Left and right gain (1.0 unchanged) of a stream at the beginning and at the end of an absolute
    // frame; the frame's samples ramp from the one to the other.
    using GainProc = std::function<void(int nFrame, double adStart[2], double adEnd[2])>;

    CSoundStreamWriter();
    ~CSoundStreamWriter();
    CSoundStreamWriter(const CSoundStreamWriter&) = delete;
    CSoundStreamWriter& operator=(const CSoundStreamWriter&) = delete;

    // One media character's sound alone, from frame 0 to the end of its sound, with its own settings.
    // With pSource, the sound of that source instead of the character's own (with its settings).
    void InitForMedia(const CMediaCore& core, double dFrameRate, const CMediaObj* pSource = nullptr);
    // The soundtrack of timelines: every audio object among the children of each container that is
    // not left out of the movie, has sound and is mixed rather than placed, from the container's first
    // frame (the second of each pair) plus the frame the stream starts playing, with the volume its
    // effects give; the settings are the movie's soundtrack settings.
    void InitForTimelines(const CMovieSettings& settings,
                          const std::vector<std::pair<CBrivoObj*, int>>& aTimelines);
    // The rate (Hz, before the MP3 change of 5512 Hz) and channel count the soundtrack of the timelines
    // takes when one more sound of nRate Hz and nChannels joins their mixed sounds: the settings' fixed
    // rate or channel choice, else ("Lowest", "Highest") the highest among those sounds.
    static void GetSoundtrackFormat(const CMovieSettings& settings, const std::vector<CBrivoObj*>& aTimelines,
                                    int nRate, int nChannels, int& nOutRate, int& nOutChannels);
    // One stream alone, relative to its own first frame (a stream that is a clip of its own), with the
    // movie's soundtrack settings.
    void InitForStream(const CMediaStreamObj& stream, const CMovieSettings* pSettings, double dFrameRate);
    // Settings for a timeline, then its streams one by one.
    // With MP3 the rate 5512 Hz, which MP3 in SWF cannot carry, becomes 11025 Hz; nMP3Format chooses the
    // bit rate when it has the output rate and channels (Mp3KbpsForFormat).
    void InitSettings(int nCompression, int nRate, int nChannels, int nBitsADPCM, double dFrameRate,
                      int nMP3Format = -1);
    void AddStream(const CMediaCore& core, int nFirstFrame, int nLastFrame, GainProc gain = {});
    void AddSource(const CMediaObj& source, int nFirstFrame, int nLastFrame, GainProc gain = {});

    // SoundStreamHead2 into the writer (when not null); false when there is no stream.
    bool WriteHead(CSwf* pSwf);
    // The block of frame f (relative to the first frame with sound) into the SWF writer and/or an FLV
    // audio tag; false when there is no stream. A silent frame writes no block but still counts.
    bool WriteFrame(CSwf* pSwf, int f, FlvFileWriter* pFlv, double* pTime, int* pBytes, bool bDetectSilence);

    int GetSamplesPerFrame() const { return m_nSamplesPerFrame; }
    int GetFirstFrame() const { return m_nFirstFrame; }
    int GetLastFrame() const { return m_nLastFrame; }
    int64_t GetSamplesWritten() const { return m_nSamplesWritten; }

private:
    struct SStream
    {
        std::vector<int16_t> aSamples; // the whole sound at the output rate and channels
        size_t nPosition = 0;          // next sample frame
        int nFirst = 0, nLast = 0;
        GainProc gain;
    };
    // Mixes n sample frames of frame a into m_aOutput; answers whether there is sound. The last frame
    // with sound cuts n to what the longest stream still had.
    bool MixSamples(int a, int& n, bool bDetectSilence);
    // The samples due by the end of the next frame to mix, into the MP3 encoder.
    bool MixNextFrame(bool bDetectSilence);
    // Mixes and encodes until m whole MP3 frames are pending (or the sound has ended); moves them to
    // aBytes, sets m to the number moved and answers whether the last mix had sound.
    bool ProduceMp3Frames(int a, int& m, std::vector<uint8_t>& aBytes, bool bDetectSilence);
    bool WriteMp3Frame(CSwf* pSwf, int f, FlvFileWriter* pFlv, int* pBytes, bool bDetectSilence);

    int m_nCompression = 0; // 0 PCM, 1 ADPCM, 2 MP3
    int m_nRate = 22050;
    int m_nChannels = 2;
    int m_nBitsADPCM = 5;
    double m_dFrameRate = 12.0;
    double m_dTimeScale = 1.0;
    int m_nFirstFrame = 2147483647;
    int m_nLastFrame = 0;
    int m_nSamplesPerFrame = 0;
    int64_t m_nSamplesWritten = 0;
    std::vector<SStream> m_aStreams;
    std::vector<int16_t> m_aOutput;
    // MP3 only.
    int m_nKbps = 0;
    int m_nMp3FrameSamples = 1152;
    int m_nLatency = 0; // the encoder's delay, in sample frames
    int m_nMixFrame = 0;
    int64_t m_nSamplesProduced = 0;
    bool m_bPrevBlockHadSound = true;
    std::unique_ptr<CMp3Encoder> m_pEncoder;
    std::vector<uint8_t> m_aMp3Pending; // encoded, not yet written
};
