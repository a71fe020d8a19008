#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include <QString>

#include "document/DocObj.h"
#include "foundation/File.h"

class CArchive;
class IDocumentOwner;

// A memory file that refuses to grow past a limit (0: none) with the memory exception, so that an
// undo snapshot larger than the user's budget fails instead of exhausting memory.
class CLimitedMemFile : public CMemFile
{
public:
    explicit CLimitedMemFile(uint64_t nLimit)
        : m_nLimit(nLimit)
    {
    }
    void Write(const void* pBuf, uint64_t nCount) override;

private:
    uint64_t m_nLimit;
};

// One state of the undo store: the serialized content of what a change was about to modify (one
// object, named by its path of child indices from the movie root, or the whole movie) with the
// change's description.
class CMemFilePointerAndIndexPosition
{
public:
    CMemFilePointerAndIndexPosition(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                                    std::vector<int> aPath, int nKind, bool bModified);

    std::unique_ptr<CLimitedMemFile> m_pSnapshot;
    std::vector<int> m_aPath; // empty: the whole movie
    QString m_strDescription;
    bool m_bDirectEditing;
    bool m_bWholeMovie;
    int m_nKind; // 1 layout of an open sprite, 3 expanded state of a symbol, other: full record
    bool m_bModified;
    SSnapshotContext m_context;

    uint64_t GetSize() const { return m_pSnapshot ? m_pSnapshot->GetLength() : 0; }
    bool HasSameTarget(const CMemFilePointerAndIndexPosition& o) const;
};

// The undo store of one application document: a list of states, oldest first, and a position
// inside it while an undo sequence runs. Its memory is bounded by the "MaxUndoRedoBufferSize"
// preference (megabytes, 0 for no limit).
class CStateList
{
public:
    explicit CStateList(IDocumentOwner* pOwner);
    virtual ~CStateList();
    CStateList(const CStateList&) = delete;
    CStateList& operator=(const CStateList&) = delete;

    void Record(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                const std::vector<int>& aPath, bool bForce, int nKind);
    // A state taken now but kept out of the list, so the movie does not look changed yet: the next
    // Record adds it in place of its own, CommitHeld adds it when nothing recorded, DropHeld
    // forgets it (true when one was held).
    void Hold(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
              const std::vector<int>& aPath, bool bForce, int nKind);
    void CommitHeld();
    bool DropHeld();
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void DiscardLast();
    // The newest state holds what its object holds now: the change it was recorded for changed
    // nothing (outside an undo sequence only).
    bool IsNewestUnchanged();
    void DiscardRedo();
    void CompactTail();
    // The symbol editor closed: the steps taken inside it go with it (their objects are gone), so
    // that undoing now takes back the whole editing, from its opening, at once.
    void DropDirectEditingStates();
    // The movie was saved as it stands: every step but the present one now differs from the file, so
    // undoing or redoing to any of them marks the movie modified, and coming back marks it saved.
    void OnSaved();
    bool ReleaseHalf();
    bool RemoveOldest();
    void Clear();
    static bool IsSameState(const CMemFilePointerAndIndexPosition& a,
                            const CMemFilePointerAndIndexPosition& b);

    int GetCount() const { return static_cast<int>(m_states.size()); }
    uint64_t GetTotalBytes() const { return m_nTotalBytes; }
    // Description of the state that Undo restores next, and of the one Redo restores next.
    QString GetUndoDescription() const;
    QString GetRedoDescription() const;

    // Bytes; read from the profile once per run.
    static uint64_t GetMaxUndoRedoBufferSize();
    static void SetMaxUndoRedoBufferSize(int nMegabytes);

private:
    using State = std::unique_ptr<CMemFilePointerAndIndexPosition>;
    using Iterator = std::list<State>::iterator;

    State TakeSnapshot(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                       const std::vector<int>& aPath, int nKind);
    void Append(State pState);
    // False when the state could not be read (the objects it reached may be partly read).
    bool Restore(CMemFilePointerAndIndexPosition& state);
    // After the state next to itPresent failed to read: the present is read back from itPresent,
    // the unreadable side of the list is dropped, and the user is told.
    void RecoverFromUnreadableState(Iterator itPresent, bool bRedo, QString strDescription);
    void SerializeStateContent(CMemFilePointerAndIndexPosition& state, CArchive& ar);
    void ReplaceWithSnapshotLike(Iterator it, const CMemFilePointerAndIndexPosition& model);
    void OnMemoryFailure();
    bool InSequence() const { return m_itCurrent != m_states.end(); }

    IDocumentOwner* m_pOwner;
    std::list<State> m_states;
    Iterator m_itCurrent; // end(): not inside an undo sequence
    uint64_t m_nTotalBytes = 0;
    uint64_t m_nLargestSnapshot = 0;
    State m_pHeld;
    bool m_bHeldForced = false;
};
