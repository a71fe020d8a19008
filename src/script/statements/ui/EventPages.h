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

class QTreeWidget;

// The function page: the function's name, its return type, and its parameters as a list of rows
// ("Seq", the position, and "Arg", the name edited in place) with buttons that add, remove and move
// the selected parameter. Every change of the list applies the page at once.
class CEventFunctionDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CEventFunctionDlg(IScriptAssistantHost* pHost, QWidget* pParent);

    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;

    QLineEdit* GetNameBox() const { return m_pName; }
    QLineEdit* GetTypeBox() const { return m_pType; }
    QTreeWidget* GetParameterList() const { return m_pList; }
    QToolButton* GetAddButton() const { return m_pAdd; }
    QToolButton* GetRemoveButton() const { return m_pRemove; }
    QToolButton* GetUpButton() const { return m_pUp; }
    QToolButton* GetDownButton() const { return m_pDown; }
    // The parameter names as the page holds them (the list mirrors them).
    const QStringList& GetParameters() const { return m_aParameters; }
    int GetSelectedRow() const;
    void SelectRow(int nRow);

    // "+": an empty parameter after the selected row (at the end without one, or after the last),
    // whose name is then edited in place.
    void AddParameter();
    // "-": the selected parameter goes; the row at its place (or the new last) is selected.
    void RemoveParameter();
    // Up (-1) and down (+1): the selected parameter changes places with its neighbour.
    void MoveParameter(int nBy);

protected:
    bool AcceptApplyAndRefresh() override;

private:
    void FillList();
    void ReadList();
    void UpdateButtons();
    void OnRowEdited();
    // The name, parameters (an empty one as "unnamed") and type the page's controls hold.
    void ReadSignature(QString& strName, QStringList& aParameters, QString& strType);

    QStringList m_aParameters;
    // The declaration the script check refused last; the same one is not checked (nor shown) again.
    QString m_strRefusedDeclaration;
    bool m_bFilling = false;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pType = nullptr;
    QTreeWidget* m_pList = nullptr;
    QToolButton* m_pAdd = nullptr;
    QToolButton* m_pRemove = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
};
