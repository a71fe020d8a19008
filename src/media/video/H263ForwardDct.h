#pragma once

#include <cstdint>

// The encoder's forward transform: the orthonormal 8 x 8 DCT in integers, whose DC is 8 x the block
// mean (H.263's scale).
namespace h263
{
// One block: pSrc are 8 x 8 differences or pixels, pOut receives 64 coefficients in raster order.
void ForwardDct(const int16_t* pSrc, int16_t* pOut);
// Two blocks: the pixels at pSrc[i], less the prediction at pPred[i] unless pPred is null, transformed
// into pOut[i]. With bAvx2 (only where video::UseAvx2() allows it) both go through the wide registers
// at once; the coefficients are the same either way.
void ForwardDctPair(const uint8_t* const pSrc[2], int nSrcPitch, const uint8_t* const* pPred, int nPredPitch,
                    int16_t* const pOut[2], bool bAvx2);
} // namespace h263
