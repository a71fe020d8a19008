#pragma once

#include "model/EffectObj.h"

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
