// The frame's commands around the open movie that have no panel of their own: saving the movie as a
// template or a component, the Update Content tools, the movie's own help, and the display switches of
// the panels and of the script menus.
#include "app/MovieTemplateUpdate.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/content/ContentCommands.h"
#include "app/ui/content/EditLabels.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "model/DocUpdateScope.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/events/EventCommands.h"
#include "ui/framework/app/ShellUtils.h"

namespace
{
enum : int
{
    ID_FILE_SAVE_AS_TEMPLATE = 33098,
    ID_FILE_SAVE_AS_DEFAULT_TEMPLATE = 33541,
    ID_FILE_SAVE_AS_COMPONENT = 33682,
    ID_VIEW_SHOW_FORMATTING = 33393,
    ID_TOOLS_UPDATE_MOVIE = 33741,
    ID_TOOLS_UPDATE_PROJECT = 33742,
    ID_HELP_MOVIE_HELP = 33173,
    ID_SHOW_ADVANCED_ACTIONS = 33702,
    ID_SCRIPT_DELETE = 33693,
    ID_SCRIPT_CUT = 33694,
    ID_SCRIPT_COPY = 33695
};

using SState = CBrivoFrame::SCommandState;
} // namespace

void BindFrameMovieCommands(CBrivoFrame& frame)
{
    CBrivoFrame* f = &frame;
    CBrivoApp* a = frame.GetApp();
    auto hasScene = [f]
    {
        CBrivoDoc* pDoc = f->GetActiveBrivoDoc();
        return SState{pDoc && pDoc->GetDocObj()->GetChildCount() > 0};
    };
    frame.BindCommand(
        ID_FILE_SAVE_AS_TEMPLATE, [f, a] { SaveAsMovieTemplate(*a, f->GetActiveBrivoDoc()); }, hasScene);
    frame.BindCommand(
        ID_FILE_SAVE_AS_DEFAULT_TEMPLATE, [f] { SaveAsDefaultMovieTemplate(f->GetActiveBrivoDoc()); },
        hasScene);
    frame.BindCommand(
        ID_FILE_SAVE_AS_COMPONENT,
        [f, a]
        {
            if (doccmd::GetAllowComponentAuthoringOption())
            {
                SaveAsComponent(*a, f->GetActiveBrivoDoc());
            }
        },
        [hasScene] { return SState{doccmd::GetAllowComponentAuthoringOption() && hasScene().bEnabled}; });

    frame.BindCommand(
        ID_TOOLS_UPDATE_MOVIE, [a] { UpdateContentMovie(*a); }, [] { return SState{true}; });
    frame.BindCommand(
        ID_TOOLS_UPDATE_PROJECT, [a] { UpdateContentProject(*a); }, [] { return SState{true}; });

    // The movie's own help: the help file beside it or beside its template, opened by the desktop; a
    // file the desktop cannot open says why.
    frame.BindCommand(
        ID_HELP_MOVIE_HELP, [f] { ReportShellError(OpenFile(FindMovieHelpFile(*f->GetActiveBrivoDoc()))); },
        [f]
        {
            CBrivoDoc* pDoc = f->GetActiveBrivoDoc();
            return SState{pDoc && !FindMovieHelpFile(*pDoc).isEmpty()};
        });

    // Formatting (fonts, colours, thumbnails) in the outline, timeline and content panels; every panel
    // of every window shows the change at once.
    frame.BindCommand(
        ID_VIEW_SHOW_FORMATTING,
        [] { SetOption(OPT_SHOW_FORMATTING, GetOption(OPT_SHOW_FORMATTING) != 0 ? 0 : 1); },
        [] {
            return SState{true, GetOption(OPT_SHOW_FORMATTING) != 0, true};
        });

    // The script menus' short form: the item is checked while the full menus show.
    frame.BindCommand(
        ID_SHOW_ADVANCED_ACTIONS,
        [f]
        {
            CBrivoDoc* pDoc = f->GetActiveBrivoDoc();
            CDocUpdateScope scope(pDoc ? pDoc->GetDocObj() : nullptr);
            SetShortActionMenu(!IsShortActionMenu());
        },
        [] {
            return SState{true, !IsShortActionMenu(), true};
        });
}
