#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/TintValues.h"

class CColorMenuButton;
class CComboboxButton;
class CSymbolObj;
class CUpDownCtrl;
class QLabel;
class QLineEdit;

// The docked "Tint" panel: the colour transform of the current object as alpha and colour modes
// (unchanged, transparent, black, white, a tint colour) or, in advanced mode, all eight terms. An
// edit writes the terms the user changed into every selected object as one undo step.
class CColorXformPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5051
    };
    // The rows of values: alpha, red, green and blue.
    static constexpr int kRowCount = 4;
    explicit CColorXformPage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override;

    void OnAlphaMode(int nMode);
    void OnColorMode(int nMode);
    void OnTintColor();
    // A click of a spin button: its value steps by nDelta within its range and is applied. The steps
    // of one spin in a row make one undo step.
    void OnSpin(int nSpinId, int nDelta);

    const STintValues& GetValues() const { return m_values; }
    QLineEdit* GetEdit(int nId) const;
    CColorMenuButton* GetColorButton() const { return m_pColor; }
    CUpDownCtrl* GetSpin(int nId) const;

private:
    void BuildControls();
    bool DoDataExchange(bool bSave);
    CSymbolObj* GetCurrentObject() const;

    void ShowRow(int nRow, bool bPercent, bool bAdd);
    bool ContinuesSpinSeries(int nSpinId) const;

    // The controls of one row: its label, the percentage with its unit and spin, and the added
    // amount after its "+" with its spin.
    struct SRowControls
    {
        QLabel* pLabel = nullptr;
        QLineEdit* pPercent = nullptr;
        CUpDownCtrl* pPercentSpin = nullptr;
        QLabel* pPercentUnit = nullptr;
        QLabel* pPlus = nullptr;
        QLineEdit* pAdd = nullptr;
        CUpDownCtrl* pAddSpin = nullptr;
    };
    // The undo step that the last spin clicked made: its place in the undo store and the object shown.
    struct SSpinSeries
    {
        int nSpinId = 0;
        int nSteps = 0;
        QString strStep;
        const CSymbolObj* pObject = nullptr;
    };

    STintValues m_values;
    SRowControls m_rows[kRowCount];
    SSpinSeries m_series;
    bool m_bAnnounce = true;
    bool m_bWrote = false;
    CComboboxButton* m_pAlphaMode = nullptr;
    CComboboxButton* m_pColorMode = nullptr;
    CColorMenuButton* m_pColor = nullptr;
};
