#pragma once

#include <vector>

#include <QString>

#include "model/MovieDocumentOwner.h"

class CArchive;
class CDocObj;
class CEffectObj;
class CMovieDocument;

// What a movie asks of the application document that owns it: its title and modified flag, the undo
// store that records each announced change, and the refreshes that close an edit batch. The program's
// document (CBrivoDoc) implements it, so the movie and its undo store call up without knowing the
// program; a movie read as a copy from an archive has no owner.
class IDocumentOwner : public IMovieDocumentOwner
{
public:
    ~IDocumentOwner() override = default;
    // The movie root as the objects of its tree see it: GetDocObj.
    CMovieDocument* GetMovieDocument() final;

    // The movie root (the owner creates it on first use), and whether a movie is that root.
    virtual CDocObj* GetDocObj() = 0;
    virtual bool HasDocObj(const CDocObj* pDoc) const = 0;
    virtual QString GetTitle() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool bModified) = 0;

    // ---- Undo ----
    virtual void AnnounceChange(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                                const std::vector<int>& aPath, bool bForce, int nKind) = 0;
    virtual void DeleteUndoStore() = 0;
    // Takes the last recorded state back out (a command announced and then changed nothing).
    virtual void DiscardLastUndoState() = 0;
    // Writes or reads the movie's whole state as an undo snapshot holds it.
    virtual void SerializeWholeMovieState(CArchive& ar, bool bFullDocument) = 0;
    // Forgets the undo steps taken inside the symbol editor: once it is set up (opening it is one
    // step) and when it closes (the objects those steps name are gone).
    virtual void ForgetDirectEditingSteps() {}

    // ---- Edit batches and refreshes ----
    virtual void BeginEditBatch() = 0;
    virtual void EndEditBatch() = 0;
    virtual void RefreshPanels() = 0;
    virtual void UpdateViews() = 0;
    virtual void RefreshViews() = 0;
    virtual void InvalidateStage() = 0;
    // An undo state is about to put back the object at this path (from the movie root) alone: its
    // area of the stage is drawn again, before and after.
    virtual void NoteRestoredObject(const std::vector<int>& aPath) = 0;
    // Ends a panel's edit in progress (a name being typed) before an undo replaces the state it edits.
    virtual void FinishFocusedPanelEdit() = 0;
    // The object trees of the panels are rebuilt after a restored state replaced the objects.
    virtual void InvalidateAllTrees() = 0;
    // Shows the settings of an effect just inserted (a movie without a window has none to show).
    virtual void ShowEffectSettingsFor(CEffectObj*) {}
};
