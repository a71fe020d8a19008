#pragma once

#include "panels/placement/TintValues.h"
#include "ui/framework/docking/PanelBase.h"

class CColorMenuButton;
class CComboboxButton;
class CSymbolObj;
class QLineEdit;

using TintPanelBase = XPanelBase;

// The docked "Tint" panel: the colour transform of the current object as alpha and colour modes
// (unchanged, transparent, black, white, a tint colour) or, in advanced mode, all eight terms. An
// edit writes the terms the user changed into every selected object as one undo step.
class CColorXformPage : public TintPanelBase
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5051
    };
    explicit CColorXformPage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    QString GetTitle() const;
    bool IsApplicable() const override;
    void UpdateFromSelection();
    void ApplyToSelection(bool bAnnounce = true);
    void ApplyAndRefresh();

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
    bool m_bReloading = false;
    bool m_bApplying = false;
};
