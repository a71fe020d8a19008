#pragma once

// What a paste does with a copied instance of a library symbol when the target movie's library
// holds a different item of the same name: the user's choice, asked through the program's dialog.

#include <QString>

class CDocObj;
struct CRuntimeClass;

enum EPasteInstanceChoice : int
{
    PASTE_COPY_UNLINKED = 0, // a plain copy, its link to library content broken
    PASTE_LINK_EXISTING = 1, // linked to the item of that name in this movie's library
    PASTE_ADD_RENAMED = 2,   // added to the library under strName and linked to it
    PASTE_LINK_PICKED = 3    // linked to the library item strPicked
};

struct SPasteInstanceChoice
{
    int nChoice = PASTE_COPY_UNLINKED;
    QString strProposed; // a free name: the item's name followed by "_0", "_1", ...
    QString strName;     // with PASTE_ADD_RENAMED
    QString strPicked;   // with PASTE_LINK_PICKED
    // The class of library item the pasted thing links to (a colour, gradient, image or media item);
    // null for a symbol. The other items offered to link to are of that kind.
    const CRuntimeClass* pItemClass = nullptr;
    bool bApplyToAll =
        false; // the same answer for the later conflicts of this paste (not with a picked item)
};

class IPasteInstanceChooser
{
public:
    virtual ~IPasteInstanceChooser() = default;
    // Fills the choice for the symbol linked to strItemName; false cancels the rest of the paste.
    virtual bool Choose(CDocObj& doc, const QString& strItemName, SPasteInstanceChoice& choice) = 0;
};

// Installs the chooser (null: none, a plain copy is pasted); answers the previous one.
IPasteInstanceChooser* SetPasteInstanceChooser(IPasteInstanceChooser* p);
IPasteInstanceChooser* GetPasteInstanceChooser();

// strName followed by "_0", "_1", ... : the first that no library item of the movie has.
QString ProposePastedInstanceName(CDocObj& doc, const QString& strName);

// The question for a pasted fill or stream linked to strName (a library item of class pItemClass) whose
// content differs from the library item of that name, asked through the installed chooser unless an
// answer is kept for the copy. Answers the choice: PASTE_ADD_RENAMED with the new name in strName,
// PASTE_LINK_PICKED with the picked item's name in strName; without a chooser, and after a cancel, the
// link is kept as it is.
int AskPastedContentConflict(CDocObj& doc, const CRuntimeClass* pItemClass, QString& strName);
// Every copy read asks afresh: called before objects are read for a paste or duplicate.
void ForgetPastedContentAnswer();
// Whether the user cancelled one of those questions since the copy began to be read: a paste then
// leaves its objects out.
bool WasPastedContentCancelled();
