#include "app/ui/LinkToSymbolDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/LibrarySymbolTree.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "document/commands/LibraryLinks.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"

CLinkToSymbolDlg::CLinkToSymbolDlg(CDocObj* pDoc, CBrivoObj* pFor, QWidget* pParent)
    : QDialog(pParent)
    , m_pDoc(pDoc)
    , m_pFor(pFor)
{
    SetControlId(this, IDD);
    setWindowTitle(LoadResString(IDS_LINK_SYMBOL_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(LoadResString(IDS_LINK_SYMBOL_LIST), this));
    m_pTree = new CLibrarySymbolTree(this);
    SetControlId(m_pTree, IDC_TREE);
    m_pTree->SetDocumentSource([this] { return m_pDoc; });
    m_pTree->SetSelectionSink([this] { UpdateButtons(); });
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CLinkToSymbolDlg::UpdateButtons);
    pLayout->addWidget(m_pTree, 1);

    auto* pButtons = new QHBoxLayout;
    pLayout->addLayout(pButtons);
    pButtons->addStretch(1);
    m_pLink = new QPushButton(LoadResString(IDS_LINK_SYMBOL_TITLE), this);
    SetControlId(m_pLink, IDC_LINK);
    m_pLink->setDefault(true);
    m_pCopy = new QPushButton(LoadResString(IDS_LINK_SYMBOL_COPY), this);
    SetControlId(m_pCopy, IDC_COPY);
    m_pCancel = new QPushButton(LoadResString(IDS_XDLG_BUTTON_CANCEL), this);
    SetControlId(m_pCancel, 2);
    for (QPushButton* p : {m_pLink, m_pCopy, m_pCancel})
    {
        pButtons->addWidget(p);
    }
    connect(m_pLink, &QPushButton::clicked, this, &CLinkToSymbolDlg::OnLink);
    connect(m_pCopy, &QPushButton::clicked, this, &CLinkToSymbolDlg::OnCopy);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 420);
}

void CLinkToSymbolDlg::Start()
{
    // The object's own library symbol is the first proposal.
    CBrivoObj* pLinked = m_pFor && m_pDoc && !m_pFor->GetLibraryItemName().isEmpty()
                             ? m_pDoc->FindLibraryItem(m_pFor->GetLibraryItemName(), nullptr)
                             : nullptr;
    m_pTree->Start(pLinked);
    if (m_bInsertMode)
    {
        // Cancel takes the place of Copy Symbol, which insert mode has no use for.
        m_pCopy->hide();
        m_pCopy->setEnabled(false);
        setWindowTitle(LoadResString(IDS_INSERT_FROM_LIBRARY));
        m_pLink->setText(LoadResString(IDS_LINK_SYMBOL_OK));
    }
    UpdateButtons();
}

CSymbolObj* CLinkToSymbolDlg::GetCurrentSymbol() const
{
    return m_pTree->GetCurrentSymbol();
}

void CLinkToSymbolDlg::UpdateButtons()
{
    const bool bSymbol = GetCurrentSymbol() != nullptr;
    m_pLink->setEnabled(bSymbol);
    m_pCopy->setEnabled(bSymbol && !m_bInsertMode);
}

void CLinkToSymbolDlg::OnLink()
{
    if (GetCurrentSymbol())
    {
        m_bCopy = false;
        accept();
    }
}

void CLinkToSymbolDlg::OnCopy()
{
    if (GetCurrentSymbol() && !m_bInsertMode)
    {
        m_bCopy = true;
        accept();
    }
}

int CLinkToSymbolDlg::exec()
{
    Start();
    return QDialog::exec();
}

void CLinkToSymbolDlg::accept()
{
    m_aChosen.clear();
    for (CBrivoObj* p : m_pTree->CollectSelectedObjects())
    {
        if (auto* pSymbol = DynamicDowncast<CSymbolObj>(p))
        {
            m_aChosen.push_back(pSymbol);
        }
    }
    QDialog::accept();
}

namespace
{
class CLinkSymbolDialogChooser : public ILinkSymbolChooser
{
public:
    bool Choose(CDocObj& doc, SLinkSymbolChoice& choice) override
    {
        CLinkToSymbolDlg dlg(&doc, choice.pFor, QApplication::activeWindow());
        dlg.SetInsertMode(choice.pFor == nullptr);
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        choice.aItems = dlg.GetChosen();
        choice.bCopy = dlg.IsCopy();
        return true;
    }
};
} // namespace

ILinkSymbolChooser* LinkSymbolDialogChooser()
{
    static CLinkSymbolDialogChooser s_chooser;
    return &s_chooser;
}
