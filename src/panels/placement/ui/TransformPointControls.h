#pragma once

#include <QObject>

class CCheckboxButton;
class CHandlesCtrl;
class CSymbolObj;
class CTextPropPage;
class QGridLayout;
class QHBoxLayout;

// The controls the Transform and Reshape panels share: the handle picker that puts the
// transformation point of the selection on a handle of each object's box, the box that moves the
// reference point with it, and the option that changes several objects as a group. Each command
// makes its change and then lets the panel apply and reload.
class CTransformPointControls : public QObject
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_HANDLES = 1793,
        IDC_TOGETHER = 1281
    };
    // Builds the picker and the together box in the grid at (nRow, nColumn) and the group option box
    // (control id nGroupId) at the end of pButtons.
    CTransformPointControls(CTextPropPage& page, QGridLayout* pGrid, int nRow, int nColumn,
                            QHBoxLayout* pButtons, int nGroupId);

    // Shows the object's transformation handle and the two options. The picker follows
    // bPickerEnabled, the together box bTogetherEnabled; without an object both are disabled.
    void Load(CSymbolObj* pObject, bool bPickerEnabled, bool bTogetherEnabled);
    bool IsAsGroup() const;

    CHandlesCtrl* GetPicker() const { return m_pPicker; }

private:
    void OnPickHandle();
    void OnTogether();
    void OnGroupOption();
    CSymbolObj* GetCurrentObject() const;

    CTextPropPage& m_page;
    CHandlesCtrl* m_pPicker = nullptr;
    CCheckboxButton* m_pTogether = nullptr;
    CCheckboxButton* m_pGroup = nullptr;
};
