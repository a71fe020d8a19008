#pragma once

#include <vector>

#include "ui/framework/dialogs/XDialog.h"

class CBrivoApp;
class CBrivoDoc;
class QListWidget;
class QPushButton;

// "Windows": the open movies in a list, to activate, save, save under a new name or close several at
// once (Window > More movie windows...). The list is filled when the dialog opens and after closing;
// the buttons follow the selection after a click or an item activation.
class DocumentSelectorDialog : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5058,
        IDC_MOVIES = 1433,
        IDC_ACTIVATE = 33014,
        IDC_SAVE = 33284,
        IDC_SAVE_AS = 33285,
        IDC_CLOSE = 33026,
        IDC_CLOSE_ALL = 33028,
        IDC_SAVE_ALL = 33286
    };
    DocumentSelectorDialog(CBrivoApp* pApp, QWidget* pParent);

    bool OnInitDialog() override;
    QListWidget* GetList() const { return m_pList; }
    QPushButton* GetButton(int nId) const;

    // The movies of the selected items, in the list's order.
    std::vector<CBrivoDoc*> GetSelectedDocuments() const;
    void Fill();
    void UpdateButtons();

    void OnActivate();
    void OnSave();
    void OnSaveAs();
    void OnClose();
    void OnCloseAll();
    void OnSaveAll();

private:
    QPushButton* AddButton(int nId, unsigned nText);
    void Relabel();
    // Selects the active movie's item; false when it has none.
    bool SelectActive();

    CBrivoApp* m_pApp;
    QListWidget* m_pList;
    std::vector<QPushButton*> m_aButtons;
};
