#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/DoubleRect.h"
#include "model/EffectObj.h"

// One letter of a text as the per-letter effects see it (twips, in the text object's space): the
// placement it is written with, its own place in the text, its pivot and its plain bounds in its own
// coordinates, and whether it draws anything. The effect frame loop keeps in m_effectMatrix and
// m_effectColor what it wrote for the letter last, so that the next letter effect starts from there.
struct SEffectLetter
{
    CMatrix3 m_matrix;
    CColorTransform m_color;
    CMatrix3 m_localMatrix;
    CColorTransform m_ownColor;
    CDoublePoint m_ptAnchor;
    CDoubleRect m_rcBounds{0.0, 0.0, 0.0, 0.0};
    bool m_bDrawable = true;
    // The character the letter shows (13 and 10 end and start lines).
    int m_nChar = 0;
    // The advance of the letter's glyph in twips (0 without a glyph).
    double m_dAdvance = 0;
    // The ink box of the letter's glyph from the glyph's origin on the baseline (twips).
    CDoubleRect m_rcGlyph{0.0, 0.0, 0.0, 0.0};
    CMatrix3 m_effectMatrix;
    CColorTransform m_effectColor;
};

// What a text effect works on in one generation: the letters in text order, and the text object
// itself, which stands in for the letters when the effect moves the whole object or the text cannot
// be split (a named instance, a dynamic or input field).
struct STextEffectTarget
{
    std::vector<SEffectLetter> m_aLetters;
    SEffectLetter m_text;
    bool m_bSplittable = true;
    // The text runs from right to left.
    bool m_bRightToLeft = false;
    // The text's plain bounds in its own coordinates.
    CDoubleRect m_rcBounds{0.0, 0.0, 0.0, 0.0};
};

// The placement a text effect writes for one letter (index into the letters; -1 the text itself,
// kCursor a typewriter's cursor) at one frame; a hidden letter is removed from the display.
struct SLetterPlacement
{
    static constexpr int kCursor = -2;
    int m_nLetter = -1;
    CMatrix3 m_matrix;
    CColorTransform m_color;
    bool m_bHidden = false;
};

// The time of one letter at one frame: raw is the frame minus the letter's start, local its place on
// its own timeline (-1 at its start state, length - 1 at its end state, outside when continuous).
struct SLetterTime
{
    double m_dRaw = 0;
    double m_dLocal = 0;
    double m_dLength = 0;
    bool m_bLoop = false;
    int m_nFrame = 0;
    int m_nIndex = 0;
};

// A letter's values as the evaluators exchange them: translation, axis angles (degrees), scales,
// alpha multiply (256 = opaque), tint amount (fraction) and tint colour 0x00BBGGRR.
struct SLetterValues
{
    CDoublePoint m_pos;
    CDoublePoint m_angles;
    CDoublePoint m_scales;
    double m_dAlpha = 256;
    double m_dTint = 0;
    uint32_t m_nColor = 0;
};

// Start (A), middle (B) and end (C) of each letter value, with the has-middle flags.
struct SLetterKeys
{
    struct SPair
    {
        CDoublePoint a, b, c;
        bool bMidX = false, bMidY = false;
    };
    struct SScalar
    {
        double a = 0, b = 0, c = 0;
        bool bMid = false;
    };
    SPair pos, angles, scales;
    SScalar alpha, tint;
    uint32_t nColorA = 0, nColorB = 0, nColorC = 0;
    bool bColorMid = false;
};

// Progress of a letter on its own timeline: 0 at local -1, 1 at local length - 1; 1 without a length.
double LetterProgress(double dLocal, double dLength);
// The forward-and-backward fold: the first half of the timeline plays forward, the second backward.
double FoldForwardBackward(double dLocal, double dLength);

// The colour transform of a letter's alpha multiply (256 = opaque), tint amount (a fraction) and tint
// colour 0x00BBGGRR: colours keep 1 - amount of themselves and take amount of the tint.
CColorTransform TintTransform(double dAlpha, double dTint, uint32_t nColor);

// Base of the effects that animate the letters of a static text one by one. It adds no setting; the
// letter timing and the frame loop belong to the cascade below.
class CTextLetterWriter;

class CTextEffectObj : public CEffectObj
{
    DECLARE_SERIAL(CTextEffectObj)
public:
    static constexpr uint8_t kSchema = 1;

    CTextEffectObj();
    explicit CTextEffectObj(CBrivoObj* pOwner);
    ~CTextEffectObj() override;
    // The effect record and one schema byte, which is not compared with the newest one.
    void Serialize(CArchive& ar) override;
    // The name of the effect's kind from the string table.
    QString GetDisplayName() const override;
    bool IsTextEffect() const override { return true; }

    virtual bool IsWholeObject() const { return false; }
    virtual bool SupportsLoop() const { return false; }
    // Whether the letters are animated one by one on this target.
    virtual bool IsComplex(const STextEffectTarget& target) const { return target.m_bSplittable; }
    // The effect begins: on a split text every letter starts from the text's last effect placement
    // followed by its own, and the text's own effect placement starts over; otherwise the text goes
    // on from where the effect before left it.
    void BeginEffect(STextEffectTarget& target) const;

    // ---- Writing a generated movie ----
    // The letters of a text need a depth each above the text's own.
    int GetFollowingDepthCount(CSwf*) const override;
    int GetTrailingDepthCount(CSwf*) const override;
    // Every frame the effect covers places the letters of its text (or the text as a whole) by the
    // placements the effect computes for that frame.
    bool WriteOwnFrame(CSymbolObj& target, CSwf* pSwf, int nOffset, const CMatrix3& m,
                       const CColorTransform& c) const override;
    void RemoveOwnPlacements(CSwf* pSwf) const override;
    // The placements of one frame of the effect (offset 0 .. frame count - 1) on its target.
    virtual std::vector<SLetterPlacement> ComputePlacements(int /*nOffset*/, STextEffectTarget& /*target*/)
    {
        return {};
    }
    // The letters of the effect's text were just taken from it, at the effect's start: letters of
    // the effect's own can be added to the writer.
    virtual void OnLettersBuilt(CSymbolObj& /*target*/, CTextLetterWriter& /*writer*/) {}

protected:
    // A leaf's record: this base's record, then under the load guard the leaf's schema byte and its
    // body. Loading refuses a byte newer than nSchema before fnLoad sees the stored version.
    void SerializeLeaf(CArchive& ar, uint8_t nSchema, const std::function<void()>& fnStore,
                       const std::function<void(int)>& fnLoad);

private:
    // What one generation keeps between the frames of the effect: the letters and their characters.
    struct SGeneration;
    void TakeOverStatesFromEarlierEffect(CSymbolObj& target, uint64_t nKey) const;
    mutable std::unique_ptr<SGeneration> m_pGeneration;
};

// The per-letter effects' base: letters start one after another (the cascade) in a chosen order,
// each runs its own copy of the animation over its own timeline, and the leaf effects answer a
// letter's placement at a point of that timeline.
class CTextEffectWithCascadeObj : public CTextEffectObj
{
    DECLARE_SERIAL(CTextEffectWithCascadeObj)
public:
    static constexpr uint8_t kCascadeSchema = 3;

    enum
    {
        AT_ADD_OR_REMOVE = 0,
        AT_FREEZE = 1,
        AT_CONTINUOUS = 2,
        AT_REPEATING = 3
    };
    enum
    {
        TIMING_DELAY = 0,
        TIMING_OVERLAP = 1,
        TIMING_DURATION = 2
    };

    CTextEffectWithCascadeObj() = default;
    explicit CTextEffectWithCascadeObj(CBrivoObj* pOwner)
        : CTextEffectObj(pOwner)
    {
    }
    // The bases write no settings of their own; every leaf writes the cascade block in its record.
    bool IsEqual(const CBrivoObj* pOther) const override;

    bool IsWholeObject() const override { return m_bWholeObject; }
    bool SupportsLoop() const override { return true; }
    bool IsComplex(const STextEffectTarget& target) const override
    {
        return !IsWholeObject() && CTextEffectObj::IsComplex(target);
    }
    bool LeavesVisible() const override;

    // ---- Settings ----
    bool m_bWholeObject = false;
    bool m_bCascading = true;
    int m_nDirection = 0; // 0 -->-->, 1 <--<--, 2 --><--, 3 <---->
    bool m_bInterleaved = false;
    bool m_bLoop = false;
    int m_nAtStart = AT_FREEZE;
    int m_nAtEnd = AT_FREEZE;
    int m_nInclude = 0; // 0 visible only, 1 all chars, 2 by x, 3 by y
    int m_nTimingMode = TIMING_OVERLAP;
    double m_dTimingPercent = 10.0;

    // ---- Cascade timing, in frames, for n slots over F frames ----
    virtual double GetCascadeOverlap(int n, int F) const;
    virtual double GetLetterDuration(int n, int F) const;
    virtual double GetCascadeDelay(int n, int F) const;
    double GetLetterStartFrame(double dKey, int n, int F) const { return dKey * GetCascadeDelay(n, F); }
    double GetLetterTimelineLength(int F, double dDuration) const;
    static bool IsAfterLetterEnd(double dRaw, double dLength, int nFrame, int F)
    {
        return dRaw > dLength - 1 || nFrame >= F - 1;
    }
    static bool IsBeforeLetterStart(double dRaw, double, int nFrame, int) { return dRaw < -1 || nFrame < 0; }
    bool IsHiddenAfterEnd(double dRaw, double dLength, int nFrame, int F) const;
    bool IsHiddenBeforeStart(double dRaw, double dLength, int nFrame, int F) const;

    // ---- The letter table ----
    // Rebuilds the table from the target: the number of entries.
    int BuildLetterTable(const STextEffectTarget& target);
    // The letter of an entry (-1 the text itself) and its start frame.
    int GetEntryLetter(int i) const { return m_aEntries[size_t(i)].nLetter; }
    double GetEntryStart(int i) const { return m_aEntries[size_t(i)].dStart; }
    double GetLetterDurationFrames() const { return m_dLetterDuration; }
    double GetLetterTimelineLengthFrames() const { return m_dLetterTimelineLength; }
    // The smallest and largest x of the pivots of entries 0 .. count - 1 (both 0 when the text is
    // not split): their distance.
    double GetLetterExtent(const STextEffectTarget& target, int nCount, double& dMinX, double& dMaxX) const;
    // The time of entry i at the frame.
    SLetterTime GetLetterTime(int nFrame, int F, int i) const;

    // The pivot of a letter in its own coordinates, and where it lies in the text's space.
    static CDoublePoint GetLetterPosition(const SEffectLetter& letter)
    {
        return letter.m_matrix.TransformPoint(letter.m_ptAnchor);
    }

    // The placements of one frame (0 .. frame count - 1), the effect's per-frame loop; the letters
    // keep what was written for them as their effect placement.
    std::vector<SLetterPlacement> ComputeFrame(int nFrame, STextEffectTarget& target);
    std::vector<SLetterPlacement> ComputePlacements(int nOffset, STextEffectTarget& target) override
    {
        return ComputeFrame(nOffset, target);
    }

    // ---- Letter evaluators the leaves override ----
    virtual void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount);
    virtual void GetLetterKeyStates(SLetterKeys& keys, const SLetterValues& current, const SLetterTime& t);
    virtual void InterpolateLetterState(SLetterValues& v, const SLetterKeys& keys,
                                        const SLetterTime& t) const;
    virtual void ComputeLetterState(SLetterValues& v, const SEffectLetter& letter, const SLetterTime& t);
    // The letter's placement for this frame: m comes with its translation moved to the letter's pivot.
    virtual void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                  const SLetterTime& t);

    // ---- The settings block of the movie file ----
    void WriteCascadeBlock(CArchive& ar) const;
    // nVersion 0 reads the block's schema byte; older leaves pass the version their records imply.
    void ReadCascadeBlock(CArchive& ar, int nVersion);

protected:
    struct SEntry
    {
        int nLetter = -1;
        double dStart = 0;
        double dKey = 0;
    };
    std::vector<SEntry> m_aEntries;
    double m_dLetterDuration = 0;
    double m_dLetterTimelineLength = 0;
    // The target of the frame being computed, for the evaluators that measure letters.
    const STextEffectTarget* m_pFrameTarget = nullptr;
};
