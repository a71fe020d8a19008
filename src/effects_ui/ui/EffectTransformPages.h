#pragma once

#include <array>

#include "effects_ui/EffectPageValues.h"
#include "effects_ui/ui/EffectPage.h"

class CColorMenuButton;
class CComboboxButton;
class QLabel;

// Commands of the property menus of the transform pages: what a row does with its value.
enum ETransformCommand : int
{
    CMD_UNCHANGED = 33340,
    CMD_SET = 33002,
    CMD_INCREASE = 33279,
    CMD_DECREASE = 33278,
    CMD_PRESET_ZERO = 33294, // zero, transparent, black
    CMD_PRESET_FULL = 33293, // 100 %, opaque, white
    CMD_SYMMETRICAL = 35009,
    CMD_SMOOTH = 35016,
    CMD_CUSP = 35015,
    CMD_CUBIC = 35013,
    CMD_QUADRATIC = 35012,
    CMD_LINEAR = 35011
};

// The start ("Start at") and end ("Motion") state pages: per property a menu that says whether the
// value stays, is set (or set to a preset) or changes by an amount, and the value itself.
class CEffectTransformPage : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5082
    };
    ~CEffectTransformPage() override;

    bool IsStartPage() const { return m_bStartPage; }
    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;

    // The user chose a command in a row's menu: the page is read, the row takes the command and the
    // page applies.
    void OnRowCommand(int nRow, int nCommand);
    // The colour button or the "Advanced" box changed.
    void OnColorChanged();
    void OnAdvancedToggled();

    const STransformPageValues& GetValues() const { return m_values; }
    int GetRowCommand(int nRow) const { return m_anRowCommands[size_t(nRow)]; }
    CComboboxButton* GetRowButton(int nRow) const { return m_apRowButtons[size_t(nRow)]; }
    // The name shown beside the row's menu.
    QLabel* GetRowLabel(int nRow) const { return m_apRowLabels[size_t(nRow)]; }

protected:
    explicit CEffectTransformPage(bool bStartPage, QWidget* pParent);

private:
    void BuildControls();
    void FillRowMenu(int nRow);
    void DeriveRowCommands();
    void StoreRowCommands();
    void UpdateControls();
    QLineEdit* Edit(int nId) const;

    const bool m_bStartPage;
    STransformPageValues m_values;
    std::array<int, ROW_COUNT> m_anRowCommands{};
    std::array<CComboboxButton*, ROW_COUNT> m_apRowButtons{};
    std::array<QLabel*, ROW_COUNT> m_apRowLabels{};
    CColorMenuButton* m_pColorButton = nullptr;
    CFlatButton* m_pScaleXY = nullptr;
    CFlatButton* m_pAngleXY = nullptr;
    CFlatButton* m_pAdvanced = nullptr;
    CFlatButton* m_pOrient = nullptr;
    CFlatButton* m_pOverride = nullptr;
};

class CEffectTransformStartPage : public CEffectTransformPage
{
    Q_OBJECT
public:
    explicit CEffectTransformStartPage(QWidget* pParent = nullptr);
};

class CEffectTransformEndPage : public CEffectTransformPage
{
    Q_OBJECT
public:
    explicit CEffectTransformEndPage(QWidget* pParent = nullptr);
};

// The "Easing" page: per animated quantity, easing at the start and at the end and its acceleration.
class CEffectTransformEasingPage : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5081
    };
    explicit CEffectTransformEasingPage(QWidget* pParent = nullptr);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;
    const SEffectEasing& GetValues() const { return m_values; }

private:
    SEffectEasing m_values;
    STargetMedia m_target;
};
