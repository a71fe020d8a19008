#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QLineEdit;
class CBrivoObj;
class CSymbolObj;

// The modal "Object Attributes" dialog: the authoring attributes of a symbol (its display while
// editing, locks, access and visibility protections, export exclusion, exposure as a child), applied on
// OK to the symbol and the other selected symbols of its parent, or to a list of symbols, under one
// undo step. A protection guarded by a key the session does not know stays as it is.
class CObjAttributeDlg : public CXDialog
{
    Q_OBJECT
public:
    // One symbol (with the selection of its parent), or a list whose first symbol is shown.
    explicit CObjAttributeDlg(CSymbolObj* pSymbol, QWidget* pParent = nullptr);
    CObjAttributeDlg(std::vector<CSymbolObj*> aSymbols, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

    // Whether the name may be edited: one symbol, and not two selected siblings with different names.
    bool CanEditName() const;
    bool IsModified() const;
    // Writes the attributes the user changed (compared with pFirst) into pTarget.
    void ApplyToSymbol(CSymbolObj* pFirst, CSymbolObj* pTarget);
    // Writes the dialog's values with one undo step; answers whether anything was written.
    bool ApplyChanges();

    QCheckBox* GetCheck(int nId) const;
    QLineEdit* GetNameEdit() const { return m_pName; }

    struct SAttribute
    {
        int nId;
        unsigned nLabel;
        int nProtection; // the key that guards it, or -1
        std::function<bool(const CSymbolObj*)> fnGet;
        std::function<void(CSymbolObj*, bool)> fnSet;
    };

private:
    void Build();
    bool IsAccessible(const SAttribute& a) const;

    CSymbolObj* m_pSymbol;
    std::vector<CSymbolObj*> m_aList;
    bool m_bListForm = false;
    std::vector<SAttribute> m_aAttributes;
    std::vector<bool> m_aValues;
    std::vector<QCheckBox*> m_aChecks;
    QString m_strName;
    QLineEdit* m_pName = nullptr;
};
