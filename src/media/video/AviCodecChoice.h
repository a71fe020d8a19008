#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "media/readers/MediaSequencer.h"
#include "model/MovieSettings.h" // kFourccCinepak

// The video compressor of AVI export, named by its four-character code. The compressors installed
// here are the ones the AVI export writes with, FFmpeg's Cinepak and Motion JPEG encoders, when the
// FFmpeg libraries have them; 'DIB ' and 0 stand for uncompressed frames. Any other code has no
// compressor.
constexpr uint32_t kFourccDib = 0x20424944;        // 'DIB '
constexpr uint32_t kFourccMotionJpeg = 0x47504a4d; // 'MJPG'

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
