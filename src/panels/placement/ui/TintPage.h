#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/TintValues.h"

class CColorMenuButton;
class CComboboxButton;
class CSymbolObj;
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

    const STintValues& GetValues() const { return m_values; }
    QLineEdit* GetEdit(int nId) const;
    CColorMenuButton* GetColorButton() const { return m_pColor; }

private:
    void BuildControls();
    bool DoDataExchange(bool bSave);
    CSymbolObj* GetCurrentObject() const;

    STintValues m_values;
    CComboboxButton* m_pAlphaMode = nullptr;
    CComboboxButton* m_pColorMode = nullptr;
    CColorMenuButton* m_pColor = nullptr;
};
