#pragma once

// Adding objects of the stage to the movie's library: the "Add To Library" dialog names the new item
// and chooses between linking the object to it and adding a copy; the program installs the dialog.

#include <vector>

#include <QString>

class CDocObj;
class CSymbolObj;

struct SAddToLibraryChoice
{
    QString strName;         // in: the proposed name; out: the name given (used for one object)
    bool bForceCopy = false; // in: some object may not change, so only a copy can be added
    bool bLink = true;       // out: link the object to the new item, else add a copy
};

class IAddToLibraryChooser
{
public:
    virtual ~IAddToLibraryChooser() = default;
    // False when cancelled.
    virtual bool Choose(CDocObj& doc, SAddToLibraryChoice& choice) = 0;
};

// Installs the dialog (null: none, nothing is added); answers the previous one.
IAddToLibraryChooser* SetAddToLibraryChooser(IAddToLibraryChooser* p);
IAddToLibraryChooser* GetAddToLibraryChooser();

namespace doccmd
{
// A name the library takes: trimmed, "_" before a first character that may not start a name, "_" for
// every other character that may not be in one, and "_" after a script keyword.
QString MakeLibraryName(const QString& strText);
// An object of the stage that may become a library item: a symbol that is not a scene, a button's
// state, an audio object or a class's linkage (one that may not change goes in as a copy).
bool CanAddToLibrary(const CSymbolObj* p);
// Asks for the name and the choice, then adds the objects in order as one undo step; false when
// cancelled or there is nothing to add.
bool AddObjectsToLibrary(CDocObj& doc, const std::vector<CSymbolObj*>& aObjects);
} // namespace doccmd
