#pragma once

#include <vector>

#include "media/MediaObj.h"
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

enum ESource
{
    SOUND_ONLY,
    VIDEO_ONLY,
    VIDEO_AND_SOUND
};

// A media character over a source in memory: a second of silence at 11025 Hz and/or a 64 x 48 picture.
inline MediaHandle NewMedia(ESource nKind, const QString& strPath = QStringLiteral("/tmp/clip.avi"))
{
    auto* pSource = new CMediaObj;
    if (nKind == SOUND_ONLY)
    {
        const std::vector<int16_t> aSamples(11025, 0);
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    }
    else
    {
        pSource->m_aRawSource.assign(64 * 48 * 4, 0);
        pSource->m_nRawWidth = 64;
        pSource->m_nRawHeight = 48;
        pSource->m_nRawBitsPerPixel = 32;
        pSource->m_bRawHasAudio = nKind == VIDEO_AND_SOUND;
        pSource->m_nRawSampleRate = 11025;
        pSource->m_nRawChannels = 1;
        pSource->m_nRawBytesPerSample = 2;
        pSource->m_dFrameRate = 15;
        pSource->m_dVideoDuration = 2;
    }
    pSource->SetFilePath(strPath);
    return CharacterOf(pSource, 3);
}
} // namespace dialogtest
