// The sound of a timeline row: which cells it plays through and its waveform in them.
#include "panels/timeline/ui/TimelineSound.h"

#include <algorithm>

#include <QPainter>
#include <QRect>

#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SpriteObj.h"

STimelineSound GetRowSound(CBrivoObj* pObject, double dFrameRate)
{
    STimelineSound sound;
    sound.pStream = DynamicDowncast<CMediaStreamObj>(pObject);
    if (!sound.pStream && DynamicDowncast<CSpriteObj>(pObject))
    {
        sound.pStream = DynamicDowncast<CMediaStreamObj>(pObject->GetLibraryItem());
    }
    sound.pShaper = DynamicDowncast<CSymbolObj>(pObject);
    if (!sound.pStream || !sound.pShaper)
    {
        sound.pStream = nullptr;
        return sound;
    }
    const CMediaCore* pCore = sound.pStream->GetMediaCore();
    if (!pCore)
    {
        sound.pStream = nullptr;
        return sound;
    }
    sound.bTargetable = sound.pStream->IsTargetable();
    sound.nLength =
        std::max(sound.pStream->GetAudioFrames(dFrameRate), sound.pStream->GetVideoFrames(dFrameRate));
    if (pCore->HasAudio())
    {
        sound.pSource = pCore->GetMediaObj();
    }
    return sound;
}

int SoundStartAt(const CBrivoObj* pObject, int t)
{
    const CSymbolObj* pSymbol = DynamicDowncast<CSymbolObj>(pObject);
    if (!pSymbol)
    {
        return 0;
    }
    const CEffectList& list = pSymbol->GetEffectList();
    const POSITION posFirst = list.GetChildren().GetHeadPosition();
    if (!posFirst)
    {
        return 0;
    }
    POSITION pos = posFirst;
    int nStart = list.GetNextItem(pos)->GetStartFrame();
    while (pos)
    {
        const CEffectObj* e = list.GetNextItem(pos);
        if (e->GetStartFrame() <= t && (e->IsShow() || e->IsAudioRestart()))
        {
            nStart = e->GetStartFrame();
        }
    }
    return nStart;
}

QColor SoundTint(const QColor& colour)
{
    return QColor(colour.red(), colour.green() * 7 / 8, colour.blue());
}

namespace
{
struct SAudioEasing
{
    double dAmount = 0;
    bool bEaseIn = false;
    bool bEaseOut = false;
};

void DrawSlice(QPainter& p, const QRect& rc, const STimelineSound& sound, int nFrom, int nTo,
               double dFrameRate, const double adStart[2], const double adEnd[2], const QColor& colour,
               const SAudioEasing& easing)
{
    if (!sound.pSource || dFrameRate <= 0)
    {
        return;
    }
    p.save();
    p.setPen(colour);
    p.setClipRect(rc, Qt::IntersectClip);
    sound.pSource->DrawWaveform(p, rc, nFrom / dFrameRate, nTo / dFrameRate, adStart, adEnd, 0,
                                easing.dAmount, easing.bEaseIn, easing.bEaseOut);
    p.restore();
}
} // namespace

void DrawCellWaveform(QPainter& p, const QRect& rcCell, const STimelineSound& sound, int t, int nSoundStart,
                      double dFrameRate, const QColor& colour)
{
    double adStart[2] = {1, 1}, adEnd[2] = {1, 1};
    const CEffectList& effects = sound.pShaper->GetEffectList();
    CMediaStreamObj::GetVolumeOfEffectsAt(effects, t, adStart, adEnd);
    DrawSlice(p, rcCell, sound, t - nSoundStart, t - nSoundStart + 1, dFrameRate, adStart, adEnd, colour, {});
}

void DrawEffectWaveform(QPainter& p, const QRect& rcBar, const STimelineSound& sound,
                        const CEffectObj& effect, int nSoundStart, double dFrameRate, const QColor& colour)
{
    // The bar runs from the beginning of the effect's first frame to the end of its last one.
    double adStart[2] = {1, 1}, adEnd[2] = {1, 1}, adUnused[2] = {1, 1};
    const CEffectList& effects = sound.pShaper->GetEffectList();
    CMediaStreamObj::GetVolumeOfEffectsAt(effects, effect.GetStartFrame(), adStart, adUnused);
    CMediaStreamObj::GetVolumeOfEffectsAt(effects, effect.GetLastFrame(), adUnused, adEnd);
    const SEffectEasing& easing = effect.GetEasing();
    constexpr int kAudio = SEffectEasing::CHANNEL_AUDIO;
    DrawSlice(p, rcBar, sound, effect.GetStartFrame() - nSoundStart, effect.GetLastFrame() - nSoundStart + 1,
              dFrameRate, adStart, adEnd, colour,
              {easing.m_aAmount[kAudio], easing.m_abEaseIn[kAudio], easing.m_abEaseOut[kAudio]});
}
