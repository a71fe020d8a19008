#include "app/ui/DocumentSelectorDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/DocumentSelectorTabCtrl.h"
#include "app/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kIdOk = 1;

CBrivoDoc* ItemDocument(const QListWidgetItem* pItem)
{
    return static_cast<CBrivoDoc*>(pItem->data(Qt::UserRole).value<void*>());
}
} // namespace

DocumentSelectorDialog::DocumentSelectorDialog(CBrivoApp* pApp, QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_pApp(pApp)
    , m_pList(new QListWidget(this))
{
    setWindowTitle(LoadResString(IDS_DOCSEL_CAPTION));
    SetControlId(m_pList, IDC_MOVIES);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* pButtons = new QVBoxLayout;
    auto add = [&](int nId, unsigned nText, void (DocumentSelectorDialog::*pfn)())
    {
        QPushButton* p = AddButton(nId, nText);
        connect(p, &QPushButton::clicked, this, pfn);
        pButtons->addWidget(p);
    };
    add(IDC_ACTIVATE, IDS_DOCSEL_ACTIVATE, &DocumentSelectorDialog::OnActivate);
    add(IDC_SAVE, IDS_DOCSEL_SAVE, &DocumentSelectorDialog::OnSave);
    add(IDC_SAVE_AS, IDS_DOCSEL_SAVE_AS, &DocumentSelectorDialog::OnSaveAs);
    add(IDC_CLOSE, IDS_DOCSEL_CLOSE, &DocumentSelectorDialog::OnClose);
    add(IDC_CLOSE_ALL, IDS_DOCSEL_CLOSE_ALL, &DocumentSelectorDialog::OnCloseAll);
    add(IDC_SAVE_ALL, IDS_DOCSEL_SAVE_ALL, &DocumentSelectorDialog::OnSaveAll);
    pButtons->addStretch();
    QPushButton* pOk = AddButton(kIdOk, IDS_DOCSEL_OK);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    pButtons->addWidget(pOk);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pButtons);

    // A click on the list and an item's activation bring the buttons up to date; the keyboard alone
    // does not.
    connect(m_pList, &QListWidget::itemClicked, this, &DocumentSelectorDialog::UpdateButtons);
    connect(m_pList, &QListWidget::itemActivated, this, &DocumentSelectorDialog::UpdateButtons);
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this]
            {
                UpdateButtons();
                OnActivate();
            });
}

QPushButton* DocumentSelectorDialog::AddButton(int nId, unsigned nText)
{
    auto* p = new QPushButton(LoadResString(nText), this);
    p->setAutoDefault(false);
    SetControlId(p, nId);
    m_aButtons.push_back(p);
    return p;
}

QPushButton* DocumentSelectorDialog::GetButton(int nId) const
{
    for (QPushButton* p : m_aButtons)
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

bool DocumentSelectorDialog::OnInitDialog()
{
    CXDialog::OnInitDialog();
    if (!m_pApp)
    {
        return true;
    }
    Fill();
    UpdateButtons();
    return true;
}

void DocumentSelectorDialog::Fill()
{
    m_pList->clear();
    for (CBrivoDoc* pDoc : m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION))
    {
        auto* pItem = new QListWidgetItem(DocumentSelectorTabCtrl::GetTabLabel(pDoc), m_pList);
        pItem->setData(Qt::UserRole, QVariant::fromValue<void*>(pDoc));
    }
    SelectActive();
}

bool DocumentSelectorDialog::SelectActive()
{
    CBrivoDoc* pActive = m_pApp->GetMainFrame() ? m_pApp->GetMainFrame()->GetActiveBrivoDoc() : nullptr;
    for (int i = 0; i < m_pList->count(); ++i)
    {
        if (ItemDocument(m_pList->item(i)) == pActive)
        {
            m_pList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

std::vector<CBrivoDoc*> DocumentSelectorDialog::GetSelectedDocuments() const
{
    std::vector<CBrivoDoc*> aDocs;
    for (int i = 0; i < m_pList->count(); ++i)
    {
        if (m_pList->item(i)->isSelected())
        {
            aDocs.push_back(ItemDocument(m_pList->item(i)));
        }
    }
    return aDocs;
}

void DocumentSelectorDialog::UpdateButtons()
{
    const std::vector<CBrivoDoc*> aDocs = GetSelectedDocuments();
    const size_t nCount = aDocs.size();
    const bool bLocked =
        std::any_of(aDocs.begin(), aDocs.end(), [](CBrivoDoc* p) { return p->IsUnclosable(); });
    GetButton(IDC_ACTIVATE)->setEnabled(nCount == 1);
    GetButton(IDC_SAVE)->setEnabled(nCount >= 1);
    GetButton(IDC_SAVE_AS)->setEnabled(nCount == 1);
    GetButton(IDC_CLOSE)->setEnabled(nCount >= 1 && !bLocked);
    GetButton(IDC_SAVE_ALL)->setEnabled(true);
    GetButton(IDC_CLOSE_ALL)->setEnabled(!bLocked);
}

void DocumentSelectorDialog::Relabel()
{
    for (int i = 0; i < m_pList->count(); ++i)
    {
        m_pList->item(i)->setText(DocumentSelectorTabCtrl::GetTabLabel(ItemDocument(m_pList->item(i))));
    }
}

void DocumentSelectorDialog::OnActivate()
{
    const std::vector<CBrivoDoc*> aDocs = GetSelectedDocuments();
    if (aDocs.size() == 1)
    {
        m_pApp->ActivateDocument(aDocs.front(), true);
    }
}

void DocumentSelectorDialog::OnSave()
{
    // The selected movies with changes are saved, in list order; a cancelled or failed save stops.
    for (CBrivoDoc* pDoc : GetSelectedDocuments())
    {
        if (pDoc->IsModified() && !m_pApp->OnFileSave(pDoc))
        {
            break;
        }
    }
    Relabel();
}

void DocumentSelectorDialog::OnSaveAs()
{
    const std::vector<CBrivoDoc*> aDocs = GetSelectedDocuments();
    if (aDocs.size() != 1)
    {
        return;
    }
    m_pApp->OnFileSaveAs(aDocs.front());
    Relabel();
}

void DocumentSelectorDialog::OnClose()
{
    for (CBrivoDoc* pDoc : GetSelectedDocuments())
    {
        if (pDoc->IsModified())
        {
            if (!m_pApp->SaveModified(pDoc))
            {
                break;
            }
            // Saved, or the user chose to drop the changes: closing asks no more.
            pDoc->SetModifiedFlag(false);
        }
        for (int i = 0; i < m_pList->count(); ++i)
        {
            if (ItemDocument(m_pList->item(i)) == pDoc)
            {
                delete m_pList->takeItem(i);
            }
        }
        m_pApp->OnFileClose(pDoc);
    }
    if (!SelectActive())
    {
        Fill();
    }
    UpdateButtons();
}

void DocumentSelectorDialog::OnCloseAll()
{
    m_pApp->OnFileCloseAll();
    Fill();
    UpdateButtons();
}

void DocumentSelectorDialog::OnSaveAll()
{
    m_pApp->OnFileSaveAll();
    Relabel();
}
