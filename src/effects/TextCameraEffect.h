#pragma once

#include <vector>

#include "effects/TextEffects.h"
#include "foundation/Double3DPoint.h"

// A start, optional middle and end value of an animated setting.
struct SKeyedValue
{
    double dStart = 0;
    bool bHasMiddle = false;
    double dMiddle = 0;
    double dEnd = 0;
    bool operator==(const SKeyedValue&) const = default;
    // At progress p: the three-point curve with a middle, else the straight line; reversed
    // exchanges start and end.
    double At(double p, bool bReversed = false) const;
};

// The base of the per-letter effects that move letters in three dimensions: a camera at a position
// looks at a target point, may roll about its line of sight and zoom, and projects the letters' corners
// with perspective or in parallel; the projected corners give each letter its 2-D placement. The
// camera moves over the whole effect or, per letter, over each letter's own time. It also holds the
// letter scale, opacity and tint that the 3-D leaves share. Settings are in pixels, percent and
// degrees; the computations work in twips.
class CTextEffectWithCameraObj : public CTextEffectWithCascadeObj
{
    DECLARE_SERIAL(CTextEffectWithCameraObj)
public:
    static constexpr uint8_t kCameraSchema = 5;

    CTextEffectWithCameraObj() { ResetCamera(); }
    explicit CTextEffectWithCameraObj(CBrivoObj* pOwner)
        : CTextEffectWithCascadeObj(pOwner)
    {
        ResetCamera();
    }
    bool IsEqual(const CBrivoObj* pOther) const override;

    // ---- Camera settings ----
    bool m_bPerspective = true;
    bool m_bPerLetterCamera = false;
    SKeyedValue m_roll;
    SKeyedValue m_zoom{100, false, 100, 100};
    CDouble3DPoint m_aPosition[3]; // start, middle, end (pixels)
    int m_nPositionMiddleMode = 7; // 0 xyz, 1 xy, 2 xz, 3 yz, 4 x, 5 y, 6 z, 7 none
    CDouble3DPoint m_aTarget[3];
    int m_nTargetMiddleMode = 7;
    // ---- Letter settings the 3-D leaves share ----
    int m_nPlayDirection = 0; // 1 reversed
    bool m_bCommonAxis = false;
    int m_nRotationOrder = 0; // 0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX
    SKeyedValue m_scale{100, false, 100, 100};
    SKeyedValue m_alpha{100, false, 100, 100};
    SKeyedValue m_tint;
    uint32_t m_anTintColor[3] = {0, 0, 0}; // start, middle, end

    // Whether a middle mode gives an axis (0 x, 1 y, 2 z) a middle value.
    static bool ModeHasMiddle(int nMode, int nAxis);

    // ---- Per-frame camera ----
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    // The camera at a letter's local time (or the effect's frame over the whole effect).
    void UpdateCamera(int nIndex, double dLocal, double dLength);
    const CDouble3DPoint& GetCameraPosition() const { return m_cameraPosition; }
    const CDouble3DPoint& GetCameraTarget() const { return m_cameraTarget; }
    double GetRoll() const { return m_dRoll; }
    double GetZoomFactor() const { return m_dZoom; }

    // ---- Letter geometry ----
    // The pivot of a letter in the text's space; the text's origin with a common axis.
    CDoublePoint GetLetterCentre(const SEffectLetter& letter) const;
    // The corners of a letter's bounds in its own coordinates (top-left, top-right, bottom-right,
    // bottom-left); a flat letter keeps a twentieth of its other side as thickness.
    static int GetLetterCorners(CDoublePoint* pPoints, const SEffectLetter& letter);
    // The corners placed in the text's space relative to the centre, at z 0.
    static int GetLetterCorners3D(CDouble3DPoint* pPoints, const SEffectLetter& letter,
                                  const CDoublePoint& centre);
    // The matrix that maps the letter's own corners (less its anchor) onto the projections of
    // position + each point.
    CMatrix3 ProjectLetter(const SEffectLetter& letter, const CDouble3DPoint& position,
                           const CDouble3DPoint* pPoints, int nCount) const;

    // ---- The camera block of the movie file ----
    void WriteCameraBlock(CArchive& ar) const;
    void ReadCameraBlock(CArchive& ar, int nVersion);

protected:
    void ResetCamera();
    // ---- Older records ----
    // Perspective, the start and end of position, target, roll and zoom, as LONGs.
    void ReadOldInlineCamera(CArchive& ar);
    // The middle position and target as LONGs, then the two middle modes.
    void ReadOldCameraMiddles(CArchive& ar);
    void SetOldCascadeTiming(int32_t nFrames);
    void SetOldCascadeEnds();
    // A letter's local frame, folded for a forward-and-backward run; a per-letter camera moves to it.
    double StartLetter(const SLetterTime& t);
    // Scale, opacity and tint of a letter at progress p, applied over the colour transform c.
    void ApplyScaleAlphaTint(double p, bool bReversed, CColorTransform& c) const;

    CDouble3DPoint m_cameraPosition;
    CDouble3DPoint m_cameraTarget;
    double m_dRoll = 0;
    double m_dZoom = 0;
    bool m_bFlip = false;
    std::vector<CDouble3DPoint> m_aDirectionHistory;
};

// "3D Spin": letters turn about their X, Y and Z axes in space while they scale, fade and tint.
class CEffect3dSpin : public CTextEffectWithCameraObj
{
    DECLARE_SERIAL(CEffect3dSpin)
public:
    static constexpr uint8_t kSchema = 10;

    CEffect3dSpin() { InitDefaults(); }
    explicit CEffect3dSpin(CBrivoObj* pOwner)
        : CTextEffectWithCameraObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8011; }
    int GetDisplayNameId() const override { return 7170; }
    bool LeavesVisible() const override;
    void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                          const SLetterTime& t) override;

    SKeyedValue m_aAngle[3]{{90, false, 0, 0}, {}, {}}; // about X, Y, Z (degrees)

    // Turns a point about X, Y and Z in the given order (0 XYZ ... 5 ZYX; others leave it).
    static CDouble3DPoint Rotate(const CDouble3DPoint& p, int nOrder, double ax, double ay, double az);

private:
    void InitDefaults();
    void LoadOldBody(CArchive& ar, int nVersion);
    void MoveOldAxis(const SKeyedValue& old, int nAxis);
};

// "3D Wave": letters ride waves through space in x, y and z, with waves of tint and opacity.
class CEffect3dWave : public CTextEffectWithCameraObj
{
    DECLARE_SERIAL(CEffect3dWave)
public:
    static constexpr uint8_t kSchema = 13;
    enum
    {
        CH_X,
        CH_Y,
        CH_Z,
        CH_COLOR,
        CH_ALPHA,
        CHANNEL_COUNT
    };

    CEffect3dWave() { InitDefaults(); }
    explicit CEffect3dWave(CBrivoObj* pOwner)
        : CTextEffectWithCameraObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8012; }
    int GetDisplayNameId() const override { return 7171; }
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                          const SLetterTime& t) override;

    // The factor that scales the waves at progress p for a point at normalised position (u, v).
    double GetEnvelope(double p, double u, double v) const;
    // The wave angle of a channel (radians).
    double GetWaveAngle(int nChannel, double u, double v, double r, double t) const;

    double m_adAmplitude[CHANNEL_COUNT] = {10, 10, 20, 0, 0};
    double m_adFrequencyHorz[CHANNEL_COUNT] = {0, 1, 1, 0, 0};
    double m_adFrequencyVert[CHANNEL_COUNT] = {1, 0, 1, 0, 0};
    double m_adFrequencyTime[CHANNEL_COUNT] = {1, 1, 1, 1, 1};
    double m_adFrequencyRadius[CHANNEL_COUNT] = {0, 0, 1, 1, 1};
    double m_adPhase[CHANNEL_COUNT] = {0, 0, 0, 0, 0};
    bool m_abHasChannel[CHANNEL_COUNT] = {true, true, false, false, false};
    bool m_bMirrorHorz = false;
    bool m_bMirrorVert = false;
    bool m_bFixLeft = false, m_bFixRight = false, m_bFixTop = false, m_bFixBottom = false;
    double m_dDelayIn = 0;
    double m_dDecayOut = 0;

private:
    void InitDefaults();
    CDoubleRect m_rcText{0.0, 0.0, 0.0, 0.0};
};

// "Vortex": every letter travels in space along a parabola from its place through a midpoint to a
// gravitation point, turning about its axes and scaling, fading and tinting on the way.
class CEffectCartwheel : public CTextEffectWithCameraObj
{
    DECLARE_SERIAL(CEffectCartwheel)
public:
    static constexpr uint8_t kSchema = 8;

    CEffectCartwheel() { InitDefaults(); }
    explicit CEffectCartwheel(CBrivoObj* pOwner)
        : CTextEffectWithCameraObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8015; }
    int GetDisplayNameId() const override { return 7174; }
    bool LeavesVisible() const override;
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                          const SLetterTime& t) override;

    // A point (pixels) anchored by one of the twelve anchors to the text's bounds or the letter's
    // centre, in twips.
    CDouble3DPoint AnchorPoint(const CDouble3DPoint& pt, int nAnchor, const CDoublePoint& centre) const;

    int m_nGravitationAnchor = 4;
    CDouble3DPoint m_gravitation;
    int m_nMidpointMode = 4;
    CDouble3DPoint m_midpoint;
    // The rotation order is the camera's (m_nRotationOrder), which its block keeps.
    double m_adRotate[3] = {0, 0, 0};

private:
    void InitDefaults();
    void LoadBody(CArchive& ar, int nVersion);
    CDoubleRect m_rcText{0.0, 0.0, 0.0, 0.0};
};

// "Explode": the letters fly away from a bomb point, each with its own random speed, depth and
// spin, pulled by gravity; played in reverse they fly in and land in their places.
class CEffectExplode : public CTextEffectWithCameraObj
{
    DECLARE_SERIAL(CEffectExplode)
public:
    static constexpr uint8_t kSchema = 9;

    CEffectExplode() { InitDefaults(); }
    explicit CEffectExplode(CBrivoObj* pOwner)
        : CTextEffectWithCameraObj(pOwner)
    {
        InitDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8016; }
    int GetDisplayNameId() const override { return 7175; }
    bool LeavesVisible() const override;
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                          const SLetterTime& t) override;

    // The draws of the C runtime's generator: state x 214013 + 2531011, bits 16 to 30.
    void SeedRandom(uint32_t nSeed) { m_nRandomState = nSeed; }
    int NextRandom();

    double m_dCenterX = 0, m_dCenterY = 30, m_dCenterZ = 0;
    double m_dZSpread = 250;
    double m_dCenterRandom = 0;
    double m_dGravityDirection = 90;
    double m_dGravityStrength = 1;
    double m_dVelocity = 8;
    int m_nRandomSeed = 1;
    double m_dRotate = 0;
    bool m_bRotateUniform = false;
    bool m_bCenterIndividual = false;

private:
    void InitDefaults();
    void LoadBody(CArchive& ar, int nVersion);
    std::vector<double> m_adLetterRandom;
    uint32_t m_nRandomState = 1;
};

// The end-of-effect visibility the 3-D leaves share: letters that end transparent or without size
// are gone, unless they cascade without freezing at their end state.
bool CameraLeafLeavesVisible(const CTextEffectWithCameraObj& e);
