#pragma once

#include <cstdint>

// Pixel routines for video frames on caller-owned buffers. 32-bit pixels are blue, green, red and a
// fourth (alpha) byte, rows top to bottom without gaps. The padded I420 form that the media code keeps
// has a luma plane of W16 x H16 bytes (the sides rounded up to multiples of 16), then the U and the V
// planes of W16 x H16 / 4 bytes each (rows of W16 / 2 bytes); the converters write every byte of it,
// those outside the frame included, so it needs no clearing.

// Reverses the row order in place; with bOpaque every fourth byte becomes 255.
void FlipImageRows(int nWidth, int nHeight, uint8_t* pPixels, bool bOpaque);

// YV12 (rows width rounded up to 32 apart; the V plane, then the U plane, rows half as far apart).
void ConvertYV12ToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest);
// UYVY pairs (U, Y0, V, Y1), (width + 1) / 2 pairs a row; chroma is the rounded mean of the two rows,
// and blocks outside the frame get chroma 0.
void ConvertUYVYToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest);
// 32-bit pixels with the full-range weights (Y = 0.299 R + 0.587 G + 0.114 B).
void ConvertBGRAToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest);

// Builds the look-up tables of ConvertI420ToBGRA once per process (also done by that function).
void InitYUVToRGBTables();
// Decoded I420 planes (luma of nLumaRowBytes x nLumaRows, then U and V of nChromaRowBytes x
// nChromaRows) to 32-bit pixels with table look-ups; destination row r starts at r x nDestRowBytes.
void ConvertI420ToBGRA(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest, int nDestRowBytes,
                       int nLumaRowBytes, int nLumaRows, int nChromaRowBytes, int nChromaRows);

// Colour adjustment of a video effect in place: a the contrast, b the brightness, c the saturation
// (percent, -100..100) and d the hue shift (degrees). Nothing when all four are within 1e-10 of 0.
void AdjustFrameColours(int nWidth, int nHeight, uint8_t* pPixels, double a, double b, double c, double d);
// Mosaic in place: amount 1 (within 1e-10) changes nothing, 0 makes one block of the mean colour,
// between them round(amount x (side - 1) + 1) blocks a side. The fourth byte stays.
void PixelateFrame(int nWidth, int nHeight, uint8_t* pPixels, double dAmount);
