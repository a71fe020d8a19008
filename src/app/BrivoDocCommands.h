#pragma once

// What the Modify and View menu handlers of the application document share.

class CDocObj;
class CSymbolObj;

namespace doccommands
{
// The current symbol exists and is not the active timeline container itself.
bool IsCurrentSymbolEditable(CDocObj* pDoc);
// The movie's most deeply selected symbol below its current scene (the scene when nothing deeper).
CSymbolObj* DeepestSelectedSymbol(CDocObj* pDoc);
} // namespace doccommands
