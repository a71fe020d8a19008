#pragma once

#include <cstdint>

#include "script/statements/ui/ActionSubDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The page of a mouse or key handler: which mouse changes run it, its key, and whether it is the
// object's own handler or its parent's (the button's).
class CEventDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CEventDlg(IScriptAssistantHost* pHost, QWidget* pParent);

    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;

    // The condition word the controls give: the bits of the ticked buttons and the key's code.
    uint32_t GetConditionsFromControls() const;
    QCheckBox* GetConditionButton(int i) const { return m_apConditions[i]; }
    QLineEdit* GetKeyBox() const { return m_pKey; }
    QRadioButton* GetSelfButton() const { return m_pSelf; }
    QRadioButton* GetParentButton() const { return m_pParent; }
    // Puts the key name into the key box and applies, as picking it from the key menu does.
    void ChooseKey(const QString& strKey);

    // The seven condition buttons in the order of their bits.
    static constexpr int kConditionCount = 7;
    static const uint32_t s_anConditionBits[kConditionCount];

private:
    QCheckBox* m_apConditions[kConditionCount] = {};
    QLineEdit* m_pKey = nullptr;
    QToolButton* m_pKeyMenu = nullptr;
    QRadioButton* m_pSelf = nullptr;
    QRadioButton* m_pParent = nullptr;
};
