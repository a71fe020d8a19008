#pragma once

#include <functional>

#include "ActionObj.h"

class CContentObj;
struct CRuntimeClass;

// A statement that names an item of the movie's library by its name. The item is looked up when it is
// needed and never held, so renaming or deleting it leaves the statement printing its name.
class CActionContent : public CActionObj
{
    DECLARE_SERIAL(CActionContent)
public:
    static constexpr int kSchema = 3;
    CActionContent() = default;
    explicit CActionContent(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;

    const QString& GetContentName() const { return m_strContentName; }
    void SetContentName(const QString& str);
    // The library item of that name and class in the statement's movie; null when there is none.
    CContentObj* GetContentObj() const;
    // The kind of library item the statement accepts.
    virtual const CRuntimeClass* GetContentClass() const;
    // Whether the statement has playback settings to edit (only a sound that plays has).
    virtual bool HasSoundSettings() const { return false; }

protected:
    QString m_strContentName;
};

// "playSound('name',noRepeat,volume,loops,fadeIn,fadeOut,'Effect');" or "stopSound('name');".
class CActionPlaySound : public CActionContent
{
    DECLARE_SERIAL(CActionPlaySound)
public:
    static constexpr int kSchema = 7;
    static constexpr int kMaxLoops = 65535;
    enum EEffect
    {
        EFFECT_NONE = 0,
        EFFECT_CUSTOM = 1,
        EFFECT_FADE_IN = 2,
        EFFECT_FADE_OUT = 3,
        EFFECT_PAN_LEFT_TO_RIGHT = 4,
        EFFECT_PAN_RIGHT_TO_LEFT = 5,
        EFFECT_LEFT_CHANNEL_ONLY = 6,
        EFFECT_RIGHT_CHANNEL_ONLY = 7
    };

    CActionPlaySound() = default;
    CActionPlaySound(CBrivoObj* pParent, bool bStop);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    bool HasSoundSettings() const override { return !IsStop() && !m_strContentName.isEmpty(); }

    bool IsStop() const { return m_nStop != 0; }
    void SetStop(bool b) { m_nStop = b ? 1 : 0; }
    // Kept within 1 to 65535: 0 or less plays once.
    int GetLoopCount() const { return ClampLoops(m_nLoops); }
    void SetLoopCount(int n) { m_nLoops = ClampLoops(n); }
    double GetVolume() const { return m_dVolume; }
    void SetVolume(double d) { m_dVolume = d; }
    bool IsNoRepeat() const { return m_nNoRepeat != 0; }
    void SetNoRepeat(bool b) { m_nNoRepeat = b ? 1 : 0; }
    bool IsFadeInFirstLoop() const { return m_nFadeIn != 0; }
    void SetFadeInFirstLoop(bool b) { m_nFadeIn = b ? 1 : 0; }
    bool IsFadeOutLastLoop() const { return m_nFadeOut != 0; }
    void SetFadeOutLastLoop(bool b) { m_nFadeOut = b ? 1 : 0; }
    int GetEffect() const { return m_nEffect; }
    void SetEffect(int n) { m_nEffect = n; }

    // The media of the library sound the statement names; an empty handle when the library has no
    // sound of that name that can be written.
    MediaHandle GetSoundMedia() const;

    // The settings the "Sound Effect" dialog edits, as one value.
    struct SSoundSettings
    {
        bool bNoRepeat = false;
        int nLoops = 1;
        double dVolume = 100.0;
        bool bFadeIn = false;
        bool bFadeOut = false;
        int nEffect = EFFECT_NONE;
        bool operator==(const SSoundSettings&) const = default;
    };
    SSoundSettings GetSoundSettings() const;
    void SetSoundSettings(const SSoundSettings& settings);
    // Runs edit, which shows the settings and writes the user's choices into the statement; when it
    // answers false (not confirmed) the settings are put back exactly as they were. A stop statement
    // has none to edit: edit is not run and the answer is false.
    bool EditSoundSettings(const std::function<bool(CActionPlaySound&)>& edit);

    // The effect's name as typed scripts write it ("Fade In"); "None" for an unknown code.
    static QString EffectName(int nEffect);
    // The code of an effect name, compared without regard to case; 0 for a name not in the table.
    static int EffectFromName(const QString& strName);

private:
    static int ClampLoops(int n) { return n < 1 ? 1 : (n > kMaxLoops ? kMaxLoops : n); }
    int32_t m_nStop = 0;
    int m_nLoops = 1;
    double m_dVolume = 100.0;
    int32_t m_nNoRepeat = 0;
    int32_t m_nFadeIn = 0;
    int32_t m_nFadeOut = 0;
    int32_t m_nEffect = EFFECT_NONE;
};

// "preloadContent();": where the named content is defined in the generated movie.
class CActionPreloadContent : public CActionContent
{
    DECLARE_SERIAL(CActionPreloadContent)
public:
    static constexpr int kSchema = 1;
    CActionPreloadContent() = default;
    explicit CActionPreloadContent(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    bool HasOptions() const override { return false; }
    QString GetText() const override { return QStringLiteral("preloadContent();"); }
};
