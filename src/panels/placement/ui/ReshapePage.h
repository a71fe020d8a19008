#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/ReshapeValues.h"

class CFlatButton;
class CTransformPointControls;
class QComboBox;
class QLineEdit;

// The docked "Reshape" panel: the current object's reference point and unscaled size, and relative
// changes of the object itself (stretch along its own axes, turn, skew), picked from preset lists or
// typed; shapes change their outline rather than their placement. Flips and quarter turns reshape
// too, and the size can be copied and pasted.
class CReshapePage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5132
    };
    explicit CReshapePage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override;
    bool UpdatesWhileDragging() const override { return true; }
    void UpdateFromSelection() override;
    void ApplyToSelection() override;

    void OnFlipOrTurn(int nButton);
    void OnCopySize();
    void OnPasteSize();

    QLineEdit* GetEdit(int nId) const;
    QComboBox* GetCombo(int nId) const;
    CTransformPointControls* GetPointControls() const { return m_pPoints; }

private:
    bool DoDataExchange(bool bSave);
    CSymbolObj* GetCurrentObject() const;
    bool IsLockShownOn() const;
    void OnLinkedSize(int nId);
    void OnLinkedStretch(int nId);

    SReshapeValues m_values;
    SReshapeValues m_loaded;
    CFlatButton* m_pLock = nullptr;
    CTransformPointControls* m_pPoints = nullptr;
    bool m_bPasting = false;
    bool m_bLinkGuard = false;
};
