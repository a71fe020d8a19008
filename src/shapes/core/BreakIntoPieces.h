#pragma once

#include <cstdint>

// The settings of "Break into Pieces" ("Breaks each selected object into a group of smaller shapes").
struct SBreakParameters
{
    bool bRandomPolygons = false; // random methods: Voronoi polygons instead of triangles
    bool bRandomMethod = false;   // false: grid methods; true: random methods
    bool bRegularGrid = true;     // grid methods: rectangles (true) or a triangular mesh (false)
    bool bTriangulateAll = false; // every triangle of the breaking triangulation is a piece of its own
    int32_t nInflate = 0;         // every piece expanded by this distance (twips)
    int32_t nColumnsOrNumber = 1; // grid: columns; random: the number of pieces
    int32_t nRowsOrSeed = 1;      // grid: rows; random: the seed
    int32_t nCascadeOrder = 0;    // 0 to 16: the order of the pieces
    int32_t nOrderSeed = 0;       // the seed of cascade order 16
};
