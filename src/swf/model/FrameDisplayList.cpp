// A frame's display list as short runs of entries shared between the frames that hold them.
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>

#include "swf/model/DisplayList.h"

IMPLEMENT_DYNCREATE(CFrame, CChild)

// At most kMax entries by ascending depth. A run that other frames may hold is never changed: a
// change makes a new run. The frame that made a run, while no other frame holds its runs yet, changes
// it in place: the placements of one frame mostly fall in the same few runs, and a copy for each of
// them left the store with a run of garbage per placement. 32 entries keep both the copy of a frame
// (a pointer per run) and the copy of a run at a change short.
struct CFrame::SEntryRun
{
    static constexpr size_t kMax = 32;
    size_t nCount = 0;
    uint64_t nOwner = 0; // the owner mark of the frame that may change it in place
    std::array<const CPlaceObject*, kMax> aEntries{};

    uint16_t LastDepth() const { return aEntries[nCount - 1]->GetDepth(); }
};

// kMax runs of a frame's run list, in order: chunk k holds the runs from k * kMax on, every chunk but
// the last a full one. Chunks are shared and changed as runs are: in place only by the frame that made
// them while no other frame holds them. A frame's list of chunks is what the next frame copies: a
// timeline whose display list grows by one entry a frame to n entries copies about n * n / 1024
// pointers, where a list of runs (half full as the list grows) copied n * n / 32.
struct CFrame::SRunChunk
{
    static constexpr size_t kMax = 32;
    uint64_t nOwner = 0;
    std::array<const SEntryRun*, kMax> aRuns{};
};

// The entries, runs and chunks of the frames of one timeline, freed with the last frame that uses them.
struct CFrame::SEntryStore
{
    std::vector<std::unique_ptr<const CPlaceObject>> aEntries;
    std::deque<SEntryRun> aRuns;   // a deque: the frames hold the runs by address
    std::deque<SRunChunk> aChunks; // and the chunks
};

CFrame::CFrame() = default;

CFrame::~CFrame() = default;

void CFrame::Clear()
{
    AppendDepths(m_aChangedDepths);
    std::sort(m_aChangedDepths.begin(), m_aChangedDepths.end());
    m_aChangedDepths.erase(std::unique(m_aChangedDepths.begin(), m_aChangedDepths.end()),
                           m_aChangedDepths.end());
    m_aChunks.clear();
    m_nRuns = 0;
    m_nEntries = 0;
    m_aActions.clear();
    m_pStore.reset();
}

void CFrame::ShareEntriesOf(const CFrame& previous)
{
    m_pStore = previous.m_pStore;
    m_aChunks = previous.m_aChunks;
    m_nRuns = previous.m_nRuns;
    m_nEntries = previous.m_nEntries;
    m_aChangedDepths.clear();
    // Both frames now hold the same runs and chunks: neither may change them in place.
    m_nRunOwner = 0;
    previous.m_nRunOwner = 0;
}

void CFrame::TakeChangesOf(const CFrame& removed)
{
    for (const uint16_t nDepth : removed.m_aChangedDepths)
    {
        NoteChangedDepth(nDepth);
    }
}

void CFrame::NoteChangedDepth(uint16_t nDepth)
{
    // Placements mostly come by ascending depth: the new depth goes at the end.
    if (m_aChangedDepths.empty() || m_aChangedDepths.back() < nDepth)
    {
        m_aChangedDepths.push_back(nDepth);
        return;
    }
    const auto it = std::lower_bound(m_aChangedDepths.begin(), m_aChangedDepths.end(), nDepth);
    if (*it != nDepth)
    {
        m_aChangedDepths.insert(it, nDepth);
    }
}

const CPlaceObject* CFrame::Keep(std::unique_ptr<const CPlaceObject> pEntry)
{
    if (!m_pStore)
    {
        m_pStore = std::make_shared<SEntryStore>();
    }
    m_pStore->aEntries.push_back(std::move(pEntry));
    return m_pStore->aEntries.back().get();
}

CFrame::SEntryRun* CFrame::NewRun(const SEntryRun* pFrom)
{
    if (!m_pStore)
    {
        m_pStore = std::make_shared<SEntryStore>();
    }
    SEntryRun& run = m_pStore->aRuns.emplace_back();
    if (pFrom)
    {
        run = *pFrom;
    }
    run.nOwner = OwnerMark();
    return &run;
}

uint64_t CFrame::OwnerMark()
{
    if (m_nRunOwner == 0)
    {
        // Marks are never handed out twice, so a run or chunk keeps matching only the frame that made it.
        static std::atomic<uint64_t> s_nLastOwner{0};
        m_nRunOwner = s_nLastOwner.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return m_nRunOwner;
}

CFrame::SEntryRun* CFrame::OwnRun(size_t nRun)
{
    const SEntryRun* pRun = RunAt(nRun);
    if (m_nRunOwner != 0 && pRun->nOwner == m_nRunOwner)
    {
        // Made by this frame and held by no other: the store holds it as a run to change.
        return const_cast<SEntryRun*>(pRun);
    }
    SEntryRun* pOwn = NewRun(pRun);
    SetRunAt(nRun, pOwn);
    return pOwn;
}

const CFrame::SEntryRun* CFrame::RunAt(size_t nRun) const
{
    return m_aChunks[nRun / SRunChunk::kMax]->aRuns[nRun % SRunChunk::kMax];
}

CFrame::SRunChunk* CFrame::OwnChunk(size_t nChunk)
{
    const SRunChunk* pChunk = m_aChunks[nChunk];
    if (m_nRunOwner != 0 && pChunk->nOwner == m_nRunOwner)
    {
        return const_cast<SRunChunk*>(pChunk);
    }
    SRunChunk& own = m_pStore->aChunks.emplace_back(*pChunk);
    own.nOwner = OwnerMark();
    m_aChunks[nChunk] = &own;
    return &own;
}

void CFrame::SetRunAt(size_t nRun, const SEntryRun* pRun)
{
    OwnChunk(nRun / SRunChunk::kMax)->aRuns[nRun % SRunChunk::kMax] = pRun;
}

CFrame::SEntryAt CFrame::LowerBound(uint16_t nDepth, size_t nFirstRun) const
{
    // The first run that ends at or past the depth holds the first entry there, if any does: the
    // first one looked at, mostly, when a walk goes on from the depth before.
    size_t nFirst = std::min(nFirstRun, m_nRuns);
    if (nFirst != m_nRuns && RunAt(nFirst)->LastDepth() < nDepth)
    {
        // The first run past nFirst that ends at or past the depth.
        size_t nCount = m_nRuns - nFirst;
        while (nCount > 0)
        {
            const size_t nHalf = nCount / 2;
            if (RunAt(nFirst + nHalf)->LastDepth() < nDepth)
            {
                nFirst += nHalf + 1;
                nCount -= nHalf + 1;
            }
            else
            {
                nCount = nHalf;
            }
        }
    }
    SEntryAt at{nFirst, 0};
    if (nFirst != m_nRuns)
    {
        const SEntryRun& run = *RunAt(nFirst);
        at.nIndex = size_t(
            std::lower_bound(run.aEntries.begin(), run.aEntries.begin() + std::ptrdiff_t(run.nCount), nDepth,
                             [](const CPlaceObject* p, uint16_t n) { return p->GetDepth() < n; }) -
            run.aEntries.begin());
    }
    return at;
}

// The entry there, or null past the end (a run's slots past its count are not its entries).
const CPlaceObject* CFrame::EntryAt(const SEntryAt& at) const
{
    if (at.nRun >= m_nRuns)
    {
        return nullptr;
    }
    const SEntryRun* pRun = RunAt(at.nRun);
    return at.nIndex < pRun->nCount ? pRun->aEntries[at.nIndex] : nullptr;
}

void CFrame::ReplaceEntry(const SEntryAt& at, const CPlaceObject* pEntry)
{
    OwnRun(at.nRun)->aEntries[at.nIndex] = pEntry;
}

// The runs from the one inserted on move one place on, each chunk's last into the next chunk's first.
void CFrame::InsertRunAt(size_t nRun, const SEntryRun* pRun)
{
    constexpr size_t kMax = SRunChunk::kMax;
    if (m_nRuns % kMax == 0)
    {
        // A frame's list of chunks is a copy made to its size: doubling it for one chunk more would
        // leave every frame that adds one with room for as many again, and a timeline keeps thousands
        // of frames. It grows by a small part of its length instead.
        if (m_aChunks.size() == m_aChunks.capacity())
        {
            m_aChunks.reserve(m_aChunks.size() + m_aChunks.size() / 32 + 2);
        }
        if (!m_pStore)
        {
            m_pStore = std::make_shared<SEntryStore>();
        }
        SRunChunk& chunk = m_pStore->aChunks.emplace_back();
        chunk.nOwner = OwnerMark();
        m_aChunks.push_back(&chunk);
    }
    ++m_nRuns;
    const SEntryRun* pCarried = pRun;
    for (size_t k = nRun / kMax; k < m_aChunks.size(); ++k)
    {
        SRunChunk* pChunk = OwnChunk(k);
        const size_t nFrom = k == nRun / kMax ? nRun % kMax : 0;
        const size_t nEnd = std::min(kMax, m_nRuns - k * kMax); // the chunk's runs with the new one
        const SEntryRun* pLast = pChunk->aRuns[nEnd - 1];
        std::copy_backward(pChunk->aRuns.begin() + std::ptrdiff_t(nFrom),
                           pChunk->aRuns.begin() + std::ptrdiff_t(nEnd - 1),
                           pChunk->aRuns.begin() + std::ptrdiff_t(nEnd));
        pChunk->aRuns[nFrom] = pCarried;
        pCarried = pLast;
    }
}

// The runs after the one erased move one place back, each chunk's first into the chunk before.
void CFrame::EraseRunAt(size_t nRun)
{
    constexpr size_t kMax = SRunChunk::kMax;
    for (size_t k = nRun / kMax; k < m_aChunks.size(); ++k)
    {
        SRunChunk* pChunk = OwnChunk(k);
        const size_t nFrom = k == nRun / kMax ? nRun % kMax : 0;
        const size_t nEnd = std::min(kMax, m_nRuns - k * kMax);
        std::copy(pChunk->aRuns.begin() + std::ptrdiff_t(nFrom) + 1,
                  pChunk->aRuns.begin() + std::ptrdiff_t(nEnd),
                  pChunk->aRuns.begin() + std::ptrdiff_t(nFrom));
        pChunk->aRuns[nEnd - 1] = k + 1 < m_aChunks.size() ? m_aChunks[k + 1]->aRuns[0] : nullptr;
    }
    --m_nRuns;
    if (m_nRuns % kMax == 0)
    {
        m_aChunks.pop_back();
    }
}

void CFrame::InsertEntry(SEntryAt at, const CPlaceObject* pEntry)
{
    if (m_nRuns == 0)
    {
        InsertRunAt(0, NewRun(nullptr));
        at = {0, 0};
    }
    else if (at.nRun == m_nRuns)
    {
        at = {m_nRuns - 1, RunAt(m_nRuns - 1)->nCount}; // past every entry: at the end of the last run
    }
    if (const SEntryRun* pRun = RunAt(at.nRun);
        m_nRunOwner != 0 && pRun->nOwner == m_nRunOwner && pRun->nCount < SEntryRun::kMax)
    {
        SEntryRun* pOwn = OwnRun(at.nRun);
        std::copy_backward(pOwn->aEntries.begin() + std::ptrdiff_t(at.nIndex),
                           pOwn->aEntries.begin() + std::ptrdiff_t(pOwn->nCount),
                           pOwn->aEntries.begin() + std::ptrdiff_t(pOwn->nCount) + 1);
        pOwn->aEntries[at.nIndex] = pEntry;
        ++pOwn->nCount;
        ++m_nEntries;
        return;
    }
    const SEntryRun& from = *RunAt(at.nRun);
    std::array<const CPlaceObject*, SEntryRun::kMax + 1> a{};
    std::copy_n(from.aEntries.begin(), at.nIndex, a.begin());
    a[at.nIndex] = pEntry;
    std::copy(from.aEntries.begin() + std::ptrdiff_t(at.nIndex),
              from.aEntries.begin() + std::ptrdiff_t(from.nCount), a.begin() + std::ptrdiff_t(at.nIndex) + 1);
    const size_t nCount = from.nCount + 1;
    // A full run is cut in two halves.
    const size_t nFirst = nCount <= SEntryRun::kMax ? nCount : nCount / 2;
    SEntryRun* pFirst = NewRun(nullptr);
    pFirst->nCount = nFirst;
    std::copy_n(a.begin(), nFirst, pFirst->aEntries.begin());
    SetRunAt(at.nRun, pFirst);
    if (nFirst < nCount)
    {
        SEntryRun* pSecond = NewRun(nullptr);
        pSecond->nCount = nCount - nFirst;
        std::copy(a.begin() + std::ptrdiff_t(nFirst), a.begin() + std::ptrdiff_t(nCount),
                  pSecond->aEntries.begin());
        InsertRunAt(at.nRun + 1, pSecond);
    }
    ++m_nEntries;
}

void CFrame::EraseEntry(const SEntryAt& at)
{
    const SEntryRun& from = *RunAt(at.nRun);
    --m_nEntries;
    if (from.nCount == 1)
    {
        EraseRunAt(at.nRun);
        return;
    }
    SEntryRun* pRun = OwnRun(at.nRun);
    std::copy(pRun->aEntries.begin() + std::ptrdiff_t(at.nIndex) + 1,
              pRun->aEntries.begin() + std::ptrdiff_t(pRun->nCount),
              pRun->aEntries.begin() + std::ptrdiff_t(at.nIndex));
    --pRun->nCount;
}

const CPlaceObject* CFrame::AddPlacement(const CPlaceObject& placement)
{
    const uint16_t nDepth = placement.GetDepth();
    NoteChangedDepth(nDepth);
    // The entries at the placement's depth, from the first, found by binary search: timelines hold
    // many entries.
    SEntryAt at = LowerBound(nDepth, 0);
    for (const CPlaceObject* pEntry = EntryAt(at); pEntry && pEntry->GetDepth() == nDepth;
         pEntry = EntryAt(at))
    {
        const CPlaceObject& entry = *pEntry;
        if (!placement.HasCharacter() || placement.IsMove() || !entry.HasCharacter() ||
            entry.GetCharacterId() == placement.GetCharacterId())
        {
            std::unique_ptr<CPlaceObject> pChanged(static_cast<CPlaceObject*>(entry.Clone(nullptr)));
            if (placement.HasCharacter())
            {
                pChanged->SetCharacterId(placement.GetCharacterId());
            }
            if (placement.HasMatrix())
            {
                pChanged->SetMatrix(placement.GetMatrix());
            }
            if (placement.HasColorTransform())
            {
                pChanged->SetColorTransform(placement.GetColorTransform());
            }
            const CPlaceObject* pKept = Keep(std::move(pChanged));
            ReplaceEntry(at, pKept);
            return pKept;
        }
        if (++at.nIndex == RunAt(at.nRun)->nCount && at.nRun + 1 < m_nRuns)
        {
            at = {at.nRun + 1, 0};
        }
    }
    const CPlaceObject* pNew =
        Keep(std::unique_ptr<const CPlaceObject>(static_cast<CPlaceObject*>(placement.Clone(nullptr))));
    InsertEntry(at, pNew);
    return pNew;
}

bool CFrame::RemoveDepth(uint16_t nDepth)
{
    const SEntryAt at = LowerBound(nDepth, 0);
    const CPlaceObject* pEntry = EntryAt(at);
    if (!pEntry || pEntry->GetDepth() != nDepth)
    {
        return false;
    }
    NoteChangedDepth(nDepth);
    EraseEntry(at);
    return true;
}

void CFrame::AddInitActions(uint16_t nSpriteId, const QByteArray& actionBytes)
{
    m_initActions[nSpriteId].push_back(actionBytes);
}

bool CFrame::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    bool bChanged = false;
    for (size_t r = 0; r < m_nRuns; ++r)
    {
        for (size_t i = 0; i < RunAt(r)->nCount; ++i)
        {
            const CPlaceObject* p = RunAt(r)->aEntries[i];
            if (p->GetCharacterId() == nOldId)
            {
                std::unique_ptr<CPlaceObject> pChanged(static_cast<CPlaceObject*>(p->Clone(nullptr)));
                pChanged->SetCharacterId(nNewId);
                ReplaceEntry({r, i}, Keep(std::move(pChanged)));
                NoteChangedDepth(p->GetDepth());
                bChanged = true;
            }
        }
    }
    return bChanged;
}

CFrame::EntryList CFrame::GetEntries() const
{
    EntryList a;
    a.reserve(m_nEntries);
    for (size_t r = 0; r < m_nRuns; ++r)
    {
        const SEntryRun* pRun = RunAt(r);
        a.insert(a.end(), pRun->aEntries.begin(), pRun->aEntries.begin() + std::ptrdiff_t(pRun->nCount));
    }
    return a;
}

const CPlaceObject* CFrame::GetFirstEntry() const
{
    return m_nRuns == 0 ? nullptr : RunAt(0)->aEntries[0];
}

const CPlaceObject* CFrame::GetLastEntry() const
{
    if (m_nRuns == 0)
    {
        return nullptr;
    }
    const SEntryRun* pLast = RunAt(m_nRuns - 1);
    return pLast->aEntries[pLast->nCount - 1];
}

void CFrame::AppendEntriesAt(uint16_t nDepth, EntryList& aOut, CDepthWalk& walk) const
{
    SEntryAt at = LowerBound(nDepth, nDepth < walk.m_nDepth ? 0 : walk.m_nRun);
    walk.m_nRun = at.nRun;
    walk.m_nDepth = nDepth;
    for (const CPlaceObject* p = EntryAt(at); p && p->GetDepth() == nDepth; p = EntryAt(at))
    {
        aOut.push_back(p);
        if (++at.nIndex == RunAt(at.nRun)->nCount)
        {
            at = {at.nRun + 1, 0};
        }
    }
}

void CFrame::AppendDepths(std::vector<uint16_t>& aOut) const
{
    for (size_t r = 0; r < m_nRuns; ++r)
    {
        const SEntryRun* pRun = RunAt(r);
        for (size_t i = 0; i < pRun->nCount; ++i)
        {
            const uint16_t nDepth = pRun->aEntries[i]->GetDepth();
            if (aOut.empty() || aOut.back() != nDepth)
            {
                aOut.push_back(nDepth);
            }
        }
    }
}

void CFrame::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CFrame>(pOther);
    if (p == nullptr || p == this)
    {
        return;
    }
    Clear();
    m_nRunOwner = 0;
    p->m_nRunOwner = 0;
    m_aChunks = p->m_aChunks;
    m_nRuns = p->m_nRuns;
    m_nEntries = p->m_nEntries;
    m_aChangedDepths = p->m_aChangedDepths;
    m_pStore = p->m_pStore;
    m_nFrameNumber = p->m_nFrameNumber;
    m_aActions = p->m_aActions;
}

bool CFrame::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFrame>(pOther);
    if (p == nullptr || p->m_nEntries != m_nEntries || p->m_aActions != m_aActions)
    {
        return false;
    }
    if (p->m_nRuns == m_nRuns && p->m_aChunks == m_aChunks)
    {
        return true; // the same runs hold the same entries
    }
    const EntryList a = GetEntries();
    const EntryList b = p->GetEntries();
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (!a[i]->IsEqual(b[i]))
        {
            return false;
        }
    }
    return true;
}
