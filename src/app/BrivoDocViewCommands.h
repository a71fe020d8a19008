#pragma once

// What the View menu's guide commands ask of the stage window that shows the movie: whether there is
// one, where its context menu opened, which guide was under the pointer then, and the Edit Guide
// dialog. The main window installs its own; without one the guide commands are disabled.

#include <QString>

#include "foundation/DoublePoint.h"

class CBrivoDoc;

// The Edit Guide dialog's set-up and answer: positions in pixels.
struct SGuideDialog
{
    bool bExisting = false;     // edit mode (else insert mode)
    bool bHorizontal = true;    // the guide's orientation
    bool bAtPointer = false;    // opens at the mouse pointer
    bool bOfferAcross = true;   // "Across all scenes" may be used
    double dPosition = 0;       // in and out
    bool bAcrossScenes = false; // in and out
};

class IGuideCommandView
{
public:
    virtual ~IGuideCommandView() = default;
    // The stage window of the movie exists.
    virtual bool HasView(CBrivoDoc*) { return false; }
    // The point where the view's context menu opened, mapped into the stage (twips); false when none.
    virtual bool GetContextPoint(CBrivoDoc*, CDoublePoint& /*ptTwips*/) { return false; }
    // The guide under the pointer when the context menu opened: its index (-1 when none) and list.
    virtual int GetCurrentGuide(CBrivoDoc*, bool& /*bGlobal*/) { return -1; }
    // The value the dialog's "Across all scenes" box starts with (it remembers the last one).
    virtual bool GetRememberedAcrossScenes() { return false; }
    // Runs the Edit Guide dialog: false when cancelled.
    virtual bool RunGuideDialog(CBrivoDoc*, SGuideDialog&) { return false; }
};

// Installs the stage window's side (null: none); answers the previous one.
IGuideCommandView* SetGuideCommandView(IGuideCommandView* p);
IGuideCommandView& GuideCommandView();

// Edits guide nIndex of the list (global or the edited container's) in the Edit Guide dialog at the
// pointer; on OK the change is one undo step of the text strUndo. False when there is no such guide.
bool EditGuideInDialog(CBrivoDoc& doc, int nIndex, bool bGlobal, const QString& strUndo);
