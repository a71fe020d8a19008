#include "authoring/components/ui/ProjectWizardPage.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/AppScriptObject.h"
#include "app/BrivoDoc.h"
#include "authoring/components/ui/PropListCtrl.h"
#include "authoring/components/ui/StringIds.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "script/statements/panel/DebugOutputHold.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
const QString kSection = QStringLiteral("ProjWizPage");
const QString kSynchValue = QStringLiteral("Synch");
const QString kSplitterValue = QStringLiteral("SpltPos");
constexpr int kSplitterScale = 16384;
constexpr int kSpanStart = 100, kSpanEnd = 155;
constexpr int kMinimumTreeHeight = 40, kMinimumTreeWidth = 100;
constexpr int kButtonGap = 2;
constexpr int kDocumentRole = Qt::UserRole;

std::function<void(CBrivoDoc*)>& DocumentSwitcher()
{
    static std::function<void(CBrivoDoc*)> s_fn;
    return s_fn;
}

std::vector<CBrivoDoc*> OpenDocumentsByTitle()
{
    if (IPanelFrame* pFrame = FindBrivoFrame(nullptr))
    {
        return pFrame->GetOpenDocumentsByTitle();
    }
    std::vector<CBrivoDoc*> aDocs = CXGetDocument::GetOpenDocuments();
    std::stable_sort(aDocs.begin(), aDocs.end(),
                     [](CBrivoDoc* a, CBrivoDoc* b)
                     { return a->GetTitle().compare(b->GetTitle(), Qt::CaseInsensitive) < 0; });
    return aDocs;
}

bool IsOpen(CBrivoDoc* pDoc)
{
    const std::vector<CBrivoDoc*> aDocs = OpenDocumentsByTitle();
    return pDoc && std::find(aDocs.begin(), aDocs.end(), pDoc) != aDocs.end();
}

CBrivoObj* MovieOf(CBrivoDoc* pDoc)
{
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

bool HasWizard(CBrivoDoc* pDoc)
{
    CBrivoObj* pMovie = MovieOf(pDoc);
    return pMovie && pMovie->HasComponentDefinition();
}

struct SButton
{
    int nId;
    unsigned nText;
    unsigned nTip;
    QStyle::StandardPixmap nIcon;
};
const SButton kLeftButtons[] = {
    {CProjectWizardPage::IDC_SAVE, IDS_WIZARD_SAVE, IDS_WIZARD_SAVE_TIP, QStyle::SP_DialogSaveButton},
    {CProjectWizardPage::IDC_PUBLISH, IDS_WIZARD_PUBLISH, IDS_WIZARD_PUBLISH_TIP, QStyle::SP_ArrowUp},
    {CProjectWizardPage::IDC_UPLOAD, IDS_WIZARD_UPLOAD, IDS_WIZARD_UPLOAD_TIP, QStyle::SP_DriveNetIcon},
    {CProjectWizardPage::IDC_PREVIEW, IDS_WIZARD_PREVIEW, IDS_WIZARD_PREVIEW_TIP, QStyle::SP_MediaPlay},
    {CProjectWizardPage::IDC_STOP, IDS_WIZARD_STOP, IDS_WIZARD_STOP_TIP, QStyle::SP_MediaStop},
    {CProjectWizardPage::IDC_EXIT, IDS_WIZARD_EXIT, IDS_WIZARD_EXIT_TIP, QStyle::SP_DialogCloseButton},
};
const SButton kRightButtons[] = {
    {CProjectWizardPage::IDC_SYNCH, IDS_WIZARD_SYNCH, IDS_WIZARD_SYNCH_TIP, QStyle::SP_BrowserReload},
    {CProjectWizardPage::IDC_MANUAL, IDS_WIZARD_MANUAL, IDS_WIZARD_MANUAL_TIP,
     QStyle::SP_FileDialogDetailedView},
};

} // namespace

// ---- CProjectWizardDialogTreeCtrl ----

CProjectWizardDialogTreeCtrl::CProjectWizardDialogTreeCtrl(QWidget* pParent)
    : QTreeWidget(pParent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CBrivoDoc* CProjectWizardDialogTreeCtrl::GetDocument(const QTreeWidgetItem* pItem) const
{
    return pItem ? static_cast<CBrivoDoc*>(pItem->data(0, kDocumentRole).value<void*>()) : nullptr;
}

void CProjectWizardDialogTreeCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidget::mouseDoubleClickEvent(e);
    // Posted, as the panel handles it after the tree has finished with the click.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT DocumentActivated(); }, Qt::QueuedConnection);
}

// ---- CProjectWizardPage ----

CProjectWizardPage::CProjectWizardPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CProjectWizardPage"));
    m_bSynch = Profile::GetInt(kSection, kSynchValue, 0) != 0;
    const int nStored = Profile::GetInt(kSection, kSplitterValue, -1);
    m_dSplitterFraction = nStored >= 0 && nStored <= kSplitterScale ? double(nStored) / kSplitterScale : 0.25;
}

CProjectWizardPage::~CProjectWizardPage()
{
    Profile::WriteInt(kSection, kSplitterValue, int(std::lround(m_dSplitterFraction * kSplitterScale)));
}

QString CProjectWizardPage::GetTitle() const
{
    return LoadResString(IDS_WIZARD_PANEL_TITLE);
}

void CProjectWizardPage::SetDocumentSwitcher(std::function<void(CBrivoDoc*)> fn)
{
    DocumentSwitcher() = std::move(fn);
}

int CProjectWizardPage::PositionFromRatio(int nLength, double dFraction)
{
    const int nSpan = std::max(nLength - kSpanStart - kSpanEnd, 0);
    return kSpanStart + int(std::lround(nSpan * std::clamp(dFraction, 0.0, 1.0)));
}

void CProjectWizardPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->setSpacing(2);

    m_pButtonBar = new QWidget(pDialog);
    auto makeButton = [this](const SButton& b)
    {
        auto* p = new QToolButton(m_pButtonBar);
        SetControlId(p, b.nId);
        p->setText(LoadResString(b.nText));
        p->setToolTip(LoadResString(b.nTip));
        p->setIcon(style()->standardIcon(b.nIcon));
        p->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        p->setAutoRaise(true);
        m_aCaptions.push_back(p->text());
        return p;
    };
    for (const SButton& b : kLeftButtons)
    {
        m_aLeft.push_back(makeButton(b));
    }
    for (const SButton& b : kRightButtons)
    {
        m_aRight.push_back(makeButton(b));
    }
    m_pSynch = m_aRight[0];
    m_pManual = m_aRight[1];
    m_pSynch->setCheckable(true);
    m_pManual->setCheckable(true);
    m_pButtonBar->setFixedHeight(m_aLeft[0]->sizeHint().height() + 2);
    pLayout->addWidget(m_pButtonBar);

    connect(m_aLeft[0], &QToolButton::clicked, this, &CProjectWizardPage::OnSave);
    connect(m_aLeft[1], &QToolButton::clicked, this, [this] { RunButton(2); });
    connect(m_aLeft[2], &QToolButton::clicked, this, [this] { RunButton(3); });
    connect(m_aLeft[3], &QToolButton::clicked, this, [this] { RunButton(4); });
    connect(m_aLeft[4], &QToolButton::clicked, this, [this] { RunButton(5); });
    connect(m_aLeft[5], &QToolButton::clicked, this, &CProjectWizardPage::OnExit);
    connect(m_pManual, &QToolButton::clicked, this, &CProjectWizardPage::OnManual);
    connect(m_pSynch, &QToolButton::clicked, this, &CProjectWizardPage::OnSynch);

    m_pSplitter = new QSplitter(Qt::Vertical, pDialog);
    SetControlId(m_pSplitter, IDC_SPLITTER);
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->setHandleWidth(5);
    m_pTree = new CProjectWizardDialogTreeCtrl(m_pSplitter);
    SetControlId(m_pTree, CProjectWizardDialogTreeCtrl::IDC);
    m_pTree->setMinimumHeight(kMinimumTreeHeight);
    m_pGrid = new CPropListCtrl(m_pSplitter, QStringLiteral("PWZColWid"));
    SetControlId(m_pGrid, CPropListCtrl::IDC);
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pGrid);
    pLayout->addWidget(m_pSplitter, 1);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
    connect(m_pTree, &CProjectWizardDialogTreeCtrl::DocumentActivated, this,
            &CProjectWizardPage::OnTreeDoubleClicked);
    connect(m_pSplitter, &QSplitter::splitterMoved, this, [this] { OnSplitterMoved(); });
    connect(m_pGrid, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* p, int) { OnPropertyChanged(p); });
    connect(m_pGrid, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* p) { OnPropertyChanged(p); });
    connect(m_pGrid, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* p) { OnPropertyChanged(p); });
    // Laid out whenever the dialog or the button row gets another size, and once the panel has its size.
    pDialog->installEventFilter(this);
    m_pButtonBar->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { LayOut(); });
    UpdateControls();
}

// ---- The list of movies ----

std::vector<CBrivoDoc*> CProjectWizardPage::ListWizardDocuments()
{
    std::vector<CBrivoDoc*> aDocs;
    for (CBrivoDoc* pDoc : OpenDocumentsByTitle())
    {
        if (HasWizard(pDoc) && MovieOf(pDoc)->HasChildren())
        {
            aDocs.push_back(pDoc);
        }
    }
    return aDocs;
}

CBrivoDoc* CProjectWizardPage::GetSelectedDocument() const
{
    CBrivoDoc* pDoc = m_pTree ? m_pTree->GetSelectedDocument() : nullptr;
    return IsOpen(pDoc) ? pDoc : nullptr;
}

CBrivoObj* CProjectWizardPage::GetSelectedMovie() const
{
    return MovieOf(GetSelectedDocument());
}

bool CProjectWizardPage::IsSelectedEditable() const
{
    CBrivoObj* pMovie = GetSelectedMovie();
    return pMovie && !pMovie->GetReadonlyParameters();
}

void CProjectWizardPage::UpdateFromSelection()
{
    if (m_bFilling || m_bUpdating || !m_pTree)
    {
        return;
    }
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    const std::vector<CBrivoDoc*> aDocs = ListWizardDocuments();
    bool bRebuild = int(aDocs.size()) != m_pTree->topLevelItemCount();
    for (int i = 0; !bRebuild && i < m_pTree->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* pItem = m_pTree->topLevelItem(i);
        bRebuild =
            m_pTree->GetDocument(pItem) != aDocs[size_t(i)] || pItem->text(0) != aDocs[size_t(i)]->GetTitle();
    }
    CBrivoDoc* pSelected = m_pTree->GetSelectedDocument();
    if (!pSelected || std::find(aDocs.begin(), aDocs.end(), pSelected) == aDocs.end())
    {
        bRebuild = true;
        pSelected = nullptr;
    }
    if (bRebuild)
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        const QSignalBlocker block(m_pTree);
        m_pTree->clear();
        CBrivoDoc* pWanted = pSelected ? pSelected : GetDocument();
        QTreeWidgetItem* pCurrent = nullptr;
        for (CBrivoDoc* pDoc : aDocs)
        {
            auto* pItem = new QTreeWidgetItem(m_pTree, {pDoc->GetTitle()});
            pItem->setData(0, kDocumentRole, QVariant::fromValue(static_cast<void*>(pDoc)));
            if (pDoc == pWanted)
            {
                pCurrent = pItem;
            }
        }
        m_pTree->setCurrentItem(pCurrent);
    }
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        m_pGrid->Fill(GetSelectedMovie());
    }
    LayOut();
    UpdateControls();
}

void CProjectWizardPage::OnSelChanged()
{
    ShowSelectedDocument();
}

void CProjectWizardPage::ShowSelectedDocument()
{
    if (m_bFilling)
    {
        return;
    }
    CBrivoDoc* pDoc = GetSelectedDocument();
    if (MovieOf(pDoc) && (m_bDoubleClick || m_bSynch))
    {
        if (DocumentSwitcher())
        {
            DocumentSwitcher()(pDoc);
        }
        else if (IPanelFrame* pFrame = GetFrame())
        {
            pFrame->ShowDocument(pDoc);
        }
    }
    m_pGrid->verticalScrollBar()->setValue(m_pGrid->verticalScrollBar()->minimum());
    QScopedValueRollback<bool> filling(m_bFilling, true);
    m_pGrid->Fill(MovieOf(pDoc));
    UpdateControls();
}

void CProjectWizardPage::OnTreeDoubleClicked()
{
    if (m_bSynch)
    {
        return;
    }
    QScopedValueRollback<bool> doubleClick(m_bDoubleClick, true);
    ShowSelectedDocument();
}

// ---- Applying ----

bool CProjectWizardPage::HasChanges() const
{
    CBrivoObj* pMovie = GetSelectedMovie();
    return pMovie && m_pGrid && m_pGrid->DiffersFrom(pMovie);
}

void CProjectWizardPage::ApplyToSelection(int nFlags)
{
    if (m_bFilling || !HasChanges())
    {
        return;
    }
    QScopedValueRollback<bool> filling(m_bFilling, true);
    CBrivoDoc* pSelected = GetSelectedDocument();
    CBrivoObj* pMovie = MovieOf(pSelected);
    if (!pMovie)
    {
        return;
    }
    const std::vector<CBrivoDoc*> aBefore = OpenDocumentsByTitle();
    CBrivoDoc* pActive = GetDocument();
    CDocObj* pActiveObj = pActive ? pActive->GetDocObj() : pSelected->GetDocObj();
    {
        CDocUpdateScope scope(pActiveObj);
        // The step is the selected movie's: its own batch too when it is not the active one.
        CDocUpdateScope selectedScope(pSelected->GetDocObj() != pActiveObj ? pSelected->GetDocObj()
                                                                           : nullptr);
        CWaitCursor wait;
        if (nFlags & 1)
        {
            pMovie->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_VIA_WIZARD) + pSelected->GetTitle(), false,
                                   0);
        }
        m_pGrid->WriteTo(pMovie, pMovie);
        pMovie->ApplyChangedParameters(); // does nothing while document scripts are held back
        // Every other open wizard movie once, the list taken again after each, as a script may open or
        // close movies.
        std::vector<CBrivoDoc*> aVisited{pSelected};
        for (;;)
        {
            CBrivoDoc* pNext = nullptr;
            for (CBrivoDoc* pDoc : OpenDocumentsByTitle())
            {
                if (std::find(aVisited.begin(), aVisited.end(), pDoc) == aVisited.end())
                {
                    pNext = pDoc;
                    break;
                }
            }
            if (!pNext)
            {
                break;
            }
            aVisited.push_back(pNext);
            CBrivoObj* pOther = MovieOf(pNext);
            if (pOther && pOther != pMovie && pOther->HasComponentDefinition())
            {
                pOther->ApplyChangedParameters();
            }
        }
        if (IsOpen(pActive) && pActiveObj)
        {
            pActiveObj->SetModified(true);
        }
    }
    if (OpenDocumentsByTitle() != aBefore)
    {
        NotifyDocumentsChanged();
    }
}

void CProjectWizardPage::OnPropertyChanged(QTreeWidgetItem* pItem)
{
    if (m_bApplyingChange || m_bFilling || !m_pGrid || m_pGrid->IsFilling())
    {
        return;
    }
    QScopedValueRollback<bool> applying(m_bApplyingChange, true);
    const int nIndex = CPropListCtrl::ParameterIndexOf(pItem);
    {
        // The movies the change opens and closes leave the Debug panel's output as it was.
        CDebugOutputHold keepOutput;
        DocumentActivitySuspender hold;
        ApplyToSelection(1);
    }
    UpdateFromSelection();
    // The grid may have been rebuilt: the row edited is found again and its editor opened, once the
    // editor that made the change has closed.
    QTimer::singleShot(0, this,
                       [this, nIndex]
                       {
                           QTreeWidgetItem* p = m_pGrid->FindParameterItem(nIndex);
                           if (!p)
                           {
                               return;
                           }
                           m_pGrid->setCurrentItem(p, 1);
                           // A check box row is toggled, not typed into. (Every row may be user-checkable:
                           // the flag is on by default; the check state tells the check box rows.)
                           const bool bCheckBox = p->data(1, Qt::CheckStateRole).isValid();
                           if ((p->flags() & Qt::ItemIsEditable) && !bCheckBox && !m_pGrid->IsEditing())
                           {
                               QScopedValueRollback<bool> filling(m_bFilling, true);
                               m_pGrid->editItem(p, 1);
                           }
                       });
}

// ---- Buttons ----

void CProjectWizardPage::RunButton(int nButton)
{
    CBrivoObj* pMovie = GetSelectedMovie();
    if (pMovie && !AreDocumentEventsSuppressed())
    {
        pMovie->RunButtonEvent(nButton);
    }
    UpdateControls();
}

void CProjectWizardPage::OnSave()
{
    // The wizard's own save must not export or ask about exporting.
    const int nExport = GetOption(OPT_EXPORT_ON_SAVE);
    const int nAsk = GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE);
    SetOption(OPT_EXPORT_ON_SAVE, 0);
    SetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE, 0);
    RunButton(1);
    SetOption(OPT_EXPORT_ON_SAVE, nExport);
    SetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE, nAsk);
}

void CProjectWizardPage::OnExit()
{
    if (IPanelFrame* pFrame = GetFrame())
    {
        pFrame->PostCommand(ID_WINDOW_CLOSE_WIZARD); // "Exit the wizard, closing all files"
    }
}

bool CProjectWizardPage::IsManual() const
{
    IPanelFrame* pFrame = GetFrame();
    return !(pFrame && pFrame->IsWizardMode());
}

void CProjectWizardPage::OnManual()
{
    IPanelFrame* pFrame = GetFrame();
    if (!pFrame)
    {
        m_pManual->setChecked(true);
        return;
    }
    const int nWidth = m_pGrid->columnWidth(0);
    pFrame->SetWizardMode(!m_pManual->isChecked());
    m_pGrid->setColumnWidth(0, nWidth);
    OnPanelModeChanged();
}

void CProjectWizardPage::OnSynch()
{
    m_bSynch = m_pSynch->isChecked();
    Profile::WriteInt(kSection, kSynchValue, m_bSynch ? 1 : 0);
    if (m_bSynch)
    {
        ShowSelectedDocument();
    }
}

void CProjectWizardPage::UpdateButtonCmdUI()
{
    if (CBrivoObj* pMovie = GetSelectedMovie(); pMovie && !AreDocumentEventsSuppressed())
    {
        pMovie->RunIdleEvent();
    }
    UpdateControls();
}

void CProjectWizardPage::UpdateControls()
{
    if (!m_pGrid)
    {
        return;
    }
    CBrivoObj* pMovie = GetSelectedMovie();
    for (int i = 0; i < 5; ++i)
    {
        const bool bScript =
            pMovie && !pMovie->GetEventScript(static_cast<eComponentEvent>(ceButton1 + i)).isEmpty();
        m_aLeft[size_t(i)]->setEnabled(bScript && IsWizardButtonEnabled(i));
    }
    m_pManual->setChecked(IsManual());
    m_pSynch->setChecked(m_bSynch);
    const bool bEditable = IsSelectedEditable();
    QPalette palette = m_pGrid->palette();
    if (bEditable)
    {
        palette = QApplication::palette(m_pGrid);
    }
    else
    {
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    }
    m_pGrid->setPalette(palette);
    m_pGrid->setEnabled(bEditable);
}

void CProjectWizardPage::OnPanelModeChanged()
{
    LayoutButtons();
    if (!m_pManual)
    {
        return;
    }
    const bool bManual = IsManual();
    m_pManual->setChecked(bManual);
    // In wizard mode the panel cannot be closed, floated or moved.
    setFeatures(bManual ? (QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable)
                        : QDockWidget::NoDockWidgetFeatures);
}

void CProjectWizardPage::contextMenuEvent(QContextMenuEvent* e)
{
    // The panel menu offers nothing in wizard mode.
    if (!IsManual())
    {
        e->accept();
        return;
    }
    CTextPropPage::contextMenuEvent(e);
}

// ---- Layout ----

void CProjectWizardPage::OnSplitterMoved()
{
    if (m_bLayingOut || !m_pSplitter)
    {
        return;
    }
    const QList<int> aSizes = m_pSplitter->sizes();
    const int nLength = m_bSideBySide ? GetDialog()->width() : GetDialog()->height();
    const int nSpan = nLength - kSpanStart - kSpanEnd;
    if (aSizes.size() == 2 && nSpan > 0)
    {
        const QPoint ptOrigin = m_pSplitter->mapTo(GetDialog(), QPoint());
        const int nPosition = aSizes[0] + (m_bSideBySide ? ptOrigin.x() : ptOrigin.y());
        m_dSplitterFraction = std::clamp(double(nPosition - kSpanStart) / nSpan, 0.0, 1.0);
    }
}

void CProjectWizardPage::LayOut()
{
    if (!m_pSplitter || m_bLayingOut)
    {
        return;
    }
    QScopedValueRollback<bool> laying(m_bLayingOut, true);
    QWidget* pDialog = GetDialog();
    m_bSideBySide = pDialog->width() > pDialog->height();
    m_pSplitter->setOrientation(m_bSideBySide ? Qt::Horizontal : Qt::Vertical);
    m_pTree->setMinimumSize(m_bSideBySide ? kMinimumTreeWidth : 0, m_bSideBySide ? 0 : kMinimumTreeHeight);
    const QPoint ptOrigin = m_pSplitter->mapTo(pDialog, QPoint());
    const int nLength = m_bSideBySide ? pDialog->width() : pDialog->height();
    const int nOffset = m_bSideBySide ? ptOrigin.x() : ptOrigin.y();
    const int nTotal = m_bSideBySide ? m_pSplitter->width() : m_pSplitter->height();
    const int nMinimum = m_bSideBySide ? kMinimumTreeWidth : kMinimumTreeHeight;
    const int nTree = std::max(PositionFromRatio(nLength, m_dSplitterFraction) - nOffset, nMinimum);
    m_pSplitter->setSizes({nTree, std::max(nTotal - nTree - m_pSplitter->handleWidth(), 0)});
    LayoutButtons();
}

void CProjectWizardPage::LayoutButtons()
{
    if (!m_pButtonBar || m_aLeft.empty())
    {
        return;
    }
    const int nHeight = m_aLeft[0]->sizeHint().height();
    const int nAvailable = m_pButtonBar->width();
    auto place = [&](int nWidth, bool bCaptions)
    {
        size_t nCaption = 0;
        int x = 0;
        for (QToolButton* p : m_aLeft)
        {
            p->setText(bCaptions ? m_aCaptions[nCaption] : QString());
            p->setToolButtonStyle(bCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            p->setGeometry(x, 0, nWidth, nHeight);
            x += nWidth + kButtonGap;
            ++nCaption;
        }
        const int nLeftEnd = x - kButtonGap;
        x = nAvailable;
        for (QToolButton* p : m_aRight)
        {
            p->setText(bCaptions ? m_aCaptions[nCaption] : QString());
            p->setToolButtonStyle(bCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            x -= nWidth;
            p->setGeometry(x, 0, nWidth, nHeight);
            x -= kButtonGap;
            ++nCaption;
        }
        // The right group's innermost button must start at least one gap after the left group's end.
        return x + kButtonGap >= nLeftEnd + kButtonGap;
    };
    const int nWide = 3 * nHeight - 1;
    if (m_bCompact && nAvailable >= nWide * 8 + 7 * kButtonGap)
    {
        m_bCompact = false;
    }
    if (!m_bCompact && !place(nWide, true))
    {
        m_bCompact = true;
    }
    if (m_bCompact)
    {
        place(nHeight + 1, false);
    }
}

bool CProjectWizardPage::eventFilter(QObject* pObj, QEvent* e)
{
    if (e->type() == QEvent::Resize)
    {
        if (pObj == m_pButtonBar)
        {
            LayoutButtons();
        }
        else if (m_pSplitter && pObj == GetDialog())
        {
            QTimer::singleShot(0, this, [this] { LayOut(); });
        }
    }
    return CTextPropPage::eventFilter(pObj, e);
}

void CProjectWizardPage::resizeEvent(QResizeEvent* e)
{
    CTextPropPage::resizeEvent(e);
    LayOut();
}
