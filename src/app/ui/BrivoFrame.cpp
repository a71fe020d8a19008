#include "app/ui/BrivoFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/ui/BrivoApp.h"
#include "app/ui/CommandIds.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/BrivoView.h"

namespace
{
// The stage's default tool until the drawing tools arrive: it takes part in the event model and draws
// nothing.
class CDefaultTool : public CBrivoTool
{
public:
    explicit CDefaultTool(CBrivoFrame* pFrame)
        : CBrivoTool(pFrame)
    {
        m_bCanDrag = true;
    }
};
} // namespace

CBrivoFrame::CBrivoFrame(CBrivoApp* pApp)
    : m_pApp(pApp)
{
    setObjectName(QStringLiteral("BrivoFrame"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    m_pView = new CBrivoView(this, this);
    setCentralWidget(m_pView);
    m_pSelectTool = std::make_unique<CDefaultTool>(this);
    m_pCurrentTool = m_pSelectTool.get();
    m_pPointerPane = new QLabel(this);
    statusBar()->addPermanentWidget(m_pPointerPane);
    CreateCommands();
    SetDocumentFrame(this);
    SetImageStatus(this);
    setWindowTitle(ComposeTitle());
    resize(1000, 720);
    setMinimumSize(400, 350);
}

CBrivoFrame::~CBrivoFrame()
{
    SetDocumentFrame(nullptr);
    SetImageStatus(nullptr);
    m_pApp->GetDocTemplate().SetHost(nullptr);
}

void CBrivoFrame::ShowStatusText(const QString& strText)
{
    statusBar()->showMessage(strText);
}

// ---- Window layout ----

namespace
{
const QString kWorkspace = QStringLiteral("Settings ZANTH 2009.11.30");
}

void CBrivoFrame::SaveWorkspace()
{
    // Marked while writing: a start that finds the mark knows the last save was interrupted.
    CXWinApp::SetSavingState(true);
    Profile::WriteBinary(kWorkspace, QStringLiteral("Geometry"), saveGeometry());
    Profile::WriteBinary(kWorkspace, QStringLiteral("State"), saveState());
    CXWinApp::SetSavingState(false);
}

bool CBrivoFrame::LoadWorkspace()
{
    return restoreGeometry(Profile::GetBinary(kWorkspace, QStringLiteral("Geometry"))) &&
           restoreState(Profile::GetBinary(kWorkspace, QStringLiteral("State")));
}

// ---- Commands ----

QMenu* CBrivoFrame::GetMenu(const QString& strMenu)
{
    auto it = m_aMenus.find(strMenu);
    if (it != m_aMenus.end())
    {
        return it->second;
    }
    QMenu* pMenu = menuBar()->addMenu(strMenu);
    connect(pMenu, &QMenu::aboutToShow, this, &CBrivoFrame::UpdateCommandStates);
    m_aMenus[strMenu] = pMenu;
    return pMenu;
}

QAction* CBrivoFrame::AddCommand(int nId, const QString& strMenu, const QString& strText,
                                 const QKeySequence& keys, CommandFn run, UpdateFn enabled)
{
    auto* pAction = new QAction(strText, this);
    pAction->setData(nId);
    pAction->setShortcut(keys);
    QString strPrompt = LoadResString(unsigned(nId));
    if (!strPrompt.isEmpty())
    {
        // The table's form: the status-bar prompt, a line feed, the tooltip.
        pAction->setStatusTip(strPrompt.section(u'\n', 0, 0));
        pAction->setToolTip(strPrompt.section(u'\n', 1, 1));
    }
    connect(pAction, &QAction::triggered, this, [run] { run(); });
    if (!strMenu.isEmpty())
    {
        GetMenu(strMenu)->addAction(pAction);
    }
    else
    {
        addAction(pAction);
    }
    m_aCommands[nId] = pAction;
    if (enabled)
    {
        m_aUpdates[nId] = std::move(enabled);
    }
    return pAction;
}

QAction* CBrivoFrame::FindCommand(int nId) const
{
    auto it = m_aCommands.find(nId);
    return it == m_aCommands.end() ? nullptr : it->second;
}

bool CBrivoFrame::SendCommand(int nId)
{
    UpdateCommandStates();
    QAction* pAction = FindCommand(nId);
    if (!pAction || !pAction->isEnabled())
    {
        return false;
    }
    pAction->trigger();
    return true;
}

void CBrivoFrame::UpdateCommandStates()
{
    for (auto& [nId, fn] : m_aUpdates)
    {
        if (QAction* pAction = FindCommand(nId))
        {
            pAction->setEnabled(fn());
        }
    }
}

QDockWidget* CBrivoFrame::AddPanel(QWidget* pPanel, const QString& strTitle, Qt::DockWidgetArea area)
{
    auto* pDock = new QDockWidget(strTitle, this);
    pDock->setObjectName(strTitle);
    pDock->setWidget(pPanel);
    addDockWidget(area, pDock);
    return pDock;
}

void CBrivoFrame::CreateCommands()
{
    const QString strFile = LoadResString(IDS_MENU_FILE), strEdit = LoadResString(IDS_MENU_EDIT);
    const QString strView = LoadResString(IDS_MENU_VIEW);
    auto hasDoc = [this] { return m_pActiveDoc != nullptr; };
    auto* a = m_pApp;

    AddCommand(ID_FILE_NEW, strFile, LoadResString(IDS_COMMAND_NEW), QKeySequence::New,
               [a] { a->OnFileNew(); });
    AddCommand(ID_FILE_OPEN, strFile, LoadResString(IDS_COMMAND_OPEN), QKeySequence::Open,
               [a] { a->OnFileOpen(); });
    AddCommand(
        ID_FILE_CLOSE, strFile, LoadResString(IDS_COMMAND_CLOSE), QKeySequence(QStringLiteral("Ctrl+W")),
        [this, a] { a->OnFileClose(m_pActiveDoc); }, hasDoc);
    GetMenu(strFile)->addSeparator();
    AddCommand(
        ID_FILE_SAVE, strFile, LoadResString(IDS_COMMAND_SAVE), QKeySequence::Save,
        [this, a] { a->OnFileSave(m_pActiveDoc); }, hasDoc);
    AddCommand(
        ID_FILE_SAVE_AS, strFile, LoadResString(IDS_COMMAND_SAVE_AS),
        QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this, a] { a->OnFileSaveAs(m_pActiveDoc); }, hasDoc);
    GetMenu(strFile)->addSeparator();
    m_pRecentMenu = GetMenu(strFile)->addMenu(LoadResString(IDS_RECENT_MOVIES));
    for (int i = 0; i <= ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST; ++i)
    {
        QAction* p = AddCommand(ID_FILE_MRU_FIRST + i, QString(), QString(), QKeySequence(),
                                [a, i] { a->OnOpenRecentFile(i); });
        m_pRecentMenu->addAction(p);
    }
    GetMenu(strFile)->addSeparator();
    AddCommand(ID_APP_EXIT, strFile, LoadResString(IDS_COMMAND_EXIT), QKeySequence(QStringLiteral("Ctrl+Q")),
               [this] { close(); });

    AddCommand(
        ID_EDIT_UNDO, strEdit, LoadResString(IDS_COMMAND_UNDO), QKeySequence::Undo,
        [this] { m_pActiveDoc->Undo(); }, [this] { return m_pActiveDoc && m_pActiveDoc->CanUndo(); });
    AddCommand(
        ID_EDIT_REDO, strEdit, LoadResString(IDS_COMMAND_REDO), QKeySequence(QStringLiteral("Ctrl+Y")),
        [this] { m_pActiveDoc->Redo(); }, [this] { return m_pActiveDoc && m_pActiveDoc->CanRedo(); });

    AddCommand(
        ID_VIEW_ZOOM_IN, strView, LoadResString(IDS_COMMAND_ZOOM_IN), QKeySequence(QStringLiteral("Ctrl+=")),
        [this] { GetViewWnd()->ZoomIn(); }, hasDoc);
    AddCommand(
        ID_VIEW_ZOOM_OUT, strView, LoadResString(IDS_COMMAND_ZOOM_OUT),
        QKeySequence(QStringLiteral("Ctrl+-")), [this] { GetViewWnd()->ZoomOut(); }, hasDoc);
    AddCommand(
        ID_VIEW_ZOOM_100, strView, LoadResString(IDS_COMMAND_ZOOM_100),
        QKeySequence(QStringLiteral("Ctrl+1")), [this] { GetViewWnd()->ZoomTo100(); }, hasDoc);
    AddCommand(
        ID_VIEW_FIT_STAGE, strView, LoadResString(IDS_COMMAND_FIT_STAGE),
        QKeySequence(QStringLiteral("Ctrl+2")), [this] { GetViewWnd()->FitStageInWindow(); }, hasDoc);
    m_pWindowMenu = GetMenu(LoadResString(IDS_MENU_WINDOW));
    RebuildRecentMenu();
}

void CBrivoFrame::RebuildRecentMenu()
{
    CXRecentFileList& list = m_pApp->GetRecentFileList();
    bool bAny = false;
    for (int i = 0; i <= ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST; ++i)
    {
        QAction* p = FindCommand(ID_FILE_MRU_FIRST + i);
        QString strPath = list.GetAt(i);
        p->setVisible(!strPath.isEmpty());
        p->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strPath));
        bAny |= !strPath.isEmpty();
    }
    // An empty list takes the submenu away.
    m_pRecentMenu->menuAction()->setVisible(bAny);
}

void CBrivoFrame::RebuildWindowMenu()
{
    m_pWindowMenu->clear();
    BrivoDocTemplate& t = m_pApp->GetDocTemplate();
    for (int i = 0; i < t.GetDocumentCount() && i <= ID_OPEN_MOVIE_LAST - ID_OPEN_MOVIE_FIRST; ++i)
    {
        CBrivoDoc* pDoc = t.GetDocument(i);
        QAction* p = m_pWindowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(pDoc->GetTitle()));
        p->setData(ID_OPEN_MOVIE_FIRST + i);
        p->setCheckable(true);
        p->setChecked(pDoc == m_pActiveDoc);
        connect(p, &QAction::triggered, this, [this, pDoc] { ActivateDocument(pDoc, true); });
    }
}

// ---- Accessors ----

CViewWnd* CBrivoFrame::GetViewWnd() const
{
    return m_pView ? m_pView->GetViewWnd() : nullptr;
}

void CBrivoFrame::SetCurrentTool(CBrivoTool* pTool)
{
    if (pTool == m_pCurrentTool)
    {
        return;
    }
    if (m_pCurrentTool)
    {
        m_pCurrentTool->OnDeactivate(GetViewWnd());
    }
    m_pCurrentTool = pTool ? pTool : m_pSelectTool.get();
    m_pCurrentTool->OnActivate(GetViewWnd());
}

void CBrivoFrame::SetPointerPosition(double x, double y)
{
    m_pPointerPane->setText(
        FormatResString(IDS_POINTER_POSITION, {QString::number(x, 'f', 1), QString::number(y, 'f', 1)}));
}

QString CBrivoFrame::ComposeTitle() const
{
    const QString strApp = QStringLiteral("Brivo Zanth");
    if (!m_pActiveDoc || m_pActiveDoc->GetTitle().isEmpty() ||
        m_pActiveDoc->GetTitle() == LoadResString(IDS_STARTUP_SCREEN))
    {
        return strApp;
    }
    return m_pActiveDoc->GetTitle() + (m_pActiveDoc->IsModified() ? QStringLiteral("*") : QString()) +
           QStringLiteral(" - ") + strApp;
}

// ---- Documents ----

void CBrivoFrame::ActivateDocument(CBrivoDoc* pDoc, bool bSetFolder)
{
    m_pActiveDoc = pDoc;
    if (bSetFolder && pDoc && !pDoc->GetPathName().isEmpty())
    {
        QDir::setCurrent(QFileInfo(pDoc->GetPathName()).absolutePath());
    }
    if (CViewWnd* pStage = GetViewWnd())
    {
        pStage->DiscardStageCache();
        pStage->InvalidateAll();
    }
    setWindowTitle(ComposeTitle());
    UpdateCommandStates();
    RebuildWindowMenu();
}

void CBrivoFrame::OnDocumentOpened(CBrivoDoc*)
{
    if (CViewWnd* pStage = GetViewWnd())
    {
        pStage->ApplyInitialZoom();
    }
}

void CBrivoFrame::OnDocumentsChanged()
{
    RebuildWindowMenu();
    RebuildRecentMenu();
    setWindowTitle(ComposeTitle());
}

void CBrivoFrame::AddToRecentFileList(const QString& strPath)
{
    m_pApp->GetRecentFileList().Add(strPath);
    RebuildRecentMenu();
}

void CBrivoFrame::RefreshAllPanels(CBrivoDoc* pDoc)
{
    RefreshViews(pDoc);
}

void CBrivoFrame::UpdateAllViews(CBrivoDoc* pDoc)
{
    RefreshViews(pDoc);
}

void CBrivoFrame::RefreshViews(CBrivoDoc* pDoc)
{
    if (pDoc == m_pActiveDoc)
    {
        InvalidateStage(pDoc);
        UpdateCommandStates();
    }
}

void CBrivoFrame::InvalidateStage(CBrivoDoc* pDoc)
{
    if (pDoc == m_pActiveDoc)
    {
        if (CViewWnd* pStage = GetViewWnd())
        {
            pStage->DiscardStageCache();
            pStage->InvalidateAll();
        }
    }
}

void CBrivoFrame::OnModifiedFlagChanged(CBrivoDoc*)
{
    setWindowTitle(ComposeTitle());
}

void CBrivoFrame::OnModifiedChanged(CBrivoDoc*, bool)
{
    setWindowTitle(ComposeTitle());
}

void CBrivoFrame::closeEvent(QCloseEvent* e)
{
    if (!m_pApp->SaveAllModified())
    {
        e->ignore();
        return;
    }
    m_bClosing = true;
    SaveWorkspace();
    e->accept();
}
