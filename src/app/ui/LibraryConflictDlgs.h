#pragma once

// The two questions asked when content arrives under a name the movie's library already uses: Paste
// Instance (a pasted object refers to library content by name) and Resolving content name conflict
// (another movie is inserted). The program installs their choosers (PasteInstanceDialogChooser,
// ContentConflictDialogResolver) with the document's import services.

#include <QDialog>

class CDocObj;
class CLibrarySymbolTree;
class IContentConflictResolver;
class IPasteInstanceChooser;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct CRuntimeClass;

class CPasteInstanceDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5961,
        IDC_MESSAGE = 3224,
        IDC_COPY = 3254,
        IDC_LINK = 3255,
        IDC_RENAME = 3256,
        IDC_NAME = 1979,
        IDC_OTHER = 3128,
        IDC_TREE = 1944,
        IDC_APPLY_TO_ALL = 3257
    };
    CPasteInstanceDlg(CDocObj* pDoc, QWidget* pParent = nullptr);

    // Prepares the dialog for the library item named strName, of class pItemClass (null: a symbol): the
    // proposal is a free name when the library has that one, and the other items offered are of the
    // same kind. Answers whether the name is in use (the dialog is then worth showing).
    bool SetProposedName(const QString& strName, const CRuntimeClass* pItemClass = nullptr);

    // 0 paste a copy, 1 link to the existing item, 2 rename to GetNewName, 3 link to GetPicked.
    int GetChoice() const { return m_nChoice; }
    void SetChoice(int nChoice);
    QString GetNewName() const { return m_strNewName; }
    QString GetPicked() const { return m_strPicked; }
    bool IsApplyToAll() const { return m_bApplyToAll; }
    bool IsCancelled() const { return m_bCancelled; }

    QRadioButton* GetChoiceButton(int nChoice) const { return m_aChoices[nChoice]; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    CLibrarySymbolTree* GetOtherTree() const { return m_pOther; }
    QPushButton* GetApplyToAllButton() const { return m_pApplyToAll; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QLabel* GetMessage() const { return m_pMessage; }

    void accept() override;
    void reject() override;

private:
    void UpdateEnabling();
    void ReadControls();

    CDocObj* m_pDoc;
    QString m_strName;
    QString m_strNewName;
    QString m_strPicked;
    const CRuntimeClass* m_pItemClass = nullptr;
    int m_nChoice = 0;
    bool m_bApplyToAll = false;
    bool m_bCancelled = false;
    QLabel* m_pMessage = nullptr;
    QRadioButton* m_aChoices[4] = {};
    QLineEdit* m_pName = nullptr;
    CLibrarySymbolTree* m_pOther = nullptr;
    QPushButton* m_pApplyToAll = nullptr;
    QPushButton* m_pOk = nullptr;
};

class CResolveContentConflictDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5906,
        IDC_MESSAGE = 2796,
        IDC_OVERWRITE = 2790,
        IDC_ALWAYS_OVERWRITE = 2795,
        IDC_RENAME_IMPORTED = 2791,
        IDC_IMPORTED_NAME = 2793,
        IDC_RENAME_EXISTING = 2792,
        IDC_EXISTING_NAME = 2794
    };
    // pDoc (optional) is the movie whose library the new names must be free in.
    CResolveContentConflictDlg(QWidget* pParent, const QString& strImportedName,
                               const QString& strExistingName, bool bAllowAlways, bool bAlways,
                               const QString& strConflictName, int nChoice, CDocObj* pDoc = nullptr);

    // 0 overwrite the existing content, 1 rename the imported content, 2 rename the existing one.
    int GetChoice() const { return m_nChoice; }
    QString GetImportedName() const { return m_strImportedName; }
    QString GetExistingName() const { return m_strExistingName; }
    bool IsAlwaysOverwrite() const { return m_bAlways; }

    QRadioButton* GetChoiceButton(int nChoice) const { return m_aChoices[nChoice]; }
    QCheckBox* GetAlwaysCheck() const { return m_pAlways; }
    QLineEdit* GetImportedEdit() const { return m_pImported; }
    QLineEdit* GetExistingEdit() const { return m_pExisting; }
    QLabel* GetMessage() const { return m_pMessage; }

    void accept() override;

private:
    void UpdateEnabling();
    bool IsFreeName(const QString& strName) const;

    CDocObj* m_pDoc;
    bool m_bAllowAlways;
    int m_nChoice;
    bool m_bAlways;
    QString m_strImportedName;
    QString m_strExistingName;
    QLabel* m_pMessage = nullptr;
    QRadioButton* m_aChoices[3] = {};
    QCheckBox* m_pAlways = nullptr;
    QLineEdit* m_pImported = nullptr;
    QLineEdit* m_pExisting = nullptr;
};

// The choosers that ask through these dialogs, over the active window.
IPasteInstanceChooser* PasteInstanceDialogChooser();
IContentConflictResolver* ContentConflictDialogResolver();
