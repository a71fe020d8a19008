#pragma once

#include "model/BrivoObj.h"
#include "model/MediaCore.h"

// Media characters for the Import Video dialog's tests.
namespace dialogtest
{
// A character over a source, of the streams given, the video in H.263.
inline MediaHandle CharacterOf(CMediaObj* pSource, int nStreams)
{
    MediaHandle h(new CMediaCore);
    h->SetMediaObj(pSource);
    h->m_nStreams = uint8_t(nStreams);
    h->m_nVideoCodec = 2;
    return h;
}

// A working copy of a character, as the dialog's callers give it.
inline MediaHandle Copy(const MediaHandle& h)
{
    MediaHandle hCopy(new CMediaCore);
    hCopy->CopyFrom(h.Get());
    return hCopy;
}
} // namespace dialogtest
