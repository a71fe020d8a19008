#include "ContentPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "panels/library/StringIds.h"
#include "panels/library/ui/ContentTree.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
const int kImportToStage[] = {33182, 33184, 33180, 33535, 33537, 33539};
const int kImportToLibrary[] = {33181, 33183, 33179, 33530, 33532};
} // namespace

class CContentPage::CStageDropSource : public CContentDropSource
{
public:
    CStageDropSource(CContentPage* pPage, CViewWnd* pView)
        : m_pPage(pPage)
        , m_pView(pView)
    {
    }
    CDocObj* GetDocObj() const override { return m_pPage->CTextPropPage::GetDocObj(); }
    bool MapToMovie(const QPoint& pt, CDoublePoint& ptTwips) const override
    {
        CMatrix3* pMatrix = m_pView->GetViewMatrix();
        const CDoublePoint ptClient(pt.x() * 20.0, pt.y() * 20.0);
        ptTwips = pMatrix ? pMatrix->InverseTransformPoint(ptClient) : ptClient;
        ptTwips = CDoublePoint(std::round(ptTwips.x), std::round(ptTwips.y));
        return true;
    }

private:
    CContentPage* m_pPage;
    CViewWnd* m_pView;
};

CContentPage::CContentPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CContentPage"));
}

CContentPage::~CContentPage() = default;

QString CContentPage::GetTitle() const
{
    return LoadResString(IDS_CONTENT_TITLE);
}

void CContentPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pViews = new QHBoxLayout;
    pLayout->addLayout(pViews);
    m_pMovie = new QRadioButton(QStringLiteral("Movie"), pDialog);
    m_pLibrary = new QRadioButton(QStringLiteral("Library"), pDialog);
    SetControlId(m_pMovie, IDC_MOVIE);
    SetControlId(m_pLibrary, IDC_LIBRARY);
    m_pLibrary->setChecked(true);
    pViews->addWidget(m_pMovie);
    pViews->addWidget(m_pLibrary);
    pViews->addStretch();
    connect(m_pMovie, &QRadioButton::clicked, this, [this] { SetViewChoice(0); });
    connect(m_pLibrary, &QRadioButton::clicked, this, [this] { SetViewChoice(1); });

    auto makeMenuButton = [&](int nId, const QString& strText, const int* pIds, size_t nCount)
    {
        auto* p = new QToolButton(pDialog);
        p->setText(strText);
        p->setPopupMode(QToolButton::InstantPopup);
        SetControlId(p, nId);
        auto* pMenu = new QMenu(p);
        IPanelFrame* pFrame = GetFrame();
        for (size_t i = 0; pFrame && i < nCount; ++i)
        {
            pMenu->addAction(pFrame->GetCommand(pIds[i]));
        }
        p->setMenu(pMenu);
        pViews->addWidget(p);
        return p;
    };
    m_pImportToStage = makeMenuButton(IDC_IMPORT_TO_STAGE, QStringLiteral("Import to Stage"), kImportToStage,
                                      std::size(kImportToStage));
    m_pImportToLibrary = makeMenuButton(IDC_IMPORT_TO_LIBRARY, QStringLiteral("Import to Library"),
                                        kImportToLibrary, std::size(kImportToLibrary));

    m_pTree = new CContentTree(pDialog);
    SetControlId(m_pTree, IDC_TREE);
    m_pTree->SetDocumentSource([this] { return CTextPropPage::GetDocObj(); });
    m_pTree->SetSelectionSink([this] { UpdateFromSelection(); });
    m_pTree->SetCommandSink(
        [this](int nId)
        {
            if (IPanelFrame* pFrame = GetFrame())
            {
                pFrame->SendCommand(nId);
            }
        });
    pLayout->addWidget(m_pTree, 1);

    auto* pButtons = new QHBoxLayout;
    pLayout->addLayout(pButtons);
    m_pAddToStage = new QPushButton(LoadResString(IDS_ADD_LINK_TO_STAGE), pDialog);
    SetControlId(m_pAddToStage, IDC_ADD_TO_STAGE);
    pButtons->addWidget(m_pAddToStage, 1);
    connect(m_pAddToStage, &QPushButton::clicked, this, &CContentPage::OnAddToStage);
    for (const auto& [nId, pszText] :
         {std::pair{int(IDC_RELOAD), "Reload"}, std::pair{int(IDC_DELETE), "Del"},
          std::pair{int(IDC_PROPERTIES), "Properties"}})
    {
        auto* p = new QToolButton(pDialog);
        p->setText(QString::fromLatin1(pszText));
        p->setAutoRaise(true);
        SetControlId(p, nId);
        pButtons->addWidget(p);
        if (nId == IDC_DELETE)
        {
            connect(p, &QToolButton::clicked, this, &CContentPage::OnDelete);
        }
        else if (nId == IDC_PROPERTIES)
        {
            connect(p, &QToolButton::clicked, this, [this] { m_pTree->EditProperties(); });
        }
        else
        {
            connect(p, &QToolButton::clicked, this, [this] { m_pTree->ReloadSelectedItems(); });
        }
    }
    setMinimumSize(100, 150);
    RegisterStageDropTarget();
    m_pTree->Refresh();
}

void CContentPage::RegisterStageDropTarget()
{
    IPanelFrame* pFrame = GetFrame();
    CViewWnd* pView = pFrame ? pFrame->GetViewWnd() : nullptr;
    if (!pView)
    {
        return;
    }
    m_pStageSource = std::make_unique<CStageDropSource>(this, pView);
    new CContentDropTarget(pView->viewport(), m_pStageSource.get());
}

QWidget* CContentPage::GetControl(int nId) const
{
    for (QWidget* p : GetDialog()->findChildren<QWidget*>())
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

void CContentPage::PrepareActivation()
{
    if (m_pTree)
    {
        m_pTree->FlushDeferredUpdate();
    }
}

void CContentPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pTree)
    {
        return;
    }
    CDocObj* pDoc = CTextPropPage::GetDocObj();
    const bool bScenes = pDoc && pDoc->HasChildren();
    GetControl(IDC_DELETE)->setEnabled(m_pTree->CanDelete());
    GetControl(IDC_RELOAD)->setEnabled(m_pTree->CanReload());
    GetControl(IDC_PROPERTIES)->setEnabled(m_pTree->CanEditProperties());
    m_pAddToStage->setEnabled(m_pTree->CanAddToStage());
    m_pImportToStage->setVisible(m_nView == 0);
    m_pImportToLibrary->setVisible(m_nView == 1);
    (m_nView == 0 ? m_pImportToStage : m_pImportToLibrary)->setEnabled(bScenes);
    m_pMovie->setEnabled(bScenes);
    m_pLibrary->setEnabled(bScenes);
    m_pTree->setEnabled(bScenes);
    m_pAddToStage->setText(LoadResString(m_nView == 1 ? IDS_ADD_LINK_TO_STAGE : IDS_ADD_COPY_TO_STAGE));
    if (m_pTree->IsStale() && m_pTree->IsUpdateIdle())
    {
        m_pTree->Refresh();
    }
}

void CContentPage::SetViewChoice(int n)
{
    m_nView = n;
    m_pMovie->setChecked(n == 0);
    m_pLibrary->setChecked(n == 1);
    CDocUpdateScope scope(CTextPropPage::GetDocObj());
    m_pTree->SetLibraryView(n == 1);
    m_pTree->Refresh();
    UpdateFromSelection();
}

void CContentPage::OnAddToStage()
{
    if (CDocObj* pDoc = CTextPropPage::GetDocObj())
    {
        CDocUpdateScope scope(pDoc);
        m_pTree->AddToStage();
    }
}

void CContentPage::OnDelete()
{
    if (CTextPropPage::GetDocObj() && m_pTree->CanDelete())
    {
        m_pTree->DeleteSelectedItems();
    }
}
