#pragma once

#include <QString>

class CBrivoTool;

// What the pages ask about the current stage tool, which they know by its pointer only. The stage's
// tools install the answers when the first of them is made; until then no tool is of a kind.
class IPageTools
{
public:
    virtual ~IPageTools() = default;
    // The tool's name as a page shows it over the tool's settings.
    virtual QString GetToolName(const CBrivoTool*) const { return QString(); }
    // The selection tool has no options of its own to show; every other tool has.
    virtual bool HasOwnOptions(const CBrivoTool*) const { return true; }
    // A text is being edited on the stage with the tool.
    virtual bool IsTextEditing(const CBrivoTool*) const { return false; }
    // Gives the keyboard focus back to the stage window whose text the tool edits.
    virtual void FocusEditedText(CBrivoTool*) const {}
    // A tool that draws shapes (rectangles, ellipses, lines), whose drawing settings a page shows.
    virtual bool IsShapeTool(const CBrivoTool*) const { return false; }
    // The text tool itself, whose text settings a page shows.
    virtual bool IsTextTool(const CBrivoTool*) const { return false; }
};
// Installs the answers (null: the fallback above); answers the previous ones.
IPageTools* SetPageTools(IPageTools* p);
IPageTools& PageTools();
