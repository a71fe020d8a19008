#pragma once

#include <vector>

#include <QString>

class CBrivoObj;
class CBrivoTool;
class CDocObj;
class CEffectObj;
class CEventObj;

// What a page hosted in a panel (or in the modal Object form) asks of its host: the document, the
// selection and the current tool. A page never reaches the document any other way.
class CTextPropPageBase
{
public:
    virtual ~CTextPropPageBase() = default;

    virtual CDocObj* GetDocObj() const = 0;
    // The movie's first selected child (the scene being edited).
    virtual CBrivoObj* GetCurrentScene() const;
    virtual CBrivoObj* GetOpenTimelineContainer() const;
    virtual CBrivoObj* GetActiveTimelineContainer() const;
    // The current symbol, or the library item it is an instance of.
    virtual CBrivoObj* GetEditedSymbol() const;
    virtual CBrivoObj* GetCurrentSymbol() const;
    virtual CEffectObj* GetSelectedEffect() const;
    // The first selected event of the current symbol, else of the open timeline container.
    virtual CEventObj* GetSelectedEvent() const;
    virtual CBrivoObj* GetSelectedStatement() const;
    // The current tool whose options a page shows: none for the selection tool itself.
    virtual CBrivoTool* GetOptionsTool() const;
    virtual CBrivoTool* GetCurrentTool() const { return nullptr; }
    // Appends the selected objects the current symbol's parent holds, in selection order; library
    // instances are replaced by their library items unless bKeepInstances. bFromDocument tells whether
    // the objects come from the document's selection (undo steps then go to their container).
    virtual void CollectSelectedSymbols(std::vector<CBrivoObj*>& a, bool bKeepInstances,
                                        bool& bFromDocument) const;
    virtual bool IsModalHost() const { return false; }
    // The groups of controls a page disables ("-all+symbolname"); empty in panels.
    virtual QString GetLockedControlsSpec() const { return QString(); }
};

// The library item an object is an instance of when that item is a symbol; the object otherwise.
CBrivoObj* ResolveLibraryInstance(CBrivoObj* pObject);
