#pragma once

#include <cstdint>

// The colours the timeline draws sound waveforms in (colour references, 0x00BBGGRR): the wave, the wave
// in the selected frame and the background behind it. Kept in the profile section "Timeline" as "WFFG",
// "WFCFFG" and "WFBG", read once per run; the three are always written together.
struct SWaveformColours
{
    uint32_t nForeground = 0;
    uint32_t nSelected = 0;
    uint32_t nBackground = 0;
    bool operator==(const SWaveformColours&) const = default;
};

SWaveformColours GetWaveformColours();
void SetWaveformColours(const SWaveformColours& colours);
// Black, dark blue, and a background between the desktop's light 3-D colour and its window colour.
SWaveformColours GetDefaultWaveformColours();
// Forgets the colours read, so that the next use reads the profile again (tests, a settings reset).
void ForgetWaveformColours();
