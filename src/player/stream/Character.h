#pragma once

#include <cstdint>
#include <memory>

#include "player/core/FixedMath.h"
#include "player/raster/Bitmap.h"
#include "player/sound/SoundDecomp.h"
#include "player/stream/VideoStream.h"

class SClip;

// Character types of a level's table.
enum : uint8_t
{
    CHAR_SHAPE = 0,
    CHAR_BITMAP = 1,
    CHAR_BUTTON = 2,
    CHAR_FONT = 3,
    CHAR_TEXT = 4,
    CHAR_SOUND = 5,
    CHAR_SPRITE = 6,
    CHAR_MORPH = 7,
    CHAR_EDIT_TEXT = 9,
    CHAR_VIDEO = 10,
    CHAR_LOADED_MOVIE = 97, // a private character made when a movie is loaded into a sprite
    CHAR_LEVEL = 98         // the placeholder of a level's root object (id 0xFFFE)
};

// Ids of the player's private characters.
enum : uint16_t
{
    CHARID_LEVEL = 0xFFFE,
    CHARID_EMPTY_SPRITE = 0xFFFC,
    CHARID_LOADED_MOVIE = 0xFFFD
};

// A character definition of a level's table. The definition data stays in the clip's buffer: the
// window [m_nDataPos, m_nDataEnd) of m_pBuffer holds what follows the fields read at definition time.
struct SCharacter
{
    SCharacter* m_pNext = nullptr; // next in the hash bucket
    SClip* m_pClip = nullptr;      // the level clip that owns the table
    uint16_t m_nId = 0;
    uint8_t m_nType = CHAR_SHAPE;
    uint16_t m_nTagCode = 0;
    const uint8_t* m_pBuffer = nullptr;
    int32_t m_nDataPos = 0;
    int32_t m_nDataEnd = 0;
    SRect m_rcBounds;

    // Sprites: frame count (the tags run from m_nDataPos to m_nDataEnd).
    uint16_t m_nFrameCount = 0;
    // Buttons: where DefineButtonSound and DefineButtonCxform data start (-1: none) and end; the
    // DefineButton2 flags byte (bit 0: track as menu).
    int32_t m_nSoundPos = -1, m_nSoundEnd = 0;
    int32_t m_nCxformPos = -1, m_nCxformEnd = 0;
    uint8_t m_nButtonFlags = 0;
    // Fonts: DefineFontInfo position (-1: none); DefineFont2 flags and glyph count.
    int32_t m_nFontInfoPos = -1;
    uint16_t m_nFontFlags = 0;
    uint16_t m_nGlyphCount = 0;
    // DefineFont2: where its name stands in the buffer (-1: none) and its length in bytes.
    int32_t m_nFontNamePos = -1;
    uint8_t m_nFontNameLength = 0;
    // Morph shapes: the end bounds.
    SRect m_rcEndBounds;
    // Edit text: the field's flags.
    uint16_t m_nEditFlags = 0;
    // Bitmaps: the decoded pixels (on first use).
    SBitmap m_bitmap;
    bool m_bDecodeTried = false;
    // Private preview characters: the reference to the live editor object.
    uint32_t m_nEditorRef = 0;
    // Sounds: format, sample count and the data in the clip's buffer, as the mixer plays them.
    SSound m_sound;
    // Loaded movies (type 97): the clip that runs the movie.
    SClip* m_pMovieClip = nullptr;
    // Video streams: the header and the delivered pictures.
    std::unique_ptr<SVideoStream> m_pVideo;

    bool HasData() const { return m_pBuffer != nullptr; }
};
