#pragma once

#include "effects_ui/ui/EffectSettingsPage.h"

// "Wave": a train of waves through the letters, with what each wave does to a letter's position,
// spacing, scale, angle, alpha and colour, each on the crest or a quarter period ahead.
class CEffectWaveDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5080
    };
    explicit CEffectWaveDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;
};

// "Typewriter": how fast the letters appear, and the cursor that may flash at the line ends.
class CEffectTypewriterDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5078
    };
    explicit CEffectTypewriterDlg(QWidget* pParent = nullptr);
    void LoadFromEffectValues(CEffectObj& effect) override;

protected:
    void UpdateControls() override;

private:
    bool m_bFontTaken = false; // the cursor button draws in the text's font once it has it
};
