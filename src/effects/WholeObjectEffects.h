#pragma once

#include "model/EffectObj.h"

class CAudioObj;

// Fades the object in from transparent or out to transparent ("Fade In", "Fade Out"). Full opacity
// is 255/256 on a shape with a bitmap fill. After a visible effect a fade out starts from the
// object's alpha at that moment.
class CEffectFade : public CEffectObj
{
    DECLARE_SERIAL(CEffectFade)
public:
    static constexpr uint8_t kSchema = 2;

    CEffectFade();
    CEffectFade(bool bFadeOut, CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8017; }
    int GetDisplayNameId() const override { return 7176 + (m_bFadeOut ? 1 : 0); }
    QString GetDisplayName() const override;
    bool LeavesVisible() const override { return CEffectObj::LeavesVisible() && !m_bFadeOut; }
    bool ChangesAppearance() const override { return true; }
    void SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const override;

    bool IsFadeOut() const { return m_bFadeOut; }
    void SetFadeOut(bool b) { m_bFadeOut = b; }

protected:
    void LoadOldDirectionClass(CArchive& ar, bool bFadeOut);

    bool m_bFadeOut = true;
};

// Fade effects of old files, each for one direction; they read as fades.
class CEffectFadeIn : public CEffectFade
{
    DECLARE_SERIAL(CEffectFadeIn)
public:
    void Serialize(CArchive& ar) override;
};

class CEffectFadeOut : public CEffectFade
{
    DECLARE_SERIAL(CEffectFadeOut)
public:
    void Serialize(CArchive& ar) override;
};

// Grows the object from nothing to its size, or shrinks it to nothing ("Zoom In", "Zoom Out").
class CEffectZoom : public CEffectObj
{
    DECLARE_SERIAL(CEffectZoom)
public:
    CEffectZoom();
    CEffectZoom(bool bZoomOut, CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8029; }
    int GetDisplayNameId() const override { return 7189 + (m_bZoomOut ? 1 : 0); }
    QString GetDisplayName() const override;
    bool LeavesVisible() const override { return CEffectObj::LeavesVisible() && !m_bZoomOut; }
    void SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const override;

    bool IsZoomOut() const { return m_bZoomOut; }
    void SetZoomOut(bool b) { m_bZoomOut = b; }

protected:
    bool m_bZoomOut = true;
};

// Base of the effects that play their object's sound over their frames rather than move it. Its
// record is the effect record and a schema byte (1). The sound itself is written by the object's
// media writer, which reads the audio levels of the effect for every frame.
class CSoundEffectObj : public CEffectObj
{
    DECLARE_SERIAL(CSoundEffectObj)
public:
    CSoundEffectObj() = default;
    explicit CSoundEffectObj(CBrivoObj* pOwner)
        : CEffectObj(pOwner)
    {
    }
    void Serialize(CArchive& ar) override;
    bool PlaysSound() const override { return true; }
    // The audio object the effect belongs to (the nearest symbol at or above it), or null.
    CAudioObj* GetAudioObject();
};

// Plays the object's sound from its start frame for as long as the sound lasts ("Play"). It neither
// moves nor shows the object, so it writes no placement; its duration is the sound's, not the
// user's. The record: the sound effect record, a schema byte (1) and the start frame again.
class CEffectSoundPlay : public CSoundEffectObj
{
    DECLARE_SERIAL(CEffectSoundPlay)
public:
    CEffectSoundPlay();
    explicit CEffectSoundPlay(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    int GetDisplayNameId() const override { return 7352; }
    QString GetDisplayName() const override;
    bool IsDurationEditable() const override { return false; }
    bool LeavesVisible() const override { return false; }
    // The states stay empty: a sound has no placement to change and no expressions to read.
    void SetupStates(const SEffectContext&, SEffectState& start, SEffectState& end) const override
    {
        start.Clear();
        end.Clear();
    }
    // Nothing reaches the display list; the object's media writer writes the sound.
    bool WriteOwnFrame(CSymbolObj&, CSwf*, int, const CMatrix3&, const CColorTransform&) const override
    {
        return true;
    }
    // The frame count follows the length of the object's sound (in frames at the movie's rate) once
    // it has one.
    void RefreshTiming() override;
    void OnLoadedWithOwner() override { RefreshTiming(); }
};
