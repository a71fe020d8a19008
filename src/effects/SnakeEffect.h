#pragma once

#include "effects/LetterEffects.h"

// "Snake": every Transform channel follows a waveform of the letter's local frame, swinging between
// its start and end values through its middle; the offset waves draw a path along which the letters
// travel one behind the other, optionally turned to follow it and starting from their straight layout.
class CEffectSnake : public CEffectScaleLetter
{
    DECLARE_SERIAL(CEffectSnake)
public:
    static constexpr uint8_t kSchema = 12;

    CEffectSnake() { InitSnakeDefaults(); }
    explicit CEffectSnake(CBrivoObj* pOwner)
        : CEffectScaleLetter(pOwner)
    {
        InitSnakeDefaults();
    }
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8024; }
    int GetDisplayNameId() const override { return 7184; }
    void BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount) override;
    void ComputeLetterState(SLetterValues& v, const SEffectLetter& letter, const SLetterTime& t) override;

    // A waveform (0 fixed ... 9 pulse) at an angle in degrees; the period in frames sizes the pulse.
    static double SnakeWave(int nType, double dAngle, double dPeriod);
    static double SnakeWaveAt(int nType, double dPosition, double dPhase, double dPeriod);
    // The value of channel c at local frame u of a timeline of length L.
    double SnakeChannelValue(int c, double u, double L, double dStart, double dMiddle, double dEnd) const;
    uint32_t SnakeChannelColor(double u, double L) const;
    // The period of a channel in frames for a timeline of length L.
    double PeriodFrames(int c, double L) const;
    double GetPathStep() const { return m_dPathStep; }

    bool m_bAnimate = true;
    bool m_bFollow = false;
    bool m_bCyclesOrPeriod = true;
    bool m_bForward = true;
    bool m_bStartStraight = false;
    int m_anWave[kChannelCount] = {};
    double m_adPeriod[kChannelCount] = {};
    double m_adPhase[kChannelCount] = {};
    double m_adDecay[kChannelCount] = {};
    int m_anWhich[kChannelCount] = {};
    bool m_abDecayAmplitude[kChannelCount] = {};
    bool m_abDecayPeriod[kChannelCount] = {};

    // Old records marked their periods in frames by a negative frame count: they become percent of
    // the letters' timeline once the text is loaded.
    void ConvertLegacyPeriods() override;

private:
    void InitSnakeDefaults();
    void StoreBody(CArchive& ar) const;
    void LoadBody(CArchive& ar);
    void ReadPackedFlags(CArchive& ar, bool bStraightForward);
    void LoadOldBody(CArchive& ar, int nVersion);
    void LoadOldWaves(CArchive& ar, int nVersion);
    void ReadOldKey(CArchive& ar, ScaleLetterKey& key, int nVersion);
    template <class T>
    void ReadOldGroup(CArchive& ar, T* pValues, int nVersion);
    void CorrectOldSpacing();
    double Value(int c, double u, double L) const;
    double m_dPathStep = 0;
    CDoublePoint m_ptPathStart;
    double m_dLetterMinX = 0;
    double m_dLetterMaxX = 0;
};
