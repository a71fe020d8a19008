#pragma once

#include "effects_ui/EffectMediaPageValues.h"
#include "effects_ui/ui/EffectPage.h"

class CComboboxButton;

// The "Audio" page of an effect of an object that plays sound: how the effect changes the volume of
// each channel, and whether the sound starts again.
class CEffectAudioPage : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5064
    };
    explicit CEffectAudioPage(QWidget* pParent = nullptr);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;
    const SAudioPageValues& GetValues() const { return m_values; }
    // Whether the volume menu offers a choice now.
    bool IsChoiceOffered(int nChoice) const;

private:
    void UpdateControls();
    SAudioPageValues m_values;
    CComboboxButton* m_pChoice = nullptr;
    bool m_bMono = false;
    bool m_bSingleFrame = false;
};

// The "Video" page of an effect of an object that shows video: the colour adjustments of its frames
// at the start and at the end of the effect, and whether the video starts again.
class CEffectVideoPage : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5079
    };
    explicit CEffectVideoPage(QWidget* pParent = nullptr);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;
    const SVideoPageValues& GetValues() const { return m_values; }
    // "Advanced...": the advanced H.263 settings on the effect's exhaustive motion search; OK with a
    // change stores it and applies the page.
    void OnAdvanced();

private:
    void UpdateControls();
    SVideoPageValues m_values;
    bool m_bSingleFrame = false;
};
