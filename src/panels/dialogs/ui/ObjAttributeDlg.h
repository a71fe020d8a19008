#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "app/prefs/Password.h"
#include "ui/framework/dialogs/XDialog.h"

class CAssetsPage;
class CColorMenuButton;
class CFlatButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class CBrivoObj;
class CSymbolObj;

// The modal "Object Attributes" dialog: the authoring attributes of a symbol (its display while
// editing, locks, access and visibility protections, export exclusion, exposure as a child), applied on
// OK to the symbol and the other selected symbols of its parent, or to a list of symbols, under one
// undo step; an object that carries asset attributes also gets the Assets page, applied in that step.
// Each protection may be guarded by a password ("key"): its check box can be changed only while the
// key is known, and its key button sets, changes or asks for the key. Cancel undoes what the dialog
// taught the known-password store.
class CObjAttributeDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5122,
        IDC_NAME = 2042,
        IDC_OUTLINE_COLOR = 2097,
        IDC_OUTLINE_COLOR_LABEL = 2874,
        IDC_EXPOSE_AS_CHILD = 3016,
        // The lock icons show whether the key is known.
        IDI_UNLOCKED = 720,
        IDI_LOCKED = 718,
        IDI_KEY = 747
    };
    // One symbol (with the selection of its parent), or a list whose first symbol is shown.
    explicit CObjAttributeDlg(CSymbolObj* pSymbol, QWidget* pParent = nullptr);
    CObjAttributeDlg(std::vector<CSymbolObj*> aSymbols, QWidget* pParent = nullptr);
    ~CObjAttributeDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;
    void reject() override;

    // Whether the name may be edited: one symbol, and not two selected siblings with different names.
    bool CanEditName() const;
    bool IsModified() const;
    // Writes the attributes the user changed (compared with pFirst) into pTarget.
    void ApplyToSymbol(CSymbolObj* pFirst, CSymbolObj* pTarget);
    // Writes the dialog's values with one undo step; answers whether anything was written.
    bool ApplyChanges();
    // The key button of the attribute whose check box has this id.
    void OnKey(int nCheckId);

    QCheckBox* GetCheck(int nId) const;
    CFlatButton* GetKeyButton(int nCheckId) const;
    // The icon id a lock shows (IDI_UNLOCKED or IDI_LOCKED) and whether it is enabled.
    int GetLockIcon(int nCheckId) const;
    bool IsLockEnabled(int nCheckId) const;
    QLineEdit* GetNameEdit() const { return m_pName; }
    CColorMenuButton* GetOutlineColorButton() const { return m_pOutlineColor; }

    struct SAttribute
    {
        int nId;
        unsigned nLabel;
        int nProtection;     // the key that guards it, or -1
        int nKeyId, nLockId; // its key button and lock icon (0 without a key)
        int nGroup;          // the group box it stands in
        std::function<bool(const CSymbolObj*)> fnGet;
        std::function<void(CSymbolObj*, bool)> fnSet;
    };

private:
    // The key of a protected attribute as the dialog holds it until OK.
    struct SKey
    {
        CPassword key;
        QString strNewText;
        bool bChanged = false;
    };
    void Build();
    void LoadKeys();
    bool IsAccessible(size_t i) const;
    const SAttribute* FindAttribute(int nCheckId, size_t* pIndex = nullptr) const;
    void EnableDrawingControls(bool bActive);
    bool AssetsDiffer() const;
    void ApplyAssets(const std::vector<CSymbolObj*>& aListTargets);

    CSymbolObj* m_pSymbol;
    std::vector<CSymbolObj*> m_aList;
    bool m_bListForm = false;
    std::vector<SAttribute> m_aAttributes;
    std::vector<bool> m_aValues;
    std::vector<SKey> m_aKeys; // by attribute; unused for those without a key
    std::vector<QCheckBox*> m_aChecks;
    std::vector<CFlatButton*> m_aKeyButtons;
    std::vector<QLabel*> m_aLocks;
    QString m_strName;
    uint32_t m_nOutlineColor = 0; // 0x00BBGGRR
    QLineEdit* m_pName = nullptr;
    CColorMenuButton* m_pOutlineColor = nullptr;
    QLabel* m_pOutlineColorLabel = nullptr;
    CAssetsPage* m_pAssets = nullptr;
    bool m_bSnapshotTaken = false;
    bool m_bRemembered = false; // a key button taught the store a password
};
