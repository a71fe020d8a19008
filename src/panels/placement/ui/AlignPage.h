#pragma once

#include "panels/base/ui/TextPropPage.h"

class CComboboxButton;
class CFlatButton;

// The docked "Align" panel: the alignment commands of Modify > Align as buttons (align, distribute,
// space evenly, make same size), each enabled when the document can carry it out on the selection,
// and the two choices the commands follow: what they align to and whether sizes change by resizing
// or by scaling.
class CAlignPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5034
    };
    explicit CAlignPage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override;
    void UpdateFromSelection() override;

    // A command button was clicked: the document aligns the selection, as one undo step.
    void OnCommand(int nCommand);
    void OnAlignTo(int nIndex);
    void OnSizeBy(int nIndex);
    CFlatButton* GetCommandButton(int nCommand) const;

private:
    CComboboxButton* m_pAlignTo = nullptr;
    CComboboxButton* m_pSizeBy = nullptr;
};
