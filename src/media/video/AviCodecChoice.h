#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "media/readers/MediaSequencer.h"

// The video compressor of AVI export, named by its four-character code. The compressors installed
// here are FFmpeg's encoders that AVI files know by such a code; 'DIB ' and 0 stand for uncompressed
// frames.
constexpr uint32_t kFourccDib = 0x20424944;     // 'DIB '
constexpr uint32_t kFourccCinepak = 0x64697663; // 'cvid'

uint32_t GetUncompressedAviCodec();
bool IsCompressedAviCodec(uint32_t nCodec);
// 'cvid' when its compressor is installed, else 'DIB '.
uint32_t GetDefaultAviCodec();
// "<Uncompressed>" for uncompressed frames; the compressor's own description; "<Unknown>" when no
// compressor of that code is installed.
QString GetAviCodecName(uint32_t nCodec);
// True when the codec can compress frames of the format (always for uncompressed frames).
bool IsAviCodecCompatible(uint32_t nCodec, const SBitmapInfoHeader& format);
// A 24-bit uncompressed frame format of the size.
std::unique_ptr<SBitmapInfoHeader> MakeAviCodecQueryFormat(int nWidth, int nHeight);
// The export frame size: the width raised to a multiple of 4, both sides 4 to 2048 (a negative side
// becomes 2048); with bKeepAspect the height follows the width and dAspect (width / height).
void ComputeAviFrameSize(double dWidth, double dHeight, bool bKeepAspect, double dAspect, int& nWidth,
                         int& nHeight);
