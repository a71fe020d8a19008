#pragma once

#include <functional>

#include <QString>

class CBrivoApp;
class CBrivoDoc;
class CBrivoFrame;

// File > Save as Movie Template, Save as Default Movie Template and Save as Component: the movie is
// saved (with its thumbnail) into the folder of that kind of content, which its menus and panels then
// list; the open movie keeps its own file.
bool SaveAsMovieTemplate(CBrivoApp& app, CBrivoDoc* pDoc);
bool SaveAsDefaultMovieTemplate(CBrivoDoc* pDoc);
bool SaveAsComponent(CBrivoApp& app, CBrivoDoc* pDoc);

// Tools > Update Content > Movie and Project: movies made from a template are brought up to date with
// it, keeping their wizard settings, and the report window lists what became of each.
void UpdateContentMovie(CBrivoApp& app);
void UpdateContentProject(CBrivoApp& app);

// How these commands ask for a file (bSave, the proposed path or start folder in; the chosen path or
// nothing out) and for a folder; without a prompt of their own they show the program's dialogs.
using ContentFilePromptFn = std::function<QString(bool bSave, const QString& strProposed)>;
using ContentFolderPromptFn = std::function<QString(const QString& strStart)>;
void SetContentFilePrompt(ContentFilePromptFn fn);
void SetContentFolderPrompt(ContentFolderPromptFn fn);

// The File menu's recent projects: opens the project of the list entry; one that no longer opens
// leaves the list.
void OpenRecentProject(CBrivoApp& app, int nIndex);

// The frame's commands of this family, with their enabling rules: the saves above, the Update Content
// tools, Movie Help, Show Formatting and Show Advanced Actions.
void BindFrameMovieCommands(CBrivoFrame& frame);
