#pragma once

// What the Modify and View menu handlers of the application document share.

#include "BrivoDoc.h"

class CDocObj;
class CSymbolObj;

namespace doccommands
{
// The current symbol exists and is not the active timeline container itself.
bool IsCurrentSymbolEditable(CDocObj* pDoc);
// The movie's most deeply selected symbol below its current scene (the scene when nothing deeper).
CSymbolObj* DeepestSelectedSymbol(CDocObj* pDoc);

// Handler areas kept outside the document class, in the form of its own: fill ui for the id (bKnown
// false when not theirs) and, with bRun and the command enabled, run it. The text format commands
// (BrivoDocTextFormats.cpp) and the motion-path commands (BrivoDocMotionPath.cpp).
void HandleTextFormatCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui);
void HandleMotionPathCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui);
// The paste placements, the effect and event clipboard commands and Paste Special (BrivoDocPaste.cpp).
void HandlePasteCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui);
} // namespace doccommands
