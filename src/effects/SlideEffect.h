#pragma once

#include "model/EffectObj.h"

// Moves the object in from beyond a stage edge or corner to its place, or from its place out beyond
// one ("Slide In From Left" ...). The off-stage position is worked out when the effect starts, from
// the stage size and the object's box at the scale and turn it has then: one pixel past the edge.
class CEffectSlide : public CEffectObj
{
    DECLARE_SERIAL(CEffectSlide)
public:
    enum
    {
        SIDE_LEFT,
        SIDE_RIGHT,
        SIDE_TOP,
        SIDE_BOTTOM,
        SIDE_TOP_LEFT,
        SIDE_TOP_RIGHT,
        SIDE_BOTTOM_LEFT,
        SIDE_BOTTOM_RIGHT,
        SIDE_COUNT
    };

    CEffectSlide();
    CEffectSlide(bool bSlideOut, int nSide, CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8023; }
    QString GetDisplayName() const override;
    bool LeavesVisible() const override { return CEffectObj::LeavesVisible() && !m_bSlideOut; }
    int GetEditableFrame() const override { return m_bSlideOut ? INT_MIN : GetLastFrame(); }
    void SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const override;
    // Sliding out, the end lies beyond the stage: an edit there changes nothing. Sliding in, the
    // object comes to rest where it was placed before the slide, so the effect before takes the same
    // placement, and the edit is the object's own placement when the slide is its first effect.
    bool GetKeyMatrix(const CMatrix3& m, CEffectObj* pPrevious) override;

    bool IsSlideOut() const { return m_bSlideOut; }
    void SetSlideOut(bool b) { m_bSlideOut = b; }
    int GetSlideSide() const { return m_nSlideSide; }
    // A side outside the eight is the left one.
    void SetSlideSide(int nSide) { m_nSlideSide = nSide >= 0 && nSide < SIDE_COUNT ? nSide : SIDE_LEFT; }

protected:
    bool m_bSlideOut = false;
    int m_nSlideSide = SIDE_LEFT;
};
