#pragma once

#include "foundation/DoublePoint.h"
#include "foundation/DoublePointArray.h"
#include "foundation/Matrix3.h"
#include "swf/model/ColorTransform.h"

class CArchive;

// The start or end state of an effect: per channel a mode word and values. The mode bits say how a
// component is found from the object's current placement when the effect starts: 0x10 takes the
// value, 0x04 adds it, 0x08 subtracts it, none keeps the current value (absolute wins over add, add
// over subtract). A point channel uses 0x20, 0x40 and 0x80 the same way for its second component.
// Units as the settings pages show them: pixels, percent, degrees; colour add terms on the colour
// transform's own scale.
struct SEffectState
{
    enum
    {
        MODE_ADD_X = 0x04,
        MODE_SUBTRACT_X = 0x08,
        MODE_ABSOLUTE_X = 0x10,
        MODE_ADD_Y = 0x20,
        MODE_SUBTRACT_Y = 0x40,
        MODE_ABSOLUTE_Y = 0x80,
        MODE_ABSOLUTE = MODE_ABSOLUTE_X | MODE_ABSOLUTE_Y,
        MODE_ADD = MODE_ADD_X | MODE_ADD_Y,
    };

    // The whole numbers first and the doubles after them: each mode word beside its value would pad
    // the state to 144 bytes instead of 120, and every effect keeps two states.
    int m_nPositionMode = 0;
    int m_nScaleMode = 0;
    int m_nAngleMode = 0;
    int m_nAlphaMode = 0;
    int m_nColorMode = 0;
    int m_nAlphaAdd = 0;
    int m_nRedAdd = 0;
    int m_nGreenAdd = 0;
    int m_nBlueAdd = 0;
    int m_bSeparateChannels = 0;
    CDoublePoint m_ptPosition; // pixels
    CDoublePoint m_ptScale;    // percent
    CDoublePoint m_ptAngles;   // degrees: x-axis angle, y-axis angle (90 above x is a pure rotation)
    double m_dAlpha = 0.0;     // percent
    double m_dRed = 0.0;       // multipliers in percent
    double m_dGreen = 0.0;
    double m_dBlue = 0.0;

    bool IsEmpty() const
    {
        return m_nPositionMode == 0 && m_nScaleMode == 0 && m_nAngleMode == 0 && m_nAlphaMode == 0 &&
               m_nColorMode == 0;
    }
    bool HasColorChange() const { return m_nAlphaMode != 0 || m_nColorMode != 0; }
    void Clear() { *this = SEffectState(); }
    bool operator==(const SEffectState&) const = default;

    // The state as the placement it gives an object at the identity placement and neutral colour.
    void SetFromMatrix(const CMatrix3& m);
    void SetFromColorTransform(const CColorTransform& c);
    // The colour transform of the state's own values (multipliers x 2.56, add terms as stored).
    CColorTransform GetOwnColorTransform() const;

    // The record of one state (position, scale, angles, alpha, colour); the separate-channels flag
    // only where the layout carries it.
    void Write(CArchive& ar) const;
    void Read(CArchive& ar, bool bWithSeparateFlag);
};

// Easing of the seven channels, in this order: position (motion path), scale, angles, alpha,
// colour, audio, video. Amount 2 with ease-in gives t squared; a negative amount starts fast.
struct SEffectEasing
{
    enum
    {
        CHANNEL_POSITION,
        CHANNEL_SCALE,
        CHANNEL_ANGLES,
        CHANNEL_ALPHA,
        CHANNEL_COLOR,
        CHANNEL_AUDIO,
        CHANNEL_VIDEO,
        CHANNEL_COUNT
    };
    double m_aAmount[CHANNEL_COUNT] = {};
    bool m_abEaseIn[CHANNEL_COUNT] = {};
    bool m_abEaseOut[CHANNEL_COUNT] = {};

    bool IsEmpty() const;
    bool operator==(const SEffectEasing&) const = default;
    // Progress at a frame of count frames for one channel (the last frame reaches 1).
    double Progress(int nChannel, double dFrame, double dCount) const;
};

// ---- Resolving states against the object's placement ----

// One component by the mode bits (bAbs, bAdd, bSub of that component).
double ResolveEffectComponent(int nMode, bool bSecond, double dCurrent, double dValue);
CDoublePoint ResolveEffectPoint(int nMode, const CDoublePoint& current, const CDoublePoint& value);

// Start and end of a transform, in twips, factors and degrees.
struct SEffectTransformStates
{
    CDoublePoint m_ptStart;
    CDoublePoint m_ptEnd;
    CDoublePoint m_ptStartScales;
    CDoublePoint m_ptEndScales;
    CDoublePoint m_ptStartAngles;
    CDoublePoint m_ptEndAngles;
};

// The start and end placement of an effect on an object whose current placement is m and whose
// reference point (transform centre, in its own coordinates, twips) is ptReference. A rotation or
// scaling turns about the reference point unless the position is given absolutely.
SEffectTransformStates ComputeEffectTransformStates(const SEffectState& start, const SEffectState& end,
                                                    const CMatrix3& m, const CDoublePoint& ptReference);

// The start and end colour transforms of an effect on an object with the current colour transform
// c; own is the object's own colour transform (the base that the states apply to).
void ComputeEffectColorStates(const SEffectState& start, const SEffectState& end, const CColorTransform& c,
                              const CColorTransform& own, CColorTransform& startOut, CColorTransform& endOut);
// The start colour alone, as above: what an effect leaves to its end is not worked out.
CColorTransform ComputeEffectStartColor(const SEffectState& start, const CColorTransform& c,
                                        const CColorTransform& own);

// The colour at frame nFrame of nCount: alpha terms by the alpha easing, the six colour terms by the
// colour easing, each rounded.
CColorTransform InterpolateEffectColor(const SEffectEasing& easing, int nFrame, int nCount,
                                       const CColorTransform& start, const CColorTransform& end);

// Turning the object with its path: the path's tangents at its start and end (twips, any length).
// With m_bOverride the object turns by exactly as much as the tangent has turned since the start;
// without it, the start and end angles stay the object's angles relative to the tangent at the two
// ends, and the last frame keeps the plain end angles.
struct SEffectOrientation
{
    bool m_bOverride = false;
    CDoublePoint m_ptStartTangent;
    CDoublePoint m_ptEndTangent;
};

// The matrix at frame nFrame of nCount moving from the start to the end placement: the reference
// point travels the path (Bezier control points, twips; straight from where the start placement puts
// it to where the end one does when there is none) at constant speed by the position easing, scales
// and angles by their own easing; with pOrient the angles follow the path's tangent.
CMatrix3 InterpolateEffectPlacement(const SEffectEasing& easing, int nFrame, int nCount,
                                    const SEffectTransformStates& states, const CDoublePoint& ptReference,
                                    const CDoublePointArray* pPath = nullptr,
                                    const SEffectOrientation* pOrient = nullptr);

// What the placement at every frame of a transform takes from its ends and its easing alone: the
// start and end angles, each pair taken the short way round the circle, and whether the angles'
// easing is the scales' (their progress is then the same).
struct SEffectPlacementEnds
{
    SEffectPlacementEnds() = default;
    SEffectPlacementEnds(const SEffectEasing& easing, const SEffectTransformStates& states);
    CDoublePoint m_a0;
    CDoublePoint m_a1;
    bool m_bAnglesAsScales = false;
};

// The placements of one transform over the frames of an effect: what InterpolateEffectPlacement
// works out from the states, the path and the orientation before it looks at the frame, kept so that
// asking for frame after frame costs only each frame's own interpolation. A path followed at constant
// speed is flattened once, when a frame first needs it.
class CEffectPlacementTrack
{
public:
    CEffectPlacementTrack() = default;
    // The path the track follows, filled in place before Reset; its buffer stays with the track.
    CDoublePointArray& EditPath() { return m_path; }
    // Makes the track one for these states on the path in EditPath(), as a track made anew from them:
    // the flattening kept for the path before is dropped (its buffers are kept for the next).
    void Reset(const SEffectEasing& easing, int nCount, const SEffectTransformStates& states,
               const CDoublePoint& ptReference, const SEffectOrientation* pOrient);
    // InterpolateEffectPlacement at frame nFrame with what the track was made from.
    CMatrix3 At(int nFrame) const;
    int GetFrameCount() const { return m_nCount; }

private:
    SEffectEasing m_easing;
    int m_nCount = 1;
    SEffectTransformStates m_states;
    SEffectPlacementEnds m_ends;
    CDoublePoint m_ptReference;
    CDoublePointArray m_path;
    bool m_bOriented = false;
    SEffectOrientation m_orient;
    mutable SFlattenedMotion m_flattened;
};

// The colour transforms of an effect over its frames: its start and end transforms on one object,
// worked out once.
struct SEffectColorTrack
{
    SEffectEasing m_easing;
    int m_nCount = 0;
    CColorTransform m_start;
    CColorTransform m_end;

    // The end from the last frame on, InterpolateEffectColor before it.
    CColorTransform At(int nFrame) const
    {
        return nFrame >= m_nCount - 1 ? m_end
                                      : InterpolateEffectColor(m_easing, nFrame, m_nCount, m_start, m_end);
    }
};

// One angle component of an oriented interpolation: e0 and e1 are the plain start and end angles,
// o0 and o1 the oriented ones (degrees). The oriented pair is changed by whole turns so that it turns
// as many whole turns as the plain pair; the one with the larger correction gives way.
void UnwindOrientedAngles(double e0, double e1, double& o0, double& o1);

// Where the reference point lands under a translation with scales and angles.
CDoublePoint ReferencePointAt(const CDoublePoint& ptTranslation, const CDoublePoint& scales,
                              const CDoublePoint& angles, const CDoublePoint& ptReference);

// ---- Interpolation helpers shared by the effects ----
int LerpRound(double t, int a, int b);
// Colours 0x00BBGGRR: per byte, clamped to 0..255; the top byte 0.
uint32_t LerpColor(double t, uint32_t c1, uint32_t c2);
// The parabola through (0, a), (0.5, b), (1, c).
double InterpolateThreePoint(double t, double a, double b, double c);
int InterpolateThreePointRound(double t, double a, double b, double c);
uint32_t InterpolateColorThreePoint(double t, uint32_t c1, uint32_t c2, uint32_t c3);
