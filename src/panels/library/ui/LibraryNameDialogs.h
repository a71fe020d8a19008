#pragma once

#include <functional>

#include <QString>

#include "ui/framework/dialogs/XDialog.h"

class CDocObj;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct CRuntimeClass;

// The base of the three dialogs that ask for the name under which something enters or stays in the
// content library: one name field, and OK enabled only for a name that is neither empty nor "_".
class CLibraryNameDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_NAME = 1979
    };
    CLibraryNameDlg(int nTemplateId, CDocObj* pDoc, QWidget* pParent);

    QString GetName() const { return m_strName; }
    void SetName(const QString& str);
    bool IsOkEnabled() const;
    // The checks of OK: true when the dialog closes with OK.
    virtual bool TryAccept() = 0;
    // Opens the dialog modally; tests install a runner that answers in its place.
    int RunModal();
    using Runner = std::function<int(CLibraryNameDlg&)>;
    static Runner SetRunner(Runner fn);

    void accept() override;

protected:
    void UpdateOk();
    // The name field gets the focus with its whole text selected: the dialog stays open.
    void RefocusName();
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pOk = nullptr;
    CDocObj* m_pDoc;
    QString m_strName;
};

// "Add To Library": a name and the choice between linking the object to the new item (mode 0) and
// adding a copy (mode 1), kept in the profile ("AddToLibDlg", "Mode", or "FillMode" for fills).
// "Advanced" shows or hides the Linkage section, whose values the caller may fill and read; the dialog
// shows them without letting them change.
class CAddToLibraryDlg : public CLibraryNameDlg
{
    Q_OBJECT
public:
    struct SLinkage
    {
        QString strIdentifier;
        QString strClass;
        QString strUrl;
        bool bExportForScript = false;
        bool bExportForSharing = false;
        bool bImportForSharing = false;
        bool bExportInFirstFrame = false;
    };
    CAddToLibraryDlg(CDocObj* pDoc, QWidget* pParent, bool bNoLinkage, bool bFill, bool bRefuseConflicts);
    int GetMode() const { return m_nMode; }
    void SetMode(int n) { m_nMode = n; }
    void SetChoiceFixed(bool b) { m_bChoiceFixed = b; }
    void SetNameLocked(bool b) { m_bNameLocked = b; }
    void SetLinkage(const SLinkage& linkage);
    SLinkage GetLinkage() const { return m_linkage; }
    QWidget* GetLinkageSection() const { return m_pLinkage; }
    QPushButton* GetAdvancedButton() const { return m_pAdvanced; }
    // The Advanced button: the Linkage section shown or hidden, the height following.
    void ToggleLinkage();
    bool TryAccept() override;
    bool OnInitDialog() override;

private:
    QRadioButton* m_pLink = nullptr;
    QRadioButton* m_pCopy = nullptr;
    QPushButton* m_pAdvanced = nullptr;
    QWidget* m_pLinkage = nullptr;
    SLinkage m_linkage;
    bool m_bNoLinkage;
    bool m_bFill;
    bool m_bRefuseConflicts;
    bool m_bChoiceFixed = false;
    bool m_bNameLocked = false;
    int m_nMode = 0;
};

// "Rename Library Content": the new name of a library item.
class CRenameContentDlg : public CLibraryNameDlg
{
    Q_OBJECT
public:
    CRenameContentDlg(CDocObj* pDoc, QWidget* pParent, bool bKeepName, bool bRefuseConflicts);
    // What the item keeps of a typed name (it drops blanks at both ends, a symbol makes it a valid
    // name): OK tests that name, so that no two items end up with one name.
    using NameRule = std::function<QString(const QString&)>;
    void SetNameRule(NameRule fn) { m_fnNameRule = std::move(fn); }
    bool TryAccept() override;

private:
    bool m_bKeepName;
    bool m_bRefuseConflicts;
    NameRule m_fnNameRule;
};

// "Paste To Library": another name for a pasted item whose name the library already holds.
class CPasteToLibraryDlg : public CLibraryNameDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_RENAME_ALL = 3222
    };
    CPasteToLibraryDlg(CDocObj* pDoc, QWidget* pParent, const CRuntimeClass* pClass);
    // Prepares the dialog for one pasted object; true when its name must change.
    bool SetProposedName(const QString& strName, const CRuntimeClass* pClass);
    void SetEqualItem(bool b) { m_bEqualItem = b; }
    QString GetMessage() const { return m_strMessage; }
    bool TryAccept() override;
    // "Rename All": later conflicts of the same paste take their proposals without the dialog.
    void RenameAll();
    static bool IsRenameAll() { return s_bRenameAll; }
    static void ClearRenameAll() { s_bRenameAll = false; }

private:
    const CRuntimeClass* m_pClass;
    bool m_bEqualItem = false;
    QString m_strMessage;
    static bool s_bRenameAll;
};
