#pragma once

// What "Break into Pieces" breaks the selected shapes and texts with, as the user last chose it.

#include <QString>

struct SPieceSettings
{
    // 0 Regular Grid, 1 Triangular Mesh, 2 Random Triangles, 3 Random Polygons.
    int nKind = 0;
    int nColumns = 5; // the random kinds: the number of pieces
    int nRows = 5;
    int nOrder = 0;     // the cascade order
    int nOrderSeed = 0; // the seed of the random cascade order
    bool bTriangulate = false;
    bool bInflate = false;
    int nInflateTwips = 10;

    // The settings kept in the user's profile, and writing them back.
    static SPieceSettings Load();
    void Save() const;
    // Why the settings cannot be confirmed; empty when they can.
    QString Validate() const;
    // The nine values the shapes and texts split with: random polygons, random, regular grid,
    // triangulate, inflation in twips (0 when not inflating; never negative), columns, rows, order,
    // order seed.
    void ToSplitValues(int* aValues9) const;
};
