#pragma once

#include <cstdint>
#include <vector>

// The rasteriser's reference path: the coverage of one row of pixels computed plainly, pixel by pixel,
// from every line, with none of the fast path's shortcuts (bands, touched-cell bits, constant runs,
// stepping along lines). It defines what the fast path must give: a line is cut at every row boundary
// it crosses and each row's piece at every cell boundary, each crossing the exact one rounded down to
// 1/256 pixel; a piece within a cell adds its height (cover) and its trapezoid area to the cell, and a
// pixel's coverage is the sum over the cells up to it. Pieces left of the row cover every pixel to their
// right; pieces right of the last pixel change none.
struct SReferenceLine
{
    int64_t x0, y0, x1, y1; // 24.8 pixels, relative to pixel (0, 0)
};

// Coverage 0..255 of pixels [0, nWidth) of row nRow into pOut.
void ReferenceRowCoverage(const std::vector<SReferenceLine>& aLines, int32_t nRow, int32_t nWidth,
                          bool bNonZero, bool bAntiAlias, uint8_t* pOut);
