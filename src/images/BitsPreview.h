#pragma once

#include <cstdint>

class CBitsCore;

// The stage's edit frame does not carry bitmap data: a bitmap is written as the private tag 1023 with
// a number that the stage's player turns back into the live bitmap, whose processed pixels it shows.
// Numbers stay with their bitmap until it is destroyed; 0 is never given.
uint32_t GetPreviewBitsRef(const CBitsCore* pBits);
const CBitsCore* FindPreviewBits(uint32_t nRef);
void ForgetPreviewBits(const CBitsCore* pBits);
