#pragma once

// Link to Symbol: the movie's library symbols in a library tree. Opened for a stage object it makes
// the object an instance of the chosen symbol (Link to Symbol) or a copy of it (Copy Symbol); in
// insert mode ("Insert from Library") it answers the symbols to place. The document makes the change.

#include <vector>

#include <QDialog>

class CBrivoObj;
class CLibrarySymbolTree;
class CDocObj;
class CSymbolObj;
class ILinkSymbolChooser;
class QPushButton;

class CLinkToSymbolDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5117,
        IDC_TREE = 1944,
        IDC_LINK = 1955,
        IDC_COPY = 1343
    };
    // pFor: the object to link (null in insert mode).
    CLinkToSymbolDlg(CDocObj* pDoc, CBrivoObj* pFor, QWidget* pParent = nullptr);

    // Set before the dialog starts.
    void SetInsertMode(bool bInsert) { m_bInsertMode = bInsert; }
    bool IsInsertMode() const { return m_bInsertMode; }

    // Fills the tree and selects the symbol the object is an instance of (done by exec).
    void Start();

    // The tree's selected symbol; null for a folder or nothing.
    CSymbolObj* GetCurrentSymbol() const;
    bool IsCopy() const { return m_bCopy; }
    // The chosen symbols, in tree order (after OK).
    const std::vector<CSymbolObj*>& GetChosen() const { return m_aChosen; }

    CLibrarySymbolTree* GetTree() const { return m_pTree; }
    QPushButton* GetLinkButton() const { return m_pLink; }
    QPushButton* GetCopyButton() const { return m_pCopy; }
    QPushButton* GetCancelButton() const { return m_pCancel; }

    void OnLink();
    void OnCopy();
    int exec() override;
    void accept() override;

private:
    void UpdateButtons();

    CDocObj* m_pDoc;
    CBrivoObj* m_pFor;
    bool m_bInsertMode = false;
    bool m_bCopy = false;
    std::vector<CSymbolObj*> m_aChosen;
    CLibrarySymbolTree* m_pTree = nullptr;
    QPushButton* m_pLink = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pCancel = nullptr;
};

// The chooser of the library link commands, asking through this dialog over the active window.
ILinkSymbolChooser* LinkSymbolDialogChooser();
