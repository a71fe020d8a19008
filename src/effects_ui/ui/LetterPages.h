#pragma once

#include <array>

#include "effects_ui/ui/EffectSettingsPage.h"

// The pages of the effects that animate the letters of a text one by one: when each letter starts
// (the cascade), and what it does on its way (the Transform family).

// "Cascade": the whole object or letter by letter, in which order, what a letter does before and
// after its turn, and how the letters' turns relate (delay, overlap or duration in percent).
class CEffectCascadeDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5067
    };
    explicit CEffectCascadeDlg(QWidget* pParent = nullptr);
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;

protected:
    void UpdateControls() override;

private:
    bool m_bForwardBackward = true; // the shown effect can run its letters forward and back
};

// "Transforms": where each letter moves, how its spacing and scale change, how far it spins, its
// alpha and colour, each with a start, an optional middle and an end. Column switches leave a whole
// column neutral; X=Y links make a Y row follow its X row.
class CEffectScaleLetterDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5074
    };
    static constexpr int kRowCount = 10;
    explicit CEffectScaleLetterDlg(QWidget* pParent = nullptr);
    void LoadFromEffectValues(CEffectObj& effect) override;
    // A row whose value does not change over the effect (a Snake channel that does not wave) shows
    // only its middle value.
    bool IsSingleValueRow(int nRow) const { return m_abSingle[size_t(nRow)]; }

protected:
    void OnStore() override;
    void UpdateControls() override;

private:
    void ShowRow(int nRow, bool bLinkedAway);
    std::array<bool, kRowCount> m_abSingle{};
};

// "Alternate": for each transform, whether it applies to all letters, to the opposite ones or to
// the same ones of a repeating pattern.
class CEffectAlternateDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5063
    };
    explicit CEffectAlternateDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;
};

// "Squeeze": which way the letters close up.
class CEffectSqueezeDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5077
    };
    explicit CEffectSqueezeDlg(QWidget* pParent = nullptr);
};
