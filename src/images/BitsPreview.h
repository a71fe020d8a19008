#pragma once

#include <cstdint>

class CBitsCore;

// The stage's edit frame does not carry bitmap data: a bitmap is written as the private tag 1023 with
// a number that the stage's player turns back into the live bitmap, whose processed pixels it shows.
// Numbers stay with their bitmap until it is destroyed; 0 is never given.
uint32_t GetPreviewBitsRef(const CBitsCore* pBits);

// What the stage's player learns of a bitmap through tag 1023: the bitmap's number and the layout of
// its export image. The JPEG forms have no raw layout of their own and count as 32-bit.
struct SBitsPreviewRecord
{
    uint32_t nRef = 0; // 0 when the bitmap has nothing to show
    int nFormat = 5;   // 3 colour-mapped, 4 15-bit, 5 32-bit
    int nWidth = 0;
    int nHeight = 0;
    int nRowStride = 0; // bytes: 3 width, 4 twice the width, each rounded up to 4; 5 four times the width
    bool bHasAlpha = false;
};
SBitsPreviewRecord MakePreviewRecord(uint32_t nRef, int nChosenFormat, int nWidth, int nHeight,
                                     bool bHasAlpha);
const CBitsCore* FindPreviewBits(uint32_t nRef);
void ForgetPreviewBits(const CBitsCore* pBits);
