#include "app/ui/BrivoFrame.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/BrivoDoc.h"
#include "app/PasteCommands.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/DocumentSelectorDialog.h"
#include "app/ui/FilePrompts.h"
#include "app/ui/FrameClipboardFocus.h"
#include "app/ui/FrameDocumentDialogs.h"
#include "app/ui/FrameScripting.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/MainMenu.h"
#include "app/ui/PasteFormatDlg.h"
#include "app/ui/StagePointDelete.h"
#include "app/ui/StringIds.h"
#include "app/ui/content/ContentCommands.h"
#include "app/ui/content/EditLabels.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/tools/ui/LayoutPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/BrivoView.h"
#include "text/TextObj.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/docking/Slider.h"
#include "ui/framework/frame/Customize.h"
#include "ui/framework/frame/VisualLook.h"
#include "ui/framework/frame/XStatusBar.h"
#include "ui/framework/menus/ToolbarIcons.h"

namespace
{
// The Edit menu keeps these items greyed rather than removing them.
constexpr int kEditMenuKeeps[] = {33063, 33061, 33054, 33050, 33049, 33583};
// Author Wizard, the Author Wizard panel, Author Component, Save as Component and the Author Component
// panel.
constexpr int kComponentAuthoringCommands[] = {35920, ID_VIEW_AUTHOR_WIZARD_PANEL, 33048, 33682,
                                               ID_VIEW_AUTHOR_COMPONENT_PANEL};
// The recent projects' commands, after the recent movies in the File menu.
constexpr int kFirstRecentProject = 33461;
constexpr int kRecentProjectCount = 7;

// The alignment commands: the id of a text that flows left to right and of one that flows top to
// bottom. Both ids run the same alignment; the menu names the sides the current text has.
struct SAlignmentIds
{
    int nHorizontal;
    int nVertical;
};
constexpr SAlignmentIds kAlignmentIds[] = {{33131, 33132}, {33135, 33136}, {33133, 33134},
                                           {33137, 33140}, {33138, 33141}, {33139, 33142}};

void RelabelAlignmentCommands(CBrivoDoc* pDoc, QMenu* pMenu)
{
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    const CTextObj* t = pMovie ? DynamicDowncast<CTextObj>(pMovie->GetCurrentSymbol()) : nullptr;
    const bool bVertical = t && !t->NeedsTextField() && (t->m_nDirection & 1) != 0;
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pInner = pAction->menu())
        {
            RelabelAlignmentCommands(pDoc, pInner);
            continue;
        }
        const int nId = CommandIdOf(pAction);
        for (const SAlignmentIds& ids : kAlignmentIds)
        {
            if (nId != ids.nHorizontal)
            {
                continue;
            }
            const unsigned nShown = unsigned(bVertical ? ids.nVertical : ids.nHorizontal);
            const QString strText = LoadResString(kMenuTextBase + nShown);
            pAction->setText(strText.isEmpty() ? LoadResString(kMenuTextBase + unsigned(nId)) : strText);
            pAction->setStatusTip(LoadResString(nShown).section(u'\n', 0, 0));
        }
    }
}
} // namespace

CBrivoFrame::CBrivoFrame(CBrivoApp* pApp)
    : m_pApp(pApp)
{
    setObjectName(QStringLiteral("BrivoFrame"));
    SetFrameTitle(QStringLiteral("Brivo Zanth"));
    // The program's own look, before anything is drawn.
    visuallook::SetApplicationLook(visuallook::kProgramLook);
    m_pView = new CBrivoView(this, this);
    setCentralWidget(m_pView);
    CreateTools();
    CreateStatusBar();
    CreateMenus();
    CreatePanels();
    CreateToolBars();
    BindCommands();
    // The toolbars and keys as the user customised them.
    LoadCustomization(this);
    RebuildRecentMenu();
    SetDocumentFrame(this);
    SetPasteFormatChooser(&CPasteSpecialDlg::Choose);
    InstallFilePreviewPane();
    InstallFrameScripting(this);
    InstallFrameDocumentDialogs(this);
    TrackClipboardListFocus(this);
    SetImageStatus(this);
    // Panels, pages and pickers show the movie of the frame's stage.
    CXGetDocument::SetActiveDocumentSource([this] { return m_pActiveDoc; });
    CXGetDocument::SetOpenDocumentsSource(
        [this] { return m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION); });
    // The help files are not installed with this version: a help request says so.
    CXAutoToolTips::SetHelpHandler([](int, uint32_t)
                                   { BzMessageBox(IDS_HELP_NOT_INSTALLED, MB_OK | MB_ICONINFORMATION); });
    setWindowTitle(ComposeTitle());
    resize(1000, 720);
    setMinimumSize(400, 350);
    ResetToDefaultLayout();
    // The idle update of toolbar buttons and status panes.
    auto* pIdle = new QTimer(this);
    connect(pIdle, &QTimer::timeout, this,
            [this]
            {
                UpdateCommandStates();
                UpdateStatusPanes();
                UpdatePanelButtons();
            });
    pIdle->start(250);
}

CBrivoFrame::~CBrivoFrame()
{
    // The focus moves while the windows go: the frame no longer follows it.
    disconnect(m_focusConnection);
    SetDocumentFrame(nullptr);
    InstallFrameScripting(nullptr);
    InstallFrameDocumentDialogs(nullptr);
    SetFilePreviewPaneMaker(nullptr);
    SetImageStatus(nullptr);
    CXGetDocument::SetActiveDocumentSource(nullptr);
    CXGetDocument::SetOpenDocumentsSource(nullptr);
    CXAutoToolTips::SetHelpHandler(nullptr);
    CComponentsTree::SetComponentToolSink(nullptr);
    m_pApp->GetDocTemplate().SetHost(nullptr);
}

void CBrivoFrame::ShowStatusText(const QString& strText)
{
    GetStatusBar()->SetPaneText(0, strText);
}

void CBrivoFrame::ShowWarning(unsigned nKey, const QString& strText)
{
    DoNotDisplayAgainDlg(nKey, strText, this, DoNotDisplayAgainDlg::OK_ONLY).DoModal();
}

// ---- Commands ----

QAction* CBrivoFrame::GetCommand(int nId)
{
    if (QAction* pAction = FindCommand(nId))
    {
        return pAction;
    }
    auto* pAction = new QAction(GetCommandIcon(nId), LoadResString(kMenuTextBase + unsigned(nId)), this);
    pAction->setData(nId);
    for (const SMenuRow& row : MainMenuRows())
    {
        if (row.nId == nId && row.pszKeys)
        {
            pAction->setShortcut(QKeySequence(QString::fromLatin1(row.pszKeys)));
        }
    }
    QString strPrompt = LoadResString(unsigned(nId));
    for (const SAcceleratorRow& row : FrameAcceleratorRows())
    {
        if (row.nId == nId)
        {
            pAction->setShortcut(QKeySequence(QString::fromLatin1(row.pszKeys)));
            pAction->setText(LoadResString(row.nText));
            if (row.nPrompt)
            {
                strPrompt = LoadResString(row.nPrompt);
            }
        }
    }
    if (!strPrompt.isEmpty())
    {
        // The table's form: the status-bar prompt, a line feed, the tooltip.
        pAction->setStatusTip(strPrompt.section(u'\n', 0, 0));
        pAction->setToolTip(strPrompt.section(u'\n', 1, 1));
        if (pAction->text().isEmpty())
        {
            pAction->setText(pAction->toolTip());
        }
    }
    connect(pAction, &QAction::triggered, this, [this, nId] { SendCommand(nId); });
    addAction(pAction); // its shortcut works wherever the frame has the focus
    m_aCommands[nId] = pAction;
    return pAction;
}

QAction* CBrivoFrame::FindCommand(int nId) const
{
    auto it = m_aCommands.find(nId);
    return it == m_aCommands.end() ? nullptr : it->second;
}

QAction* CBrivoFrame::FindCommandAction(int nId)
{
    // A command the program knows (a text or a prompt of its own); an unknown id from a damaged
    // profile makes no empty button.
    if (QAction* pAction = FindCommand(nId))
    {
        return pAction;
    }
    if (nId <= 0 ||
        (LoadResString(kMenuTextBase + unsigned(nId)).isEmpty() && LoadResString(unsigned(nId)).isEmpty()))
    {
        return nullptr;
    }
    return GetCommand(nId);
}

void CBrivoFrame::BindCommand(int nId, CommandFn run, UpdateFn update)
{
    GetCommand(nId);
    m_aHandlers[nId] = {std::move(run), std::move(update)};
}

CBrivoFrame::SCommandState CBrivoFrame::GetCommandState(int nId)
{
    auto it = m_aHandlers.find(nId);
    if (it != m_aHandlers.end())
    {
        return it->second.second ? it->second.second() : SCommandState{true};
    }
    // The movie's own command handlers; an id none of them knows stays greyed.
    SCommandState state;
    if (!m_pActiveDoc)
    {
        return state;
    }
    const CBrivoDoc::SCommandUi ui = m_pActiveDoc->UpdateMenuCommand(nId);
    if (ui.bKnown)
    {
        return {ui.bEnabled, ui.bChecked, ui.bChecked};
    }
    CBrivoDoc::SDocCommandState doc;
    if (m_pActiveDoc->UpdateTimelineCommand(unsigned(nId), doc) ||
        m_pActiveDoc->UpdateObjectCommand(unsigned(nId), doc))
    {
        return {doc.bEnabled, doc.bChecked, doc.bChecked};
    }
    return state;
}

bool CBrivoFrame::IsCommandHandled(int nId)
{
    if (m_aHandlers.count(nId))
    {
        return true;
    }
    CBrivoDoc::SDocCommandState doc;
    return m_pActiveDoc && (m_pActiveDoc->UpdateMenuCommand(nId).bKnown ||
                            m_pActiveDoc->UpdateTimelineCommand(unsigned(nId), doc) ||
                            m_pActiveDoc->UpdateObjectCommand(unsigned(nId), doc));
}

void CBrivoFrame::PostCommand(int nId)
{
    QMetaObject::invokeMethod(
        this, [this, nId] { SendCommand(nId); }, Qt::QueuedConnection);
}

std::vector<CBrivoDoc*> CBrivoFrame::GetOpenDocumentsByTitle() const
{
    return m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_TITLE, true);
}

void CBrivoFrame::ShowDocument(CBrivoDoc* pDoc)
{
    m_pApp->ActivateDocument(pDoc, true);
}

bool CBrivoFrame::SendCommand(int nId)
{
    CommitPanelEdits();
    if (RunSampleCommand(nId))
    {
        return true;
    }
    if (!GetCommandState(nId).bEnabled)
    {
        return false;
    }
    // Cut, Copy and Delete chosen from a menu that named what they act on; Delete of selected points,
    // Select All of a reshaped shape's points.
    if (RunEditRedirect(*this, nId) || RunPointDelete(*this, nId) || RunPointSelectAll(*this, nId))
    {
        UpdateCommandStates();
        return true;
    }
    auto it = m_aHandlers.find(nId);
    if (it != m_aHandlers.end())
    {
        if (it->second.first)
        {
            it->second.first();
        }
    }
    else if (m_pActiveDoc && !m_pActiveDoc->RunMenuCommand(nId) &&
             !m_pActiveDoc->OnTimelineCommand(unsigned(nId)))
    {
        m_pActiveDoc->OnObjectCommand(unsigned(nId));
    }
    UpdateCommandStates();
    return true;
}

void CBrivoFrame::UpdateCommandStates()
{
    for (auto& [nId, pAction] : m_aCommands)
    {
        const SCommandState state = GetCommandState(nId);
        pAction->setEnabled(state.bEnabled);
        // A check mark once shown keeps its box, so that the item does not jump when it clears.
        if (state.bCheckable || state.bChecked)
        {
            pAction->setCheckable(true);
        }
        if (pAction->isCheckable())
        {
            pAction->setChecked(state.bChecked);
        }
    }
}

void CBrivoFrame::PrepareMenu(QMenu* pMenu)
{
    if (m_aPrunedActions.empty())
    {
        m_pPruningMenu = pMenu;
    }
    UpdateCommandStates();
    const QString strName = pMenu->objectName();
    // The Modify menu shows only what can be done now; the Edit menu keeps its editing-place items.
    const bool bModify = strName == LoadResString(IDS_MENU_MODIFY).remove(u'&');
    const bool bEdit = strName == LoadResString(IDS_MENU_EDIT).remove(u'&');
    RelabelEditCommands(*this, pMenu);
    RelabelAlignmentCommands(m_pActiveDoc, pMenu);
    std::function<void(QMenu*)> prune = [&](QMenu* pSub)
    {
        for (QAction* pAction : pSub->actions())
        {
            if (QMenu* pInner = pAction->menu())
            {
                prune(pInner);
                continue;
            }
            const int nId = CommandIdOf(pAction);
            if (nId <= 0 || !pAction->data().isValid())
            {
                continue;
            }
            bool bKeep = pAction->isEnabled() || !(bModify || bEdit);
            if (bEdit && !bKeep)
            {
                bKeep = std::find(std::begin(kEditMenuKeeps), std::end(kEditMenuKeeps), nId) !=
                        std::end(kEditMenuKeeps);
            }
            // The action is shared with the toolbars: it is hidden only while the menu shows.
            if (!bKeep && pAction->isVisible())
            {
                pAction->setVisible(false);
                m_aPrunedActions.push_back(pAction);
            }
        }
    };
    if (bModify || bEdit)
    {
        prune(pMenu);
    }
    // Without component authoring allowed in the options, its commands are not offered at all.
    if (!doccmd::GetAllowComponentAuthoringOption())
    {
        std::function<void(QMenu*)> removeAuthoring = [&](QMenu* pSub)
        {
            for (QAction* pAction : pSub->actions())
            {
                if (QMenu* pInner = pAction->menu())
                {
                    removeAuthoring(pInner);
                }
                else if (std::find(std::begin(kComponentAuthoringCommands),
                                   std::end(kComponentAuthoringCommands),
                                   CommandIdOf(pAction)) != std::end(kComponentAuthoringCommands) &&
                         pAction->isVisible())
                {
                    pAction->setVisible(false);
                    m_aPrunedActions.push_back(pAction);
                }
            }
        };
        removeAuthoring(pMenu);
    }
    if (pMenu == m_pRecentMenu)
    {
        RebuildRecentMenu();
    }
    if (pMenu == m_pWindowMenu)
    {
        BuildOpenMoviesMenu();
    }
    if (pMenu == m_pWindowMenu || pMenu == m_pLayoutsMenu)
    {
        BuildLayoutsMenu();
    }
    if (m_pSamplesMenu &&
        (pMenu == m_pSamplesMenu || pMenu->actions().contains(m_pSamplesMenu->menuAction())))
    {
        BuildSamplesMenu();
    }
    if (m_pEffectMenu && (pMenu == m_pEffectMenu || pMenu->actions().contains(m_pEffectMenu->menuAction())))
    {
        BuildEffectMenu();
    }
    if (m_pScriptMenu && (pMenu == m_pScriptMenu || pMenu->actions().contains(m_pScriptMenu->menuAction())))
    {
        BuildScriptMenu();
    }
    TidySeparators(pMenu);
}

void CBrivoFrame::RestorePrunedItems(QMenu* pClosing)
{
    // A submenu closes while its menu stays open (the pointer moved to another submenu, Escape):
    // the open menu keeps its unavailable items out.
    if (m_pPruningMenu && pClosing != m_pPruningMenu)
    {
        for (const QWidget* pParent = pClosing->parentWidget(); pParent; pParent = pParent->parentWidget())
        {
            if (pParent == m_pPruningMenu)
            {
                return;
            }
        }
    }
    m_pPruningMenu = nullptr;
    // The chosen item runs after its menu has closed: the texts come back after that.
    QTimer::singleShot(0, this, [] { RestoreEditLabels(); });
    for (QAction* pAction : m_aPrunedActions)
    {
        pAction->setVisible(true);
    }
    m_aPrunedActions.clear();
}

void CBrivoFrame::CreateMenus()
{
    // The keys of commands without a menu item work from the start.
    for (const SAcceleratorRow& row : FrameAcceleratorRows())
    {
        GetCommand(row.nId);
    }
    BuildMenuBar(
        menuBar(), MainMenuRows(), [this](int nId) { return GetCommand(nId); },
        [this](int nMarker, QMenu* pMenu, QAction* pBefore)
        {
            if (nMarker == kRecentMoviesList)
            {
                m_pRecentMenu = pMenu;
                m_pRecentMarker = pBefore;
            }
            else if (nMarker == kLayoutFilesList)
            {
                m_pLayoutsMenu = pMenu;
                m_pLayoutsMarker = pBefore;
            }
            else if (nMarker == kSamplesList)
            {
                m_pSamplesMenu = pMenu;
            }
            else if (nMarker == kEffectMenuList)
            {
                m_pEffectMenu = pMenu;
            }
            else if (nMarker == kScriptMenuList)
            {
                m_pScriptMenu = pMenu;
            }
            else
            {
                m_pWindowMenu = pMenu;
                m_pOpenMoviesMarker = pBefore;
            }
        },
        [this](QMenu* pMenu)
        {
            // Only a top-level menu prepares itself (and its submenus) before it opens; a submenu
            // prepares itself when opened alone.
            connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { PrepareMenu(pMenu); });
            connect(pMenu, &QMenu::aboutToHide, this, [this, pMenu] { RestorePrunedItems(pMenu); });
        });
    // "Recent Movies" and "Recent Projects", each a submenu with a numbered item per entry, before the
    // lists' marker.
    m_pRecentMoviesMenu = new QMenu(LoadResString(kMenuTextBase + ID_RECENT_MOVIES), m_pRecentMenu);
    m_pRecentMenu->insertMenu(m_pRecentMarker, m_pRecentMoviesMenu);
    for (int i = 0; i <= ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST; ++i)
    {
        BindCommand(
            ID_FILE_MRU_FIRST + i, [this, i] { m_pApp->OnOpenRecentFile(i); },
            [] { return SCommandState{true}; });
        m_pRecentMoviesMenu->addAction(GetCommand(ID_FILE_MRU_FIRST + i));
    }
    m_pRecentProjectsMenu = new QMenu(LoadResString(kMenuTextBase + ID_RECENT_PROJECTS), m_pRecentMenu);
    m_pRecentMenu->insertMenu(m_pRecentMarker, m_pRecentProjectsMenu);
    for (int i = 0; i < kRecentProjectCount; ++i)
    {
        BindCommand(
            kFirstRecentProject + i, [this, i] { OpenRecentProject(*m_pApp, i); },
            [] { return SCommandState{true}; });
        m_pRecentProjectsMenu->addAction(GetCommand(kFirstRecentProject + i));
    }
}

void CBrivoFrame::RebuildRecentMenu()
{
    // Each list numbers its entries from 1; an empty list takes its submenu out of the menu.
    auto fill = [this](CXRecentFileList& list, int nFirstCommand, int nCount, QMenu* pSubmenu)
    {
        bool bAny = false;
        for (int i = 0; i < nCount; ++i)
        {
            QAction* p = GetCommand(nFirstCommand + i);
            const QString strPath = list.GetAt(i);
            p->setVisible(!strPath.isEmpty());
            // An "&" of the path is shown as itself, not taken for the item's letter.
            p->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QString(strPath).replace(u'&', QStringLiteral("&&"))));
            bAny = bAny || !strPath.isEmpty();
        }
        pSubmenu->menuAction()->setVisible(bAny);
    };
    fill(m_pApp->GetRecentFileList(), ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1,
         m_pRecentMoviesMenu);
    fill(m_pApp->GetRecentProjectList(), kFirstRecentProject, kRecentProjectCount, m_pRecentProjectsMenu);
    TidySeparators(m_pRecentMenu);
}

void CBrivoFrame::ShowDocumentSelector()
{
    DocumentSelectorDialog dlg(m_pApp, this);
    dlg.exec();
}

void CBrivoFrame::BuildOpenMoviesMenu()
{
    for (QAction* p : m_aOpenMovieItems)
    {
        m_pWindowMenu->removeAction(p);
        delete p;
    }
    m_aOpenMovieItems.clear();
    // The movies the user sees; one hidden from the user (a script's) is neither listed nor switched to.
    const std::vector<CBrivoDoc*> aDocs = m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED);
    const int nCount = int(aDocs.size());
    const int nSlots = ID_OPEN_MOVIE_LAST - ID_OPEN_MOVIE_FIRST; // nine movies, then "More movie windows..."
    const auto itActive = std::find(aDocs.begin(), aDocs.end(), m_pActiveDoc);
    const int nActive = itActive == aDocs.end() ? -1 : int(itActive - aDocs.begin());
    auto add = [this](const QString& strText, int nId, CBrivoDoc* pDoc, bool bChecked)
    {
        auto* p = new QAction(strText, this);
        p->setData(nId);
        p->setCheckable(pDoc != nullptr);
        p->setChecked(bChecked);
        connect(p, &QAction::triggered, this,
                [this, pDoc]
                {
                    if (!pDoc)
                    {
                        ShowDocumentSelector();
                        return;
                    }
                    if (pDoc != m_pActiveDoc)
                    {
                        ActivateDocument(pDoc, true);
                    }
                });
        m_pWindowMenu->insertAction(m_pOpenMoviesMarker, p);
        m_aOpenMovieItems.push_back(p);
    };
    if (nCount > 0)
    {
        m_aOpenMovieItems.push_back(m_pWindowMenu->insertSeparator(m_pOpenMoviesMarker));
    }
    for (int i = 0; i < nCount && i < nSlots; ++i)
    {
        // The last slot shows the active movie when it would not be listed otherwise.
        const int nDoc = (i == nSlots - 1 && nCount > nSlots && nActive >= nSlots) ? nActive : i;
        CBrivoDoc* pDoc = aDocs[size_t(nDoc)];
        QString strTitle = pDoc->GetTitle();
        if (strTitle.endsWith(QStringLiteral(".bzm"), Qt::CaseInsensitive))
        {
            strTitle.chop(4);
        }
        add(QStringLiteral("&%1 %2%3")
                .arg(i + 1)
                .arg(strTitle, pDoc->IsModified() ? QStringLiteral("*") : QString()),
            ID_OPEN_MOVIE_FIRST + i, pDoc, pDoc == m_pActiveDoc);
    }
    // The dialog of every open movie counts the hidden ones too.
    if (m_pApp->GetDocTemplate().GetDocumentCount() > nSlots)
    {
        add(LoadResString(IDS_MORE_MOVIE_WINDOWS), ID_OPEN_MOVIE_LAST, nullptr, false);
    }
}

// ---- Accessors ----

CViewWnd* CBrivoFrame::GetViewWnd() const
{
    return m_pView ? m_pView->GetViewWnd() : nullptr;
}

CDocObj* CBrivoFrame::GetActiveDocObj() const
{
    return m_pActiveDoc ? m_pActiveDoc->GetDocObj() : nullptr;
}

bool CBrivoFrame::HasScene() const
{
    CDocObj* pDoc = GetActiveDocObj();
    return pDoc && pDoc->GetChildCount() > 0;
}

void CBrivoFrame::SetCurrentTool(CBrivoTool* pTool)
{
    if (pTool == m_pCurrentTool)
    {
        return;
    }
    if (m_pCurrentTool)
    {
        // A tool chosen by its key during a drag: the old tool's drag ends first (a drawing tool that
        // finishes its shape there may already hand over to the default tool).
        m_pCurrentTool->EndGesture(GetViewWnd());
        if ((pTool ? pTool : GetDefaultTool()) == m_pCurrentTool)
        {
            return;
        }
        m_pCurrentTool->OnDeactivate(GetViewWnd());
        // The old tool's hint (what a press or drag would do) does not describe the new tool; a prompt
        // of the command that chose the tool stays. The new tool may put its own hint there at once.
        if (!m_strToolStatus.isEmpty() && GetStatusBar()->GetPaneText(0) == m_strToolStatus)
        {
            SetStatusText(QString());
        }
    }
    m_pCurrentTool = pTool ? pTool : GetDefaultTool();
    m_pCurrentTool->OnActivate(GetViewWnd());
    ShowToolSettingsPage();
    // The Tools panel's options follow the tool however it changed: a tool that hands over on Escape
    // changes nothing else the panel would reload for. After the events of the moment, as the tool may
    // change from inside the option pane that goes.
    if (auto* pTools = dynamic_cast<CLayoutPage*>(GetPanel(ID_VIEW_TOOLS_PANEL)))
    {
        QMetaObject::invokeMethod(
            pTools,
            [pTools]
            {
                if (pTools->IsPanelInitialized())
                {
                    pTools->UpdateSubPage();
                }
            },
            Qt::QueuedConnection);
    }
    // What the old tool drew over the movie (handles, paths, pending tangents) goes with it.
    if (CViewWnd* pStage = m_pActiveDoc ? GetViewWnd() : nullptr)
    {
        pStage->InvalidateAll();
    }
}

QString CBrivoFrame::ComposeTitle() const
{
    const QString strApp = QStringLiteral("Brivo Zanth");
    if (!m_pActiveDoc || m_pActiveDoc->GetTitle().isEmpty() ||
        m_pActiveDoc->GetTitle() == LoadResString(IDS_STARTUP_SCREEN))
    {
        return strApp;
    }
    // A saved movie is named by its path, a new one by its title; the movie comes first.
    const QString strPath = m_pActiveDoc->GetPathName();
    return ComposeFrameTitle(strApp,
                             ComposeDocumentText(strPath.isEmpty() ? m_pActiveDoc->GetTitle() : strPath,
                                                 m_pActiveDoc->IsModified()),
                             true);
}

// ---- Documents ----

void CBrivoFrame::ActivateDocument(CBrivoDoc* pDoc, bool bSetFolder)
{
    // While several files open in one go, the stage keeps its movie until the last one has opened.
    if (m_pApp->IsBatchOpen() && m_pActiveDoc)
    {
        m_pApp->DeferActivation(pDoc);
        return;
    }
    // The stage plays the active movie only: another movie coming to the stage ends its play, as Stop
    // does. (A movie just closed is no longer among the open ones and has stopped already.)
    if (m_pActiveDoc && pDoc != m_pActiveDoc)
    {
        const std::vector<CBrivoDoc*> aOpen = m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED, true);
        const bool bOpen = std::find(aOpen.begin(), aOpen.end(), m_pActiveDoc) != aOpen.end();
        CViewWnd* pStage = GetViewWnd();
        if (bOpen && (m_pActiveDoc->GetDocObj()->IsPlaying() || (pStage && pStage->IsPlaying())))
        {
            m_pActiveDoc->StopPlaying();
        }
    }
    m_pActiveDoc = pDoc;
    m_pApp->OnDocumentActivated(pDoc, bSetFolder);
    if (CViewWnd* pStage = GetViewWnd())
    {
        pStage->DiscardStageCache();
        pStage->InvalidateAll();
    }
    setWindowTitle(ComposeTitle());
    UpdateCommandStates();
    UpdatePanels();
    if (m_pView)
    {
        m_pView->PostCheckStartPage();
    }
    // The windows that follow the movies (the status bar's tabs among them) hear of it.
    NotifyDocumentActivated(pDoc);
}

void CBrivoFrame::OnDocumentOpened(CBrivoDoc*)
{
    // The size shown was that of the last movie exported; the new one has not been made yet.
    SetMovieSize(-1);
    if (m_pApp->IsBatchOpen() && m_pActiveDoc)
    {
        return; // the batch's end shows the last movie
    }
    // What the window did while the program started is no change of the layout.
    if (!m_bFirstDocumentOpened)
    {
        m_bFirstDocumentOpened = true;
        ClearLayoutChanged();
    }
    if (CViewWnd* pStage = GetViewWnd())
    {
        pStage->ApplyInitialZoom();
    }
}

void CBrivoFrame::OnDocumentsChanged()
{
    if (m_pView)
    {
        m_pView->PostCheckStartPage();
    }
    RebuildRecentMenu();
    setWindowTitle(ComposeTitle());
    OnWizardModeChanged();
}

void CBrivoFrame::AddToRecentFileList(const QString& strPath)
{
    m_pApp->GetRecentFileList().Add(strPath);
    RebuildRecentMenu();
}

void CBrivoFrame::ReloadComponentsTrees()
{
    for (CComponentsTree* pTree : findChildren<CComponentsTree*>())
    {
        pTree->Reload();
    }
}

void CBrivoFrame::RefreshAllPanels(CBrivoDoc* pDoc)
{
    RefreshViews(pDoc);
    if (pDoc == m_pActiveDoc)
    {
        UpdatePanels();
    }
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
        if (m_pView)
        {
            m_pView->UpdateCloseButton(); // a symbol opened or closed in the layout
        }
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

bool CBrivoFrame::InvalidateStageObject(CBrivoDoc* pDoc, CBrivoObj* pObject)
{
    if (pDoc != m_pActiveDoc)
    {
        return true; // the stage shows another movie: nothing of it to draw
    }
    CViewWnd* pStage = GetViewWnd();
    return pStage && pStage->InvalidateObjectArea(pObject);
}

void CBrivoFrame::ReloadPanels(CBrivoDoc* pDoc, bool bSelectionChanged)
{
    if (pDoc != m_pActiveDoc)
    {
        return;
    }
    UpdateCommandStates();
    UpdatePanels();
    CViewWnd* pStage = GetViewWnd();
    if (bSelectionChanged && pStage)
    {
        pStage->InvalidateFeedback();
    }
}

void CBrivoFrame::OnModifiedFlagChanged(CBrivoDoc*)
{
    setWindowTitle(ComposeTitle());
}

void CBrivoFrame::OnModifiedChanged(CBrivoDoc*, bool)
{
    setWindowTitle(ComposeTitle());
    if (m_pView)
    {
        m_pView->PostCheckStartPage();
    }
}

QStringList CBrivoFrame::GetRecentFiles(bool bProjects, int nMaxLength)
{
    CXRecentFileList& list = bProjects ? m_pApp->GetRecentProjectList() : m_pApp->GetRecentFileList();
    QStringList a = list.GetNames(nMaxLength);
    while (!a.isEmpty() && a.back().isEmpty())
    {
        a.removeLast();
    }
    return a;
}

void CBrivoFrame::closeEvent(QCloseEvent* e)
{
    // The plug-in goes with the program: an upload still running would stop half done.
    if (!m_pApp->SaveAllModified() || !m_pApp->QueryStopFtpUpload())
    {
        e->ignore();
        return;
    }
    m_bClosing = true;
    // Every movie still open is closed with the window: each runs its closing event.
    BrivoDocTemplate& docs = m_pApp->GetDocTemplate();
    for (int i = 0; i < docs.GetDocumentCount(); ++i)
    {
        docs.GetDocument(i)->RunBeforeCloseEvent();
    }
    // The workspace saved at exit is the normal arrangement, never the wizard's.
    wizardmode::Set(this, false);
    // The layout saved at exit opens collapsed panels again.
    XSlider::ExpandAll(this);
    SaveWorkspace();
    e->accept();
}
