#pragma once

#include "effects/TextEffects.h"

// One key state of the Transform family: offsets (pixels), spacing from the text's origin, scales
// and opacity (percent), axis turns (degrees), tint amount (percent) and tint colour 0x00BBGGRR.
struct ScaleLetterKey
{
    double xOffset = 0, yOffset = 0;
    double xSpacing = 100, ySpacing = 100;
    double xScale = 100, yScale = 100;
    double xAngle = 0, yAngle = 0;
    double alpha = 100;
    double colorMul = 0;
    uint32_t colorAdd = 0;
    bool operator==(const ScaleLetterKey&) const = default;
    bool IsNeutral() const;
    // The value of channel i (0 .. 9; 9 the tint amount).
    double& Channel(int i);
    double Channel(int i) const { return const_cast<ScaleLetterKey*>(this)->Channel(i); }
};

// "Transform": every letter goes from a start state, optionally through a middle one, to an end
// state of offset, spacing, scale, turn, opacity and tint, timed by the cascade.
class CEffectScaleLetter : public CTextEffectWithCascadeObj
{
    DECLARE_SERIAL(CEffectScaleLetter)
public:
    static constexpr uint8_t kSchema = 11;
    static constexpr int kChannelCount = 10;

    CEffectScaleLetter() { InitDefaults(); }
    explicit CEffectScaleLetter(CBrivoObj* pOwner)
        : CTextEffectWithCascadeObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8021; }
    int GetDisplayNameId() const override { return 7181; }
    bool LeavesVisible() const override;
    void GetLetterKeyStates(SLetterKeys& keys, const SLetterValues& current, const SLetterTime& t) override;

    void InitDefaults();
    // A channel's middle back to the mean of its ends; the tint colour's byte by byte, rounded down.
    void ResetMiddleToMean(int nChannel);
    static uint32_t MeanColor(uint32_t a, uint32_t c);
    // The block's fields after its version byte, and their reading by version (11 and later read
    // alike); the cascade block follows.
    void WriteScaleLetterBlock(CArchive& ar) const;
    void ReadScaleLetterBlock(CArchive& ar, int nVersion);

    ScaleLetterKey m_startKey;
    ScaleLetterKey m_endKey;
    ScaleLetterKey m_middleKey;
    bool m_abHasMiddle[kChannelCount] = {};

protected:
    // A channel's middle value: the middle key's with its flag, else the mean of start and end.
    double MidValue(int nChannel) const;
    // The layouts before the keyed block, and the steps their family shares.
    void ReadOldScaleLetterBlock(CArchive& ar, int nVersion);
    // Steps the older layouts of the family share.
    void ReadOldYChannels(CArchive& ar, bool bStored);
    void ReadOldSpacingAndTint(CArchive& ar, bool bStored, bool bXSpacingToo);
    void ReadOldMiddle(CArchive& ar, bool bStored);
    void SetOldEnds(bool bReversed);
};

// "Revert": every letter goes back in a straight line from where earlier text effects left it to
// its own place and colour in the text.
class CEffectRevertText : public CTextEffectWithCascadeObj
{
    DECLARE_SERIAL(CEffectRevertText)
public:
    static constexpr uint8_t kSchema = 5;

    CEffectRevertText() { InitDefaults(); }
    explicit CEffectRevertText(CBrivoObj* pOwner)
        : CTextEffectWithCascadeObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    int GetTypeNameId() const override { return 8020; }
    int GetDisplayNameId() const override { return 7180; }
    // The letters stand in their places at the end even when each is removed after reverting.
    bool LeavesVisible() const override { return true; }
    void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                          const SLetterTime& t) override;

private:
    void InitDefaults();
};

// "Alternate": the Transform's channels weighted letter by letter by a periodic pattern; by default
// every other letter comes in from above and the ones between from below.
class CEffectAlternate : public CEffectScaleLetter
{
    DECLARE_SERIAL(CEffectAlternate)
public:
    static constexpr uint8_t kSchema = 11;
    enum
    {
        ALT_ALL = 0,
        ALT_OPPOSITE = 1,
        ALT_SAME = 2
    };

    CEffectAlternate() { InitAlternateDefaults(); }
    explicit CEffectAlternate(CBrivoObj* pOwner)
        : CEffectScaleLetter(pOwner)
    {
        InitAlternateDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8013; }
    int GetDisplayNameId() const override { return 7172; }
    void GetLetterKeyStates(SLetterKeys& keys, const SLetterValues& current, const SLetterTime& t) override;

    // The weight of a channel's mode for letter i: 1 for all, w(i) opposite, |w(i)| same, with
    // w(i) = -cos(360 (i - phase) / period).
    double GetFactor(int nMode, int i) const;

    double m_dPeriod = 2;
    double m_dPhase = 0;
    // Per channel in channel order (offsets, spacing, scales, angles, alpha, colour).
    int m_anMode[kChannelCount] = {};

private:
    void ReadOldAlternateBlock(CArchive& ar, int nVersion);

private:
    void InitAlternateDefaults();
};

// "Squeeze": the letters' horizontal spacing closes up towards the text's origin, its leftmost or
// its rightmost letter.
class CEffectSqueeze : public CEffectScaleLetter
{
    DECLARE_SERIAL(CEffectSqueeze)
public:
    static constexpr uint8_t kSchema = 12;

    CEffectSqueeze() { InitSqueezeDefaults(); }
    explicit CEffectSqueeze(CBrivoObj* pOwner)
        : CEffectScaleLetter(pOwner)
    {
        InitSqueezeDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8025; }
    int GetDisplayNameId() const override { return 7185; }
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void GetLetterKeyStates(SLetterKeys& keys, const SLetterValues& current, const SLetterTime& t) override;

    int m_nAlignment = 0; // 0 the origin, 1 the leftmost letter, 2 the rightmost

private:
    void InitSqueezeDefaults();
    void ReadOldSqueezeBlock(CArchive& ar, int nVersion);
    double m_dLeftX = 0;
    double m_dRightX = 0;
};

// "Wave": a train of waves travels through the letters, lifting, spacing, scaling, turning, fading
// and tinting each letter as it passes; the letters may turn to follow the wave's slope.
class CEffectWave : public CTextEffectWithCascadeObj
{
    DECLARE_SERIAL(CEffectWave)
public:
    static constexpr uint8_t kSchema = 9;
    // The channels whose phase flag takes the wave shifted by a quarter period.
    enum
    {
        PH_X,
        PH_Y,
        PH_XSPACING,
        PH_YSPACING,
        PH_XSCALE,
        PH_YSCALE,
        PH_XANGLE,
        PH_YANGLE,
        PH_ALPHA,
        PH_COLOR,
        PHASE_COUNT
    };

    CEffectWave() { InitWaveDefaults(); }
    explicit CEffectWave(CBrivoObj* pOwner)
        : CTextEffectWithCascadeObj(pOwner)
    {
        InitWaveDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8028; }
    int GetDisplayNameId() const override { return 7188; }
    bool SupportsLoop() const override { return false; }
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void ComputeLetterState(SLetterValues& v, const SEffectLetter& letter, const SLetterTime& t) override;
    double GetPhaseSpan() const { return m_dPhaseSpan; }
    // Set when a record older than the wave train was read: one wave every that many frames.
    int GetLegacyPeriod() const { return m_bNeedsLegacyConversion ? m_nLegacyPeriod : 0; }
    // A wave of an old record ran one wave every period frames over the whole effect: it becomes a
    // train of whole waves that crosses the text, shortened to fit, with Place effects holding the
    // object before and after it.
    void ConvertToCurrentForm() override;

    int m_nCycles = 1;
    double m_dWavelength = 300; // pixels
    bool m_bRotate = true;
    bool m_bDecay = false;
    double m_dXOffset = 0, m_dYOffset = -20;
    double m_dXSpacing = 100, m_dYSpacing = 100;
    double m_dXScale = 100, m_dYScale = 100;
    double m_dXAngle = 0, m_dYAngle = 0;
    double m_dAlpha = 100;
    double m_dColorMul = 0;
    uint32_t m_nColorAdd = 0;
    bool m_abPhase[PHASE_COUNT] = {};
    bool m_bStartStraight = true;
    bool m_bEndStraight = true;

private:
    void InitWaveDefaults();
    double Wavelength() const;
    double m_dMinX = 0;
    double m_dMaxX = 0;
    double m_dPhaseSpan = 360;
    int m_nLegacyPeriod = 0;
    bool m_bNeedsLegacyConversion = false;
};

// "Typewriter": letters appear one after another at a fixed interval while a cursor moves along the
// text, flashing a number of times at the start and end of every line. Its length follows from the
// text.
class CEffectTypewriter : public CTextEffectObj
{
    DECLARE_SERIAL(CEffectTypewriter)
public:
    static constexpr uint8_t kSchema = 2;
    // The letter index of the cursor's placement.
    static constexpr int kCursor = SLetterPlacement::kCursor;

    CEffectTypewriter() { InitDefaults(); }
    explicit CEffectTypewriter(CBrivoObj* pOwner)
        : CTextEffectObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8027; }
    int GetDisplayNameId() const override { return 7187; }
    bool IsDurationEditable() const override { return false; }

    // The length the text needs, stored as the frame count: every line start costs x + 2 s x frames,
    // every line end 2 e x and every other character c.
    int UpdateFrameCount(const STextEffectTarget& target);
    // The length of the object's text now (after its settings or its text changed). A movie file
    // keeps the length: its text has no letters yet when the effect is read.
    void RefreshTiming() override;
    // Whether a cursor is drawn at all.
    bool NeedsCursor() const;
    // The cursor letter as the text would place it at its origin, with its glyph bounds.
    void SetCursorLetter(const SEffectLetter& cursor) { m_cursor = cursor; }
    // The cursor takes the depth above the letters.
    int GetFollowingDepthCount(CSwf* pSwf) const override
    {
        return CTextEffectObj::GetFollowingDepthCount(pSwf) + 1;
    }
    // The cursor of the text's font, when one is drawn.
    void OnLettersBuilt(CSymbolObj& target, CTextLetterWriter& writer) override;
    // The letters typed by the frame and the cursor (letter kCursor; hidden when it blinks off).
    std::vector<SLetterPlacement> ComputeFrame(int nFrame, const STextEffectTarget& target) const;
    std::vector<SLetterPlacement> ComputePlacements(int nOffset, STextEffectTarget& target) override
    {
        return ComputeFrame(nOffset, target);
    }

    double m_dCharInterval = 1;
    double m_dFlashInterval = 4;
    int m_nFlashesAtLineStart = 1;
    int m_nFlashesAtLineEnd = 2;
    int m_nCursorChar = 95;
    bool m_bShowCursorWhileTyping = true;

private:
    void InitDefaults() {}
    SEffectLetter m_cursor;
};
