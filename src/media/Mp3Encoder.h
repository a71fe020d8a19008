#pragma once

#include <cstdint>
#include <vector>

struct lame_global_struct;

// MP3 encoding of 16-bit PCM through LAME (libmp3lame), constant bit rate, no information frame, so
// that every frame carries sound. Without LAME in the build nothing opens and nothing is produced.
class CMp3Encoder
{
public:
    CMp3Encoder() = default;
    ~CMp3Encoder();
    CMp3Encoder(const CMp3Encoder&) = delete;
    CMp3Encoder& operator=(const CMp3Encoder&) = delete;

    static bool IsAvailable();
    // The bit rate we use when no MP3 format is chosen: 128 kbit/s for 44.1 kHz stereo, halved for mono
    // and for each halving of the rate.
    static int DefaultKbps(int nRate, int nChannels);
    // The bit rate of the MP3 format of that index when it has this rate and channels, else DefaultKbps.
    static int KbpsForFormat(int nMP3Format, int nRate, int nChannels);

    // nRate 11025, 22050 or 44100 (the SWF rates MP3 can carry); false when LAME refuses.
    bool Open(int nRate, int nChannels, int nKbps);
    // Interleaved frames in; the MP3 bytes produced so far are appended to aOut.
    void Encode(const int16_t* pSamples, int nFrames, std::vector<uint8_t>& aOut);
    // The frames still held by the encoder.
    void Finish(std::vector<uint8_t>& aOut);
    bool IsOpen() const { return m_pLame != nullptr; }

private:
    void Close();

    lame_global_struct* m_pLame = nullptr;
    int m_nChannels = 2;
    std::vector<int16_t> m_aLeft, m_aRight;
};

// The encoder's start-up delay in sample frames for these settings, as a player sees it: a test tone
// (20000 sin(i / 10)) is encoded and decoded by our decoder; the first decoded value above 5000, less
// the tone's own first sample above 5000, is the delay. 0 when anything fails.
int MeasureMp3Latency(int nRate, int nChannels, int nKbps);
