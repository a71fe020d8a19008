#pragma once

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "swf/model/ColorTransform.h"

// The ids and depths of CPlaceInfo, apart from its matrices so that a reset can set them at once.
struct SPlaceIds
{
    int m_nCharacterId = 0;       // only the low 16 bits are written; -1: no definition was produced
    int m_nSecondCharacterId = 0; // set by the event writers
    int m_nOwnCharacterId = 0;    // the sprite written around the object when placed on its own
    int m_nDefinitionMark = 0;    // positive when the writers gave the object a definition of its own
    int m_nFrameState = 1; // kept for the frame writers (a bounds factor when a reference offset is used)
    int m_nPassState = 0;
    bool m_bPlaced = false;    // the object's character is on the display list
    bool m_bOwnPlaced = false; // the object's own sprite is on the display list
    int m_nSpare1 = 0;
    int m_nSpare2 = 0;
    int m_nDepth = 0; // 0: not placed
    int m_nFirstDepth = 0;
    int m_nNextDepth = 0; // depth counter for children placed inside the object's range
    int m_nRatio = 0;     // last ratio written for a video placement
    // How far the object's own definition moved its content (twips): minus its reference point when the
    // content was written relative to that point; the placement moves it back.
    CDoublePoint m_definitionShift;
};

// The state of one placed object during one SWF generation: the ids of the characters that define
// it, where it stands on the display list, and the matrices and colour transforms written for it.
// Copied by assignment; a new one is reset.
struct CPlaceInfo : SPlaceIds
{
    // Pair indexes of the matrix and colour-transform pairs.
    enum
    {
        PAIR_LOCAL = 0,   // the local placement, refreshed when it changes
        PAIR_WRITTEN = 1, // the placement last written (changes between frames are found by it)
        PAIR_PREVIEW = 2, // the local placement again; a flattening parent overwrites it
        PAIR_EXTRA1 = 3,  // kept for the frame writers
        PAIR_EXTRA2 = 4,
        PAIR_COUNT = 5
    };

    CMatrix3 m_aMatrix[PAIR_COUNT];
    CColorTransform m_aColorTransform[PAIR_COUNT];

    // Back to a new one's state. Every symbol is reset several times while it is made, and assigning
    // a new one would take each matrix through the general assignment that weighs its caches.
    void Reset()
    {
        static_cast<SPlaceIds&>(*this) = SPlaceIds();
        for (CMatrix3& m : m_aMatrix)
        {
            m.SetIdentity();
        }
        for (CColorTransform& c : m_aColorTransform)
        {
            c.SetIdentity();
        }
    }
};
