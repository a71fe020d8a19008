#pragma once

class CMediaCore;

// The SWF sound format (1 ADPCM, 2 MP3, 3 PCM) and rate code (0..3 for 5.5 to 44 kHz) that the
// character's DefineSound is written with.
void GetSwfSoundFormat(const CMediaCore& core, int* pnFormat, int* pnRateCode);
