#pragma once

// The size in KB (never below 1) of a sound of dDuration seconds encoded at nRate Hz and nChannels
// channels: nBytesPerSample bytes a sample for PCM, nBitsADPCM bits for ADPCM, or MP3 format nMp3Format
// (a byte rate from the rate and channels when the format is unknown).
int EstimateSoundSizeKB(double dDuration, int nCompression, int nRate, int nChannels, int nBytesPerSample,
                        int nBitsADPCM, int nMp3Format);
