#pragma once

// What the Modify and View menu handlers of the application document share.

#include <functional>
#include <span>

#include "BrivoDoc.h"

class CDocObj;
class CSymbolObj;

namespace doccommands
{
// The current symbol exists and is not the active timeline container itself.
bool IsCurrentSymbolEditable(CDocObj* pDoc);
// The movie's most deeply selected symbol below its current scene (the scene when nothing deeper).
CSymbolObj* DeepestSelectedSymbol(CDocObj* pDoc);

// One command of a handler area: whether it is enabled (and checked) now and what it does, each
// given the row's value (a mode, a kind or a setting of the command). The run action is called only
// while the command is enabled, inside a document update scope unless bUpdateScope is false (a command
// that only opens a panel or a dialog that records its own step).
struct SCommandRow
{
    int nId;
    bool (*pfnEnabled)(CBrivoDoc& doc, CDocObj* pDoc, int nValue);
    void (*pfnRun)(CBrivoDoc& doc, CDocObj* pDoc, int nValue);
    int nValue = 0;
    bool (*pfnChecked)(CBrivoDoc& doc, CDocObj* pDoc, int nValue) = nullptr;
    bool bUpdateScope = true;
};
// Fills ui for nId from the table (bKnown false when the id is not in it) and, with bRun and the
// command enabled, runs it.
void DispatchCommandRows(std::span<const SCommandRow> aRows, CBrivoDoc& doc, int nId, bool bRun,
                         CBrivoDoc::SCommandUi& ui);

// The table-driven handler areas: clipboard (BrivoDocClipboard.cpp), grouping, breaking and shape
// operations (BrivoDocGrouping.cpp), library links (BrivoDocLibrary.cpp), and properties, opening
// and closing symbols (BrivoDocEditing.cpp).
std::span<const SCommandRow> ClipboardCommandRows();
std::span<const SCommandRow> GroupingCommandRows();
std::span<const SCommandRow> LibraryCommandRows();
std::span<const SCommandRow> EditingCommandRows();
// Object Attributes, Movie Properties, authoring, Goto Frame and Convert Video to FLV
// (BrivoDocMovieCommands.cpp); text type, font type, margins and box height (BrivoDocTextFormats.cpp).
std::span<const SCommandRow> MovieCommandRows();
std::span<const SCommandRow> TextFieldCommandRows();
// The paste placements, the effect and event clipboard commands and Paste Special (BrivoDocPaste.cpp).
std::span<const SCommandRow> PasteCommandRows();
// Transform as Group and the guide insert and edit commands (BrivoDocViewCommands.cpp).
std::span<const SCommandRow> ViewCommandRows();

// Around a command that changes the movie: the first sets the document's panel lock and, when it was
// not set yet, commits what the panels still hold, so that a pending panel edit is not lost (a lock
// taken inside another commits nothing more); the second has the frame's panels and views show the
// change (later, when the edit batch ends, while one is open) and releases the lock it took.
void BeginPanelLock(CBrivoDoc& doc);
void EndPanelLock(CBrivoDoc& doc);
bool IsPanelLocked(const CBrivoDoc& doc);
// What commits the edits every live panel still holds; the main window installs it. Without one the
// document's frame finishes the focused panel's edit.
using PanelEditCommitter = std::function<void(CBrivoDoc&)>;
PanelEditCommitter SetPanelEditCommitter(PanelEditCommitter fn);

// Handler areas kept outside the document class, in the form of its own: fill ui for the id (bKnown
// false when not theirs) and, with bRun and the command enabled, run it. The text format commands
// (BrivoDocTextFormats.cpp) and the motion-path commands (BrivoDocMotionPath.cpp).
void HandleTextFormatCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui);
void HandleMotionPathCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui);
} // namespace doccommands
