#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;

// Our readers take no picture wider or taller than this: no movie we import is that large.
constexpr int kMaxPictureSide = 4096;

// A decoded FFmpeg picture to 32-bit pixels (blue, green, red, 255; top row first). Planar 8-bit YUV of
// any subsampling is converted with the BT.601 weights (luma 16-235 and chroma 16-240 spread to 0-255,
// or taken whole for the full-range form); packed 8-bit RGB and grey are copied. False for other
// pixel formats (aOut is then left empty).
bool FrameToBgra(const AVFrame& frame, std::vector<uint8_t>& aOut);

// 32-bit pixels (top row first) to 24-bit rows bottom up, each padded to a multiple of 4 bytes.
void BgraToBottomUpBgr(const uint8_t* pBgra, int nWidth, int nHeight, uint8_t* pOut);
