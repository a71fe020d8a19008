#include "app/ui/FrameWizardMode.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QAction>
#include <QByteArray>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/MainMenu.h"
#include "app/ui/StringIds.h"
#include "document/CommandIds.h"
#include "document/DocumentActivityObserver.h"
#include "foundation/MessageService.h"
#include "panels/tools/ui/LayoutPage.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/progress/WaitCursor.h"

namespace wizardmode
{
namespace
{
constexpr int kPanTool = 33388;
constexpr int kZoomTool = 33407;

// The wizard menu: the file commands, Undo and Redo, the view commands and Help.
constexpr SMenuRow kWizardMenuRows[] = {
    {0, 0, 209000, nullptr}, // File
    {1, ID_FILE_NEW, kMenuTextBase + ID_FILE_NEW, nullptr},
    {1, ID_FILE_OPEN, kMenuTextBase + ID_FILE_OPEN, nullptr},
    {1, ID_FILE_CLOSE, kMenuTextBase + ID_FILE_CLOSE, nullptr},
    {1, ID_FILE_CLOSE_ALL, kMenuTextBase + ID_FILE_CLOSE_ALL, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_FILE_SAVE, kMenuTextBase + ID_FILE_SAVE, nullptr},
    {1, ID_FILE_SAVE_AS, kMenuTextBase + ID_FILE_SAVE_AS, nullptr},
    {1, ID_FILE_SAVE_ALL, kMenuTextBase + ID_FILE_SAVE_ALL, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_APP_EXIT, kMenuTextBase + ID_APP_EXIT, nullptr},
    {0, 0, 209005, nullptr}, // Edit
    {1, ID_EDIT_UNDO, kMenuTextBase + ID_EDIT_UNDO, nullptr},
    {1, ID_EDIT_REDO, kMenuTextBase + ID_EDIT_REDO, nullptr},
    {0, 0, 209006, nullptr}, // View
    {1, 0, 209008, nullptr}, // Zoom
    {2, ID_VIEW_ZOOM_IN, kMenuTextBase + ID_VIEW_ZOOM_IN, nullptr},
    {2, ID_VIEW_ZOOM_OUT, kMenuTextBase + ID_VIEW_ZOOM_OUT, nullptr},
    {2, ID_VIEW_ZOOM_100, kMenuTextBase + ID_VIEW_ZOOM_100, nullptr},
    {2, ID_VIEW_FIT_STAGE, kMenuTextBase + ID_VIEW_FIT_STAGE, nullptr},
    {2, ID_VIEW_FIT_OBJECTS, kMenuTextBase + ID_VIEW_FIT_OBJECTS, nullptr},
    {1, 0, 209009, nullptr}, // Show
    {2, 33391, 233391, nullptr},
    {2, 33383, 233383, nullptr},
    {2, 33166, 233166, nullptr},
    {1, 0, 209010, nullptr}, // Snap to
    {2, 33384, 233384, nullptr},
    {2, 33385, 233385, nullptr},
    {1, 0, 209011, nullptr}, // Guides
    {2, 33165, 233165, nullptr},
    {0, 0, 209036, nullptr}, // Help
    {1, ID_HELP_FINDER, kMenuTextBase + ID_HELP_FINDER, nullptr},
};

// The wizard's accelerators; every other command keeps no key while the mode is on. Of the tools only
// the pan and zoom tools keep theirs.
struct SWizardKeys
{
    int nCommand;
    QList<QKeySequence> aKeys;
};
const std::vector<SWizardKeys>& WizardKeys()
{
    static const std::vector<SWizardKeys> s_keys = {
        {ID_APP_EXIT, {QKeySequence(QStringLiteral("Ctrl+Q"))}},
        {ID_EDIT_REDO, {QKeySequence(QStringLiteral("Ctrl+Y"))}},
        {ID_EDIT_UNDO, {QKeySequence(QStringLiteral("Ctrl+Z"))}},
        {ID_FILE_CLOSE, {QKeySequence(QStringLiteral("Ctrl+F4")), QKeySequence(QStringLiteral("Ctrl+W"))}},
        {ID_FILE_CLOSE_ALL, {QKeySequence(QStringLiteral("Ctrl+Alt+W"))}},
        {ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+N"))}},
        {ID_FILE_OPEN, {QKeySequence(QStringLiteral("Ctrl+O"))}},
        {ID_FILE_SAVE, {QKeySequence(QStringLiteral("Ctrl+S"))}},
        {ID_FILE_SAVE_AS, {QKeySequence(QStringLiteral("Ctrl+Shift+S"))}},
        {ID_FILE_SAVE_ALL, {QKeySequence(QStringLiteral("Ctrl+Alt+S"))}},
        {33165, {QKeySequence(QStringLiteral("Ctrl+Alt+;"))}},
        {33166, {QKeySequence(QStringLiteral("Ctrl+;"))}},
        {ID_HELP_FINDER, {QKeySequence(QStringLiteral("F1"))}},
        {33383, {QKeySequence(QStringLiteral("Ctrl+'"))}},
        {33384, {QKeySequence(QStringLiteral("Ctrl+Shift+'"))}},
        {33385, {QKeySequence(QStringLiteral("Ctrl+Shift+/"))}},
        {33391, {QKeySequence(QStringLiteral("Ctrl+R")), QKeySequence(QStringLiteral("Ctrl+Shift+Alt+R"))}},
        {ID_VIEW_ZOOM_100, {QKeySequence(QStringLiteral("Ctrl+1"))}},
        {ID_VIEW_FIT_OBJECTS, {QKeySequence(QStringLiteral("Ctrl+3"))}},
        {ID_VIEW_FIT_STAGE, {QKeySequence(QStringLiteral("Ctrl+2"))}},
        {ID_VIEW_ZOOM_IN,
         {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
          QKeySequence(QStringLiteral("Ctrl+=")), QKeySequence(QStringLiteral("Ctrl+Shift+="))}},
        {ID_VIEW_ZOOM_OUT,
         {QKeySequence(QStringLiteral("Ctrl+-")), QKeySequence(QStringLiteral("Ctrl+Shift+-")),
          QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)}},
        {kPanTool, {QKeySequence(QStringLiteral("H"))}},
        {kZoomTool, {QKeySequence(QStringLiteral("Z"))}},
    };
    return s_keys;
}

struct SKeptLayout
{
    QByteArray state;                                  // the frame's panels and toolbars before the mode
    bool bWizardShown = false;                         // the Wizard panel was shown before the mode
    std::map<QAction*, QList<QKeySequence>> shortcuts; // every command's keys before the mode
    std::vector<ViewDockedPanelInfo> aViewTabs;        // the panels docked beside the stage
};

// The menus the menu bar shows in wizard mode, by frame; built when first shown.
std::map<const CBrivoFrame*, std::vector<QAction*>>& WizardMenus()
{
    static std::map<const CBrivoFrame*, std::vector<QAction*>> s_menus;
    return s_menus;
}

void SetWizardAccelerators(CBrivoFrame* pFrame, SKeptLayout& kept)
{
    for (QAction* pAction : pFrame->actions())
    {
        kept.shortcuts[pAction] = pAction->shortcuts();
        pAction->setShortcuts(QList<QKeySequence>());
    }
    for (const SWizardKeys& keys : WizardKeys())
    {
        if (QAction* pAction = pFrame->FindCommand(keys.nCommand))
        {
            pAction->setShortcuts(keys.aKeys);
        }
    }
}

void RestoreAccelerators(const SKeptLayout& kept)
{
    for (const auto& [pAction, aKeys] : kept.shortcuts)
    {
        pAction->setShortcuts(aKeys);
    }
}

// The arrangements kept by the frames in wizard mode; present exactly while the mode is on.
std::map<const CBrivoFrame*, SKeptLayout>& KeptLayouts()
{
    static std::map<const CBrivoFrame*, SKeptLayout> s_kept;
    return s_kept;
}

// The Tools panel's compact layout follows the mode.
void SetToolsLayout(CBrivoFrame* pFrame, bool bCompact)
{
    if (auto* pPage = dynamic_cast<CLayoutPage*>(pFrame->GetPanel(ID_VIEW_TOOLS_PANEL)))
    {
        pPage->SetCompactLayout(bCompact);
    }
}
} // namespace

bool IsOn(const CBrivoFrame* pFrame)
{
    return KeptLayouts().count(pFrame) != 0;
}

void Set(CBrivoFrame* pFrame, bool bOn)
{
    if (!pFrame || IsOn(pFrame) == bOn)
    {
        return;
    }
    XDockingDialogBar* pWizard = pFrame->GetPanel(ID_VIEW_WIZARD_PANEL);
    XDockingDialogBar* pTools = pFrame->GetPanel(ID_VIEW_TOOLS_PANEL);
    if (bOn)
    {
        SKeptLayout& kept = KeptLayouts()[pFrame];
        kept.state = pFrame->saveState();
        kept.bWizardShown = pWizard && !pWizard->isHidden();
        // The panels beside the stage leave the view too (hidden there, they would leave empty tabs).
        if (CBrivoView* pView = pFrame->GetView())
        {
            kept.aViewTabs = pView->CollectDockedPanels();
            pView->UndockAllPanels(true);
        }
        QObject::connect(pFrame, &QObject::destroyed, [pFrame] { KeptLayouts().erase(pFrame); });
        for (XDockingDialogBar* pPanel : pFrame->findChildren<XDockingDialogBar*>())
        {
            if (pPanel != pWizard && pPanel != pTools)
            {
                pPanel->hide();
            }
        }
        for (QToolBar* pBar : pFrame->findChildren<QToolBar*>())
        {
            pBar->hide();
        }
        pFrame->statusBar()->show();
        pFrame->ShowPanel(ID_VIEW_TOOLS_PANEL);
        SetToolsLayout(pFrame, true);
        if (pWizard)
        {
            if (pWizard->isFloating() || pFrame->dockWidgetArea(pWizard) != Qt::LeftDockWidgetArea)
            {
                pWizard->setFloating(false);
                pFrame->addDockWidget(Qt::LeftDockWidgetArea, pWizard);
            }
            pFrame->ShowPanel(ID_VIEW_WIZARD_PANEL);
        }
        SetWizardAccelerators(pFrame, kept);
        // The pan tool is the wizard's default tool.
        CBrivoTool* pCurrent = pFrame->GetCurrentTool();
        if (pCurrent != pFrame->GetTool(kPanTool) && pCurrent != pFrame->GetTool(kZoomTool))
        {
            pFrame->SendCommand(kPanTool);
        }
        pFrame->ForgetLayoutFile();
        NotifyWizardModeChanged();
        return;
    }
    const SKeptLayout kept = KeptLayouts()[pFrame];
    KeptLayouts().erase(pFrame);
    RestoreAccelerators(kept);
    pFrame->restoreState(kept.state);
    if (CBrivoView* pView = pFrame->GetView())
    {
        pView->SetDockedPanels(kept.aViewTabs);
    }
    SetToolsLayout(pFrame, false);
    if (pWizard && kept.bWizardShown && pWizard->isHidden())
    {
        pFrame->ShowPanel(ID_VIEW_WIZARD_PANEL);
    }
    pFrame->ForgetLayoutFile();
    NotifyWizardModeChanged();
}

void SelectMenu(CBrivoFrame* pFrame)
{
    const bool bWizard = IsOn(pFrame);
    std::vector<QAction*>& aWizardMenus = WizardMenus()[pFrame];
    if (bWizard && aWizardMenus.empty())
    {
        QMenuBar* pBar = pFrame->menuBar();
        const QList<QAction*> aBefore = pBar->actions();
        BuildMenuBar(
            pBar, kWizardMenuRows, [pFrame](int nId) { return pFrame->GetCommand(nId); },
            [](int, QMenu*, QAction*) {},
            [pFrame](QMenu* pMenu)
            {
                QObject::connect(pMenu, &QMenu::aboutToShow, pFrame,
                                 [pFrame, pMenu] { pFrame->PrepareMenu(pMenu); });
                // The items it took out are shared with the toolbars and the full menus.
                QObject::connect(pMenu, &QMenu::aboutToHide, pFrame,
                                 [pFrame, pMenu] { pFrame->RestorePrunedItems(pMenu); });
            });
        for (QAction* pAction : pBar->actions())
        {
            if (!aBefore.contains(pAction))
            {
                aWizardMenus.push_back(pAction);
            }
        }
        QObject::connect(pFrame, &QObject::destroyed, [pFrame] { WizardMenus().erase(pFrame); });
    }
    for (QAction* pAction : pFrame->menuBar()->actions())
    {
        const bool bWizardMenu =
            std::find(aWizardMenus.begin(), aWizardMenus.end(), pAction) != aWizardMenus.end();
        pAction->setVisible(bWizardMenu == bWizard);
    }
}

bool Close(CBrivoFrame* pFrame)
{
    CBrivoApp* pApp = pFrame ? pFrame->GetApp() : nullptr;
    if (!pApp)
    {
        return false;
    }
    BrivoDocTemplate& docs = pApp->GetDocTemplate();
    bool bModified = false;
    for (int i = 0; i < docs.GetDocumentCount(); ++i)
    {
        bModified = bModified || docs.GetDocument(i)->IsModified();
    }
    if (bModified)
    {
        switch (BzMessageBox(IDS_WIZARD_CLOSE_SAVE, MB_YESNOCANCEL | MB_ICONQUESTION))
        {
        case IDYES:
        {
            CWaitCursor wait;
            if (!pApp->OnFileSaveAll())
            {
                return false; // the failed movies were named; they stay open
            }
            break;
        }
        case IDNO:
            for (int i = 0; i < docs.GetDocumentCount(); ++i)
            {
                docs.GetDocument(i)->SetModifiedFlag(false);
            }
            break;
        default:
            return false;
        }
    }
    pApp->OnFileCloseAll();
    Set(pFrame, false);
    return true;
}
} // namespace wizardmode

void CBrivoFrame::OnWizardModeChanged()
{
    wizardmode::SelectMenu(this);
    if (m_pView)
    {
        m_pView->SetWizardMode(IsWizardMode());
    }
}

bool CBrivoFrame::IsWizardMode() const
{
    return wizardmode::IsOn(this);
}

void CBrivoFrame::SetWizardMode(bool bOn)
{
    wizardmode::Set(this, bOn);
}

bool CBrivoFrame::CloseWizard()
{
    return wizardmode::Close(this);
}
