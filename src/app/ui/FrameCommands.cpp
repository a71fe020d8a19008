// The commands the main frame handles itself, with their enabling rules: the File menu's movie commands,
// Undo and Redo, zoom and view, panels and toolbars, Help. Every other command of the menus goes to the
// active movie's command handlers.
#include <vector>

#include "app/DocumentSaving.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/NewProjectDialog.h"
#include "app/ui/StringIds.h"
#include "app/ui/ToolsOptionsDialog.h"
#include "app/ui/content/ContentCommands.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "stage/ui/BrivoView.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/about/AboutDlg.h"
#include "ui/framework/about/TipOfTheDay.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
using SState = CBrivoFrame::SCommandState;

SState Enabled(bool b)
{
    return {b, false, false};
}
} // namespace

void CBrivoFrame::BindCommands()
{
    BindFileCommands();
    BindPanelCommands();
    BindToolCommands();
    BindPreferencesCommand(*this);

    auto hasScene = [this] { return Enabled(HasScene()); };
    BindCommand(
        ID_EDIT_UNDO, [this] { m_pActiveDoc->Undo(); },
        [this] { return Enabled(m_pActiveDoc && m_pActiveDoc->CanUndo()); });
    BindCommand(
        ID_EDIT_REDO, [this] { m_pActiveDoc->Redo(); },
        [this] { return Enabled(m_pActiveDoc && m_pActiveDoc->CanRedo()); });

    // Zoom: the rounded zoom percentage bounds zooming in (lower while the movie plays) and out.
    auto zoomPercent = [this] { return GetViewWnd() ? qRound(GetViewWnd()->GetZoom() * 100.0) : 0; };
    BindCommand(
        ID_VIEW_ZOOM_IN, [this] { GetViewWnd()->ZoomIn(); },
        [this, zoomPercent]
        {
            const bool bPlaying = GetViewWnd() && GetViewWnd()->IsPlaying();
            return Enabled(HasScene() && GetViewWnd() && zoomPercent() < (bPlaying ? 1000 : 99999));
        });
    BindCommand(
        ID_VIEW_ZOOM_OUT, [this] { GetViewWnd()->ZoomOut(); },
        [this, zoomPercent] { return Enabled(HasScene() && GetViewWnd() && zoomPercent() > 0); });
    BindCommand(
        ID_VIEW_ZOOM_100, [this] { GetViewWnd()->ZoomTo100(); }, hasScene);
    // Fitting the stage means nothing in the symbol editor; the menu's Fit Scene neither while a movie
    // clip is open in the layout, whose stage is centred on the clip's origin.
    auto canFitStage = [this] { return HasScene() && !GetActiveDocObj()->IsDirectEditing(); };
    auto canFitScene = [this, canFitStage]
    {
        if (!canFitStage())
        {
            return false;
        }
        const CBrivoObj* pContainer = GetActiveDocObj()->GetActiveTimelineContainer();
        return !(pContainer && !pContainer->IsScene() && pContainer->IsSprite() && pContainer->IsExpanded());
    };
    BindCommand(
        ID_VIEW_FIT_STAGE, [this] { GetViewWnd()->FitStageInWindow(); },
        [canFitScene] { return Enabled(canFitScene()); });
    BindCommand(
        ID_VIEW_FIT_STAGE_BUTTON, [this] { GetViewWnd()->FitStageInWindow(); },
        [canFitStage] { return Enabled(canFitStage()); });
    BindCommand(
        ID_VIEW_FIT_OBJECTS, [this] { GetViewWnd()->FitObjectsInWindow(); }, hasScene);
    // The Layout panel's switch: the zoom follows the window when the panels around the stage move.
    BindCommand(
        ID_VIEW_AUTO_ZOOM,
        [] {
            SetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE,
                      GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE) != 0 ? 0 : 1);
        },
        [canFitStage] {
            return SState{canFitStage(), GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE) != 0, true};
        });
    BindCommand(
        ID_VIEW_FIT_OBJECTS_BUTTON, [this] { GetViewWnd()->FitObjectsInWindow(); },
        [canFitScene] { return Enabled(canFitScene()); });

    BindHelpCommands();
    BindLayoutCommands();
    BindFrameMovieCommands(*this);
}

void CBrivoFrame::BindHelpCommands()
{
    // The help of the program, at its first topic (Help Topics) or at a command's topic (Tutorials);
    // the web pages and the update check open in the browser; About shows the program's About box, Tip of
    // the Day the tips.
    BindCommand(
        ID_HELP_FINDER, [] { CXAutoToolTips::ShowHelp(0); }, [] { return Enabled(true); });
    for (int nId : {ID_HELP_TUTORIALS, ID_HELP_ABOUT_PLAYER, ID_HELP_HOME_PAGE, ID_HELP_SUPPORT_FORUM,
                    ID_HELP_USER_ACCOUNT, ID_HELP_CHECK_UPDATE, ID_HELP_CHECK_UPDATE2})
    {
        BindCommand(
            nId, [nId] { RunHelpCommand(nId, GetOption(OPT_UPDATES_PRE_RELEASES) != 0); },
            [] { return Enabled(true); });
    }
    BindCommand(
        ID_APP_ABOUT,
        [this]
        {
            CBrivoAboutDlg dlg(this);
            dlg.exec();
        },
        [] { return Enabled(true); });
    BindCommand(
        CXTipOfTheDayDialog::ID_TIP_OF_THE_DAY,
        [this]
        {
            CXTipOfTheDayDialog dlg(this);
            dlg.exec();
        },
        [] { return Enabled(true); });
}

void CBrivoFrame::BindFileCommands()
{
    auto* a = m_pApp;
    auto always = [] { return Enabled(true); };
    auto hasScene = [this] { return Enabled(HasScene()); };
    BindCommand(
        ID_FILE_NEW, [a] { a->OnFileNew(); }, always);
    BindCommand(
        ID_FILE_OPEN, [a] { a->OnFileOpen(); }, always);
    BindCommand(
        ID_FILE_OPEN_PROJECT, [a] { a->OnFileOpenProject(); }, always);
    // The start page's "do not show again" switches the page off while it shows, on otherwise.
    BindCommand(
        ID_START_PAGE_TOGGLE,
        [this]
        {
            SetStartupScreenEnabled(!(m_pView && m_pView->IsStartPageShown()));
            if (m_pView)
            {
                m_pView->CheckStartPage();
            }
        },
        always);
    BindCommand(
        ID_FILE_NEW_MOVIE, [a] { a->OnNewMovieOrProject(CNewProjectDialog::MODE_MOVIES); }, always);
    BindCommand(
        ID_FILE_NEW_PROJECT, [a] { a->OnNewMovieOrProject(CNewProjectDialog::MODE_PROJECTS); }, always);
    BindCommand(
        ID_FILE_NEW_MOVIE_OR_PROJECT, [a] { a->OnNewMovieOrProject(CNewProjectDialog::MODE_BOTH); }, always);
    // A movie its scripts made unclosable stays; the empty movie under the start page has nothing to close.
    BindCommand(
        ID_FILE_CLOSE, [this, a] { a->OnFileClose(m_pActiveDoc); },
        [this] { return Enabled(m_pActiveDoc && !m_pActiveDoc->IsUnclosable() && HasScene()); });
    BindCommand(
        ID_FILE_CLOSE_ALL, [a] { a->OnFileCloseAll(); },
        [a]
        {
            // Judged by the movies shown: the empty movie under the start page has nothing to close, and
            // neither have movies their scripts made unclosable.
            const std::vector<CBrivoDoc*> aShown = a->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED);
            return Enabled(!aShown.empty() && aShown.front()->GetDocObj()->GetChildCount() > 0 &&
                           CBrivoApp::FirstClosableDocument(aShown));
        });
    BindCommand(
        ID_FILE_CLOSE_OTHERS, [this, a] { a->OnCloseOtherMovies(m_pActiveDoc); },
        [this, a]
        {
            return Enabled(CBrivoApp::FirstClosableDocument(a->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED),
                                                            m_pActiveDoc));
        });
    BindCommand(
        ID_FILE_SAVE, [this, a] { a->OnFileSave(m_pActiveDoc); }, hasScene);
    BindCommand(
        ID_FILE_SAVE_AS, [this, a] { a->OnFileSaveAs(m_pActiveDoc); }, hasScene);
    BindCommand(
        ID_FILE_SAVE_ALL, [a] { a->OnFileSaveAll(); },
        [a]
        {
            BrivoDocTemplate& t = a->GetDocTemplate();
            for (int i = 0; i < t.GetDocumentCount(); ++i)
            {
                if (NeedsSaving(*t.GetDocument(i)))
                {
                    return Enabled(true);
                }
            }
            return Enabled(false);
        });
    BindCommand(
        ID_FILE_REVERT, [this, a] { a->OnFileRevert(m_pActiveDoc); },
        [this] {
            return Enabled(m_pActiveDoc && m_pActiveDoc->IsModified() &&
                           !m_pActiveDoc->GetPathName().isEmpty());
        });
    BindCommand(
        ID_APP_EXIT, [this] { close(); }, always);
    for (int nId :
         {ID_EXPORT_SWF, ID_EXPORT_HTML, ID_EXPORT_EXE, ID_EXPORT_AVI, ID_EXPORT_GIF, ID_EXPORT_PNG})
    {
        BindCommand(
            nId, [this, a, nId] { a->OnFileExport(m_pActiveDoc, nId); }, hasScene);
    }
    BindCommand(
        ID_EXPORT_SETTINGS,
        [this]
        {
            CExportSettingsSheet sheet(m_pActiveDoc, this);
            sheet.exec();
        },
        hasScene);
}
