#pragma once

// Linking stage objects with the symbols of the movie's library: placing instances of chosen library
// symbols into the symbol being edited, and making an object an instance or a copy of a library
// symbol. The library symbol chooser is the program's dialog, installed at start-up.

#include <vector>

class CBrivoObj;
class CDocObj;
class CSymbolObj;

struct SLinkSymbolChoice
{
    CBrivoObj* pFor = nullptr;       // in: the object to link; null to choose symbols to insert
    std::vector<CSymbolObj*> aItems; // out: the chosen library symbols (one when linking an object)
    bool bCopy = false;              // out: make the object a copy of the symbol, else an instance
};

class ILinkSymbolChooser
{
public:
    virtual ~ILinkSymbolChooser() = default;
    // False when cancelled.
    virtual bool Choose(CDocObj& doc, SLinkSymbolChoice& choice) = 0;
};

// Installs the chooser (null: none, nothing is chosen); answers the previous one.
ILinkSymbolChooser* SetLinkSymbolChooser(ILinkSymbolChooser* p);
ILinkSymbolChooser* GetLinkSymbolChooser();

namespace doccmd
{
// The library's symbols that objects may link to: not read-only and not scenes.
std::vector<CSymbolObj*> LibrarySymbolItems(CDocObj& doc);
// An instance of each item in the symbol being edited, all selected, as one undo step; an item that
// holds the symbol being edited is refused with a message. Answers the instances.
std::vector<CSymbolObj*> InsertLibrarySymbols(CDocObj& doc, const std::vector<CSymbolObj*>& aItems);
// The chooser for Insert > Library Symbol, then the insert; false when cancelled or nothing chosen.
bool ChooseAndInsertLibrarySymbols(CDocObj& doc);
// pObject becomes an instance of pSymbol (or takes a copy of its content, unlinked) in its place, keeping
// its placement, as one undo step; answers the object now in its place.
CBrivoObj* LinkToSymbol(CDocObj& doc, CSymbolObj* pObject, CSymbolObj* pSymbol, bool bCopy);
// The chooser for the object, then the link; false when cancelled.
bool ChooseAndLinkToSymbol(CDocObj& doc, CSymbolObj* pObject);
} // namespace doccmd
