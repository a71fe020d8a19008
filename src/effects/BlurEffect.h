#pragma once

#include <vector>

#include "model/EffectObj.h"

// Imitates a blur, which SWF lacks, by placing semi-transparent copies of the object at the depths
// just below it, stretched or offset, converging onto the object (blur in) or spreading from it
// (blur out). The copies' alpha is chosen so that all of them stacked reach 90 % of the object's.
class CEffectBlur : public CEffectObj
{
    DECLARE_SERIAL(CEffectBlur)
public:
    static constexpr uint8_t kSchema = 3;
    // More copies than a movie file accepts: a record beyond it is damaged.
    static constexpr int kMaxCopies = 1000;
    enum
    {
        BLUR_STRETCH,
        BLUR_OFFSET,
        BLUR_STREAK
    };

    CEffectBlur();
    explicit CEffectBlur(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8014; }
    int GetDisplayNameId() const override { return 7173; }
    QString GetDisplayName() const override;
    bool LeavesVisible() const override { return CEffectObj::LeavesVisible() && !m_bBlurOut; }
    bool ChangesAppearance() const override { return true; }
    // Depths the copies take below the object: a pair per copy but one in offset mode.
    int GetExtraCopies() const { return m_nBlurMode == BLUR_OFFSET ? 2 * m_nBlurCopies - 1 : m_nBlurCopies; }
    int GetLeadingDepthCount(CSwf*) const override { return GetExtraCopies(); }
    // Places the object and its copies at the object's depth and the depths below it; at the last
    // frame the copies leave, and the object too once it has blurred out.
    bool WriteOwnFrame(CSymbolObj& target, CSwf* pSwf, int nOffset, const CMatrix3& m,
                       const CColorTransform& c) const override;

    // One placement of a frame: the object itself (depth offset 0) or a copy at depth - offset.
    struct SPlacement
    {
        int m_nDepthBelow;
        CMatrix3 m_matrix;
        CColorTransform m_color;
    };
    // What the effect places at a frame (0 .. count - 1) of an object at matrix m, colour c, whose
    // box at m is rcBounds (twips): the object and its copies before the last frame; at the last
    // frame the object alone, or nothing once it has blurred out. A streak comes from the edge of
    // rcStage (twips).
    std::vector<SPlacement> GetPlacements(int nFrame, const CMatrix3& m, const CColorTransform& c,
                                          const CDoubleRect& rcBounds,
                                          const CDoubleRect& rcStage = CDoubleRect()) const;
    // The alpha multiplier of each copy for an object alpha multiplier e (256 = opaque).
    int GetCopyAlpha(double e) const;
    // The alpha of each placement of a streak: n + 1 layers of it together cover 90 % of e.
    double GetStreakAlpha(double e) const;

    void SetBlur(int nMode, int nDirection, bool bOut, int nCopies, int nSpread);
    void SetBlurFade(bool b) { m_bBlurFade = b; }
    void SetBlurEasing(double dAmount, bool bIn, bool bOut);

    // ---- Settings, as the Blur page edits them ----
    int m_nBlurMode = BLUR_STRETCH;
    int m_nBlurDirection = 0;
    bool m_bBlurOut = false;
    int m_nBlurCopies = 5;
    int m_nBlurSpread = 20; // percent per copy
    double m_dBlurEasing = 0.0;
    bool m_bBlurEaseIn = false;
    bool m_bBlurEaseOut = false;
    bool m_bBlurFade = true;

protected:
    double Progress(int nFrame) const;
    void AddStreakPlacements(std::vector<SPlacement>& a, int nFrame, const CMatrix3& m,
                             const CColorTransform& c, const CDoubleRect& rcBounds,
                             const CDoubleRect& rcStage) const;
};
