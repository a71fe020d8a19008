#pragma once

#include <vector>

#include "ui/framework/sheets/XPropertyPage.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Warnings": every warning that can be switched off, ticked while it is shown. OK and Apply write back
// the warnings whose tick changed, so a warning answered once with "Do not display this warning again"
// shows again when ticked here.
class HiddenMessagesDialog : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5914,
        IDC_LIST = 2868,
        IDC_ENABLE_ALL = 2879,
        IDC_DISABLE_ALL = 2880
    };
    explicit HiddenMessagesDialog(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool OnApply() override;
    void EnableAll(bool bShown);

    QListWidget* GetList() const { return m_pList; }
    // The keys of the listed warnings, in list order.
    std::vector<unsigned> GetListedKeys() const;

private:
    struct SEntry
    {
        unsigned nKey;
        bool bInitialHidden;
    };
    void Fill();

    std::vector<SEntry> m_aEntries; // one per list row
    QListWidget* m_pList;
    QListWidgetItem* m_pPressed = nullptr; // the line the mouse went down on, and its tick then
    bool m_bPressedChecked = false;
};

// The warnings of the program that can be switched off, recorded at start-up so that the Warnings page
// lists them before they are first shown.
void RegisterKnownWarnings();
