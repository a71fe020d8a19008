#pragma once

#include <algorithm>

#include "player/stream/Character.h"
#include "player/stream/TagReader.h"
#include "swf/model/SwfCodes.h"

// One button record (DefineButton, DefineButton2): flags (0 ends the list; 1 up, 2 over, 4 down,
// 8 hit test), character, layer, matrix, and for DefineButton2 a colour transform with alpha.
struct SDisplayButtonRecord
{
    uint8_t nFlags = 0;
    uint16_t nId = 0;
    uint16_t nLayer = 0;
    SMatrix mat;
    SColorTransform cx;
};

// A reader at a button character's first record (DefineButton2 starts with its action offset).
inline STagReader ButtonRecordReader(const SCharacter& ch)
{
    STagReader r;
    r.InitByteStream(ch.m_pBuffer, ch.m_nDataPos, ch.m_nDataEnd);
    if (ch.m_nTagCode == TAG_DEFINE_BUTTON2)
    {
        r.ReadU16();
    }
    return r;
}

inline bool ReadButtonRecord(STagReader& r, bool bButton2, SDisplayButtonRecord* pRec)
{
    if (r.Remaining() <= 0)
    {
        return false;
    }
    pRec->nFlags = r.ReadU8();
    if (pRec->nFlags == 0)
    {
        return false;
    }
    pRec->nId = r.ReadU16();
    pRec->nLayer = r.ReadU16();
    pRec->mat = r.ReadMatrix();
    pRec->cx = bButton2 ? r.ReadColorTransform(true) : SColorTransform();
    return true;
}

// Walks the condition action records of a DefineButton2 character: the first offset counts from the
// data's start, each next from its own record's start, 0 ends the list. fn(condition, actions, length)
// returns false to stop.
template <class Fn>
void ForEachConditionAction(const SCharacter& ch, Fn fn)
{
    if (ch.m_nTagCode != TAG_DEFINE_BUTTON2 || !ch.HasData())
    {
        return;
    }
    STagReader r;
    r.InitByteStream(ch.m_pBuffer, ch.m_nDataPos, ch.m_nDataEnd);
    int32_t nPos = ch.m_nDataPos;
    uint16_t nOffset = r.ReadU16();
    while (nOffset != 0)
    {
        nPos += nOffset;
        if (nPos + 4 > ch.m_nDataEnd)
        {
            break;
        }
        r.m_nPos = nPos;
        nOffset = r.ReadU16();
        uint16_t nCondition = r.ReadU16();
        int32_t nEnd = nOffset ? std::min<int32_t>(nPos + nOffset, ch.m_nDataEnd) : ch.m_nDataEnd;
        if (!fn(nCondition, ch.m_pBuffer + r.m_nPos, nEnd - r.m_nPos))
        {
            break;
        }
    }
}
