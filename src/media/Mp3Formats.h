#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

// The MP3 encoder formats this run can write: one record per usable format of each encoder, in the
// order the encoders listed them. Media characters store a format as its index here (-1 none), so the
// table is built once and keeps its indices for the whole run.
struct CACMMP3Driver
{
    int m_nId = 0;
    QString m_strName; // short name; "LAME" in it marks the LAME encoder
};

struct CACMMP3Format
{
    const CACMMP3Driver* m_pDriver = nullptr;
    int m_nIndex = 0;          // the driver's own format index
    int m_nBytesPerSecond = 0; // average
    int m_nSampleRate = 0;     // 5512, 11025, 22050 or 44100
    int m_nChannels = 0;
    uint32_t m_nFlags = 0; // MPEG layer-3 flags word
};

namespace mp3formats
{
// Adds an encoder and its formats; formats whose rate is not one of the four SWF rates or whose channel
// count is not 1 or 2 are skipped. Answers the driver.
const CACMMP3Driver* AddDriver(const QString& strName, const std::vector<CACMMP3Format>& aFormats);
void ClearMp3Formats();
// Empties the table and lists the encoders this build has: LAME ("LAME MP3"), at 11, 22 and 44 kHz, mono
// and stereo, at every constant bit rate its MPEG version has. Run once at program start.
void EnumerateMp3Formats();
int GetFormatCount();
// Every format ever added, clearing included.
int GetFormatsFound();
const CACMMP3Format* GetMp3Format(int nIndex);
bool IsMp3RateSupported(int nRate);

// The display text, which is also how a stored choice is found again: "128 kbps (Name)", or for the LAME
// encoder "128Kbps CBR (LAME ...)" (ABR for flags 2 and below).
QString GetMp3FormatText(const QString& strDriver, int nBytesPerSecond, uint32_t nFlags);
QString GetMp3FormatText(const CACMMP3Format& f);
// The format closest to the rate and channels, then to the byte rate (0: the rate's PCM size / 11.025);
// an encoder of the other kind than strDriver wins only when strictly better. -1 when the table is empty.
int FindBestMp3Format(int nRate, int nChannels, int nBytesPerSecond, const QString& strDriver,
                      uint32_t nFlags);
// The first format of that rate index + 1 (1..4, else any), channels (1 or 2, else any) and display text.
int FindMp3FormatByText(const QString& strDriver, uint32_t nFlags, int nBytesPerSecond, int nRateIndex1,
                        int nChannels);
// The formats a bit-rate list offers for a rate index + 1 (1..4, else any rate) and channels (1 or 2, else
// any): one per display text, by byte rate and then by index.
std::vector<int> ListMp3Formats(int nRateIndex1, int nChannels);
// The format such a list selects for the current one (-1 none): the current one when it is listed; else,
// for a current format of another rate or channel count, the first listed format that spends at least as
// many bytes per sample (formats of the current one's encoder kind first), or failing that the one that
// spends the most; without a current format, the one whose byte rate is nearest the PCM size / 11.025 of
// those rate index + 1 and channels. -1 for an empty list.
int ChooseListedMp3Format(const std::vector<int>& aList, int nCurrent, int nRateIndex1, int nChannels);
} // namespace mp3formats
