#pragma once
// Hosts for the tests of pages: a panel with a placeholder that shows one page, and a modal host with
// a locked-controls text.

#include <memory>

#include <QDialog>
#include <QVBoxLayout>

#include "panels/base/ui/SubDlg.h"
#include "panels/base/ui/TextPropPage.h"

namespace bztest_panels
{
// A panel showing one page over its whole area; it counts its own applies.
class CPageHostPanel : public CTextPropPage
{
public:
    // Shows a new page made from the prototype (kept by the test).
    CSubDlg* ShowPage(CSubDlg* pPrototype)
    {
        InitPanel();
        CSubDlg* pPage = pPrototype->CreateSameClass();
        pPage->Create(pPrototype->GetTemplateId(), GetDialog(), this, pPrototype);
        if (!GetDialog()->layout())
        {
            new QVBoxLayout(GetDialog());
        }
        GetDialog()->layout()->addWidget(pPage);
        pPage->LoadFromObject();
        pPage->show();
        setFloating(true);
        show();
        return pPage;
    }
    void ApplyToSelection() override { ++m_nApplies; }
    int m_nApplies = 0;
};

// A modal host (the way the modal Object form hosts its page) over a document and a named object.
class CModalPageHost : public QDialog, public CTextPropPageBase
{
public:
    CModalPageHost(CDocObj* pDoc, CBrivoObj* pObject, const QString& strLocked)
        : m_pDoc(pDoc)
        , m_pObject(pObject)
        , m_strLocked(strLocked)
    {
        new QVBoxLayout(this);
    }
    CSubDlg* ShowPage(CSubDlg* pPrototype)
    {
        CSubDlg* pPage = pPrototype->CreateSameClass();
        pPage->Create(pPrototype->GetTemplateId(), this, this, pPrototype);
        layout()->addWidget(pPage);
        pPage->LoadFromObject();
        pPage->show();
        return pPage;
    }
    CDocObj* GetDocObj() const override { return m_pDoc; }
    CBrivoObj* GetCurrentSymbol() const override { return m_pObject; }
    void CollectSelectedSymbols(std::vector<CBrivoObj*>& a, bool, bool& bFromDocument) const override
    {
        bFromDocument = false;
        if (m_pObject)
        {
            a.push_back(m_pObject);
        }
    }
    bool IsModalHost() const override { return true; }
    QString GetLockedControlsSpec() const override { return m_strLocked; }

private:
    CDocObj* m_pDoc;
    CBrivoObj* m_pObject;
    QString m_strLocked;
};
} // namespace bztest_panels
