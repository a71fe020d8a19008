#include "StateList.h"

#include <algorithm>

#include "document/DocumentOwner.h"
#include "document/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/CachedOptions.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"

namespace
{
constexpr uint64_t kMegabyte = 1048576;

// Restores the movie's snapshot context when a state's content has been written or read.
struct SContextScope
{
    CDocObj* pDoc;
    ~SContextScope() { pDoc->SetSnapshotContext(nullptr); }
};

// A state read back is the program's own memory, not a file: a record it cannot read is reported
// as a failed undo, never as a file of a later build.
class CNoVersionWarnings
{
public:
    explicit CNoVersionWarnings(CDocObj* pDoc)
        : m_pDoc(pDoc)
        , m_bSaved(pDoc->AreVersionWarningsOn())
    {
        m_pDoc->SetVersionWarnings(false);
    }
    ~CNoVersionWarnings() { m_pDoc->SetVersionWarnings(m_bSaved); }
    CNoVersionWarnings(const CNoVersionWarnings&) = delete;
    CNoVersionWarnings& operator=(const CNoVersionWarnings&) = delete;

private:
    CDocObj* m_pDoc;
    bool m_bSaved;
};
} // namespace

void CLimitedMemFile::Write(const void* pBuf, uint64_t nCount)
{
    if (m_nLimit != 0 && GetPosition() + nCount > m_nLimit)
    {
        throw CMemoryException();
    }
    CMemFile::Write(pBuf, nCount);
}

CMemFilePointerAndIndexPosition::CMemFilePointerAndIndexPosition(const QString& strDescription,
                                                                 bool bDirectEditing, bool bWholeMovie,
                                                                 std::vector<int> aPath, int nKind,
                                                                 bool bModified)
    : m_aPath(std::move(aPath))
    , m_strDescription(strDescription)
    , m_bDirectEditing(bDirectEditing)
    , m_bWholeMovie(bWholeMovie)
    , m_nKind(nKind)
    , m_bModified(bModified)
{
    // A single negative entry addresses the whole movie, as an empty path does.
    if (m_aPath.size() == 1 && m_aPath[0] < 0)
    {
        m_aPath.clear();
    }
}

bool CMemFilePointerAndIndexPosition::HasSameTarget(const CMemFilePointerAndIndexPosition& o) const
{
    return m_aPath == o.m_aPath && m_nKind == o.m_nKind && m_bDirectEditing == o.m_bDirectEditing &&
           m_bWholeMovie == o.m_bWholeMovie;
}

// ---- The preference ----

uint64_t CStateList::GetMaxUndoRedoBufferSize()
{
    return static_cast<uint64_t>(GetOption(OPT_MAX_UNDO_MEGABYTES)) * kMegabyte;
}

void CStateList::SetMaxUndoRedoBufferSize(int nMegabytes)
{
    SetOption(OPT_MAX_UNDO_MEGABYTES, std::max(nMegabytes, 0));
}

// ---- Life ----

CStateList::CStateList(IDocumentOwner* pOwner)
    : m_pOwner(pOwner)
    , m_itCurrent(m_states.end())
{
}

CStateList::~CStateList()
{
    Clear();
}

void CStateList::Clear()
{
    m_states.clear();
    m_itCurrent = m_states.end();
    m_nTotalBytes = 0;
    m_nLargestSnapshot = 0;
    m_pHeld.reset();
}

// ---- Snapshots ----

CStateList::State CStateList::TakeSnapshot(const QString& strDescription, bool bDirectEditing,
                                           bool bWholeMovie, const std::vector<int>& aPath, int nKind)
{
    CDocObj* pDoc = m_pOwner->GetDocObj();
    auto pState = std::make_unique<CMemFilePointerAndIndexPosition>(
        strDescription, bDirectEditing, bWholeMovie, aPath, nKind, m_pOwner->IsModified());
    pState->m_pSnapshot = std::make_unique<CLimitedMemFile>(GetMaxUndoRedoBufferSize());
    SContextScope context{pDoc};
    try
    {
        CArchive ar(pState->m_pSnapshot.get(), CArchive::store);
        ar.m_pDocument = dynamic_cast<CObject*>(m_pOwner);
        try
        {
            SerializeStateContent(*pState, ar);
            ar.Close();
        }
        catch (...)
        {
            ar.Abort();
            throw;
        }
    }
    catch (const CMemoryException&)
    {
        OnMemoryFailure();
        return nullptr;
    }
    catch (const CException&)
    {
        return nullptr; // no state results; the change goes on
    }
    m_nLargestSnapshot = std::max(m_nLargestSnapshot, pState->GetSize());
    return pState;
}

void CStateList::OnMemoryFailure()
{
    // The history is dropped without a message; the change itself goes on.
    Clear();
}

void CStateList::Append(State pState)
{
    m_nTotalBytes += pState->GetSize();
    m_states.push_back(std::move(pState));
    const uint64_t nLimit = GetMaxUndoRedoBufferSize();
    while (nLimit != 0 && m_nTotalBytes > nLimit && RemoveOldest())
    {
    }
}

void CStateList::Record(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                        const std::vector<int>& aPath, bool bForce, int nKind)
{
    DiscardRedo();
    if (!bDirectEditing)
    {
        CompactTail();
    }
    if (m_pHeld)
    {
        bForce = m_bHeldForced;
    }
    State pState = m_pHeld ? std::move(m_pHeld)
                           : TakeSnapshot(strDescription, bDirectEditing, bWholeMovie, aPath, nKind);
    if (pState && (bForce || m_states.empty() || !IsSameState(*pState, *m_states.back())))
    {
        Append(std::move(pState));
    }
    m_itCurrent = m_states.end();
    m_pOwner->GetDocObj()->SetModified(true);
    m_pOwner->InvalidateStage();
}

void CStateList::Hold(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                      const std::vector<int>& aPath, bool bForce, int nKind)
{
    m_pHeld = TakeSnapshot(strDescription, bDirectEditing, bWholeMovie, aPath, nKind);
    m_bHeldForced = bForce;
}

void CStateList::CommitHeld()
{
    if (m_pHeld)
    {
        const CMemFilePointerAndIndexPosition& held = *m_pHeld;
        Record(held.m_strDescription, held.m_bDirectEditing, held.m_bWholeMovie, held.m_aPath, m_bHeldForced,
               held.m_nKind);
    }
}

bool CStateList::DropHeld()
{
    const bool bHeld = m_pHeld != nullptr;
    m_pHeld.reset();
    return bHeld;
}

bool CStateList::IsSameState(const CMemFilePointerAndIndexPosition& a,
                             const CMemFilePointerAndIndexPosition& b)
{
    return a.HasSameTarget(b) && a.GetSize() == b.GetSize() && a.m_pSnapshot && b.m_pSnapshot &&
           a.m_pSnapshot->GetBytes() == b.m_pSnapshot->GetBytes();
}

// ---- Undo and redo ----

bool CStateList::CanUndo() const
{
    return !m_states.empty() && (!InSequence() || m_itCurrent != m_states.begin());
}

bool CStateList::CanRedo() const
{
    return !m_states.empty() && InSequence() && std::next(m_itCurrent) != m_states.end();
}

void CStateList::ReplaceWithSnapshotLike(Iterator it, const CMemFilePointerAndIndexPosition& model)
{
    // The state keeps its own description: it names the step from it to the state after it.
    State pFresh = TakeSnapshot((*it)->m_strDescription, model.m_bDirectEditing, model.m_bWholeMovie,
                                model.m_aPath, model.m_nKind);
    if (!pFresh)
    {
        return; // the store was cleared, or the present could not be written (the old state stays)
    }
    m_nTotalBytes -= (*it)->GetSize();
    m_nTotalBytes += pFresh->GetSize();
    *it = std::move(pFresh);
}

void CStateList::Undo()
{
    if (!CanUndo())
    {
        return;
    }
    m_pOwner->FinishFocusedPanelEdit();
    // Undoing the opening of the symbol editor from inside it closes the editor first: what it holds
    // goes back into the movie and the steps taken inside it go, so that the opening is undone as it
    // is after closing.
    CDocObj* pDoc = m_pOwner->GetDocObj();
    const bool bLeavesEditor = !(InSequence() ? *std::prev(m_itCurrent) : m_states.back())->m_bDirectEditing;
    if (pDoc->IsDirectEditing() && bLeavesEditor)
    {
        pDoc->EndDirectEditing(nullptr, nullptr);
        DropDirectEditingStates();
        if (!CanUndo())
        {
            return;
        }
    }
    if (!InSequence())
    {
        const CMemFilePointerAndIndexPosition& newest = *m_states.back();
        State pPresent = TakeSnapshot(newest.m_strDescription, newest.m_bDirectEditing, newest.m_bWholeMovie,
                                      newest.m_aPath, newest.m_nKind);
        if (!pPresent)
        {
            return;
        }
        Append(std::move(pPresent));
        m_itCurrent = std::prev(m_states.end());
    }
    else
    {
        // The present is taken again even for the same object: it is what Redo gives back, and what
        // is read back when the state before cannot be.
        ReplaceWithSnapshotLike(m_itCurrent, **std::prev(m_itCurrent));
        if (m_states.empty())
        {
            return;
        }
    }
    const Iterator itPresent = m_itCurrent;
    --m_itCurrent;
    if (!Restore(**m_itCurrent))
    {
        RecoverFromUnreadableState(itPresent, false, (*m_itCurrent)->m_strDescription);
    }
}

void CStateList::Redo()
{
    if (!CanRedo())
    {
        return;
    }
    ReplaceWithSnapshotLike(m_itCurrent, **std::next(m_itCurrent));
    if (m_states.empty())
    {
        return;
    }
    const Iterator itPresent = m_itCurrent;
    ++m_itCurrent;
    if (!Restore(**m_itCurrent))
    {
        RecoverFromUnreadableState(itPresent, true, (*itPresent)->m_strDescription);
    }
}

bool CStateList::Restore(CMemFilePointerAndIndexPosition& state)
{
    CDocObj* pDoc = m_pOwner->GetDocObj();
    // A state of one object puts back that object alone: only its area of the stage changes.
    const bool bObjectOnly = !state.m_bWholeMovie && !state.m_aPath.empty();
    if (bObjectOnly)
    {
        m_pOwner->NoteRestoredObject(state.m_aPath);
    }
    {
        SContextScope context{pDoc};
        const CNoVersionWarnings quiet(pDoc);
        const int nStackBefore = static_cast<int>(LoadingObjectStack().size());
        try
        {
            state.m_pSnapshot->SeekToBegin();
            CArchive ar(state.m_pSnapshot.get(), CArchive::load);
            ar.m_pDocument = dynamic_cast<CObject*>(m_pOwner);
            SerializeStateContent(state, ar);
        }
        catch (const CMemoryException&)
        {
            DeleteFailedLoadObjects(nStackBefore);
            OnMemoryFailure();
            return true;
        }
        catch (const CException&)
        {
            // What the failed read made and left without a parent is freed.
            DeleteFailedLoadObjects(nStackBefore);
            return false;
        }
    }
    pDoc->SetModified(state.m_bModified);
    m_pOwner->InvalidateAllTrees();
    if (!bObjectOnly || state.m_aPath.empty())
    {
        m_pOwner->UpdateViews();
        m_pOwner->InvalidateStage();
    }
    return true;
}

void CStateList::RecoverFromUnreadableState(Iterator itPresent, bool bRedo, QString strDescription)
{
    m_itCurrent = itPresent;
    if (!Restore(**itPresent))
    {
        Clear(); // the present itself no longer reads back: no step of the history can be trusted
    }
    else if (!m_states.empty())
    {
        // The unreadable state and every state beyond it cannot be reached any more.
        const Iterator itFirst = bRedo ? std::next(itPresent) : m_states.begin();
        const Iterator itLast = bRedo ? m_states.end() : itPresent;
        for (Iterator it = itFirst; it != itLast; ++it)
        {
            m_nTotalBytes -= (*it)->GetSize();
        }
        m_states.erase(itFirst, itLast);
    }
    BzMessageBox(FormatResString(bRedo ? IDS_REDO_FAILED : IDS_UNDO_FAILED, {strDescription}),
                 MB_OK | MB_ICONWARNING);
}

// ---- Trimming ----

void CStateList::DiscardLast()
{
    if (InSequence() || m_states.empty())
    {
        return;
    }
    const bool bModified = m_states.back()->m_bModified;
    m_nTotalBytes -= m_states.back()->GetSize();
    m_states.pop_back();
    m_pOwner->GetDocObj()->SetModified(bModified);
}

void CStateList::OnSaved()
{
    for (Iterator it = m_states.begin(); it != m_states.end(); ++it)
    {
        (*it)->m_bModified = it != m_itCurrent;
    }
    if (m_pHeld)
    {
        m_pHeld->m_bModified = false; // taken of the present
    }
}

bool CStateList::IsNewestUnchanged()
{
    if (InSequence() || m_states.empty())
    {
        return false;
    }
    const CMemFilePointerAndIndexPosition& newest = *m_states.back();
    const State pPresent = TakeSnapshot(newest.m_strDescription, newest.m_bDirectEditing,
                                        newest.m_bWholeMovie, newest.m_aPath, newest.m_nKind);
    return pPresent && IsSameState(*pPresent, newest);
}

void CStateList::DiscardRedo()
{
    if (!InSequence())
    {
        return;
    }
    while (!m_states.empty())
    {
        const bool bLast = std::prev(m_states.end()) == m_itCurrent;
        m_nTotalBytes -= m_states.back()->GetSize();
        m_states.pop_back();
        if (bLast)
        {
            break;
        }
    }
    m_itCurrent = m_states.end();
}

void CStateList::CompactTail()
{
    while (!m_states.empty() && m_states.back()->m_bDirectEditing)
    {
        DiscardRedo();
        if (m_states.empty())
        {
            break;
        }
        m_nTotalBytes -= m_states.back()->GetSize();
        m_states.pop_back();
        m_itCurrent = m_states.end();
    }
    while (m_states.size() >= 2 && IsSameState(*m_states.back(), **std::prev(m_states.end(), 2)))
    {
        if (InSequence() && std::prev(m_states.end()) == m_itCurrent)
        {
            break;
        }
        m_nTotalBytes -= m_states.back()->GetSize();
        m_states.pop_back();
    }
}

void CStateList::DropDirectEditingStates()
{
    if (m_pHeld && m_pHeld->m_bDirectEditing)
    {
        m_pHeld.reset();
    }
    for (Iterator it = m_states.begin(); it != m_states.end();)
    {
        if (!(*it)->m_bDirectEditing)
        {
            ++it;
            continue;
        }
        // The steps inside the editor are the last ones; once the position goes, so does the sequence.
        if (it == m_itCurrent)
        {
            m_itCurrent = m_states.end();
        }
        m_nTotalBytes -= (*it)->GetSize();
        it = m_states.erase(it);
    }
}

bool CStateList::RemoveOldest()
{
    if (m_states.size() <= 1 || m_itCurrent == m_states.begin())
    {
        return false;
    }
    m_nTotalBytes -= m_states.front()->GetSize();
    m_states.pop_front();
    return true;
}

bool CStateList::ReleaseHalf()
{
    const uint64_t nTarget = m_nTotalBytes / 2;
    while (m_nTotalBytes > nTarget)
    {
        if (!RemoveOldest())
        {
            return false;
        }
    }
    return true;
}

QString CStateList::GetUndoDescription() const
{
    if (!CanUndo())
    {
        return QString();
    }
    return InSequence() ? (*std::prev(m_itCurrent))->m_strDescription : m_states.back()->m_strDescription;
}

QString CStateList::GetRedoDescription() const
{
    return CanRedo() ? (*m_itCurrent)->m_strDescription : QString();
}
