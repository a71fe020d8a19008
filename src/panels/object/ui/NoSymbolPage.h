#pragma once

#include "panels/base/ui/SymbolPage.h"

// The page shown when there is nothing to edit: an empty area.
class CNoSymbolPage : public CSymbolPage
{
    Q_OBJECT
public:
    CNoSymbolPage()
        : CSymbolPage(5951)
    {
    }
    CSubDlg* CreateSameClass() const override { return new CNoSymbolPage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override { return pObject == nullptr; }
    bool IsModified() const override { return false; }
    bool HasTargetOption() const override { return false; }
    void DoDataExchange(bool bSave) override;
};
