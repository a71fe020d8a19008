#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "foundation/Matrix3.h"
#include "swf/model/Character.h"
#include "swf/model/Tag.h"

// The eight terms of a SWF colour transform: multiply red, green, blue, alpha (256 = unchanged), then
// add red, green, blue, alpha.
struct SSwfCxform
{
    int32_t aTerms[8] = {256, 256, 256, 256, 0, 0, 0, 0};

    bool IsIdentity() const;
    bool operator==(const SSwfCxform& other) const;
    // CXFORM, or CXFORMWITHALPHA: the field size is the largest the written terms need, at most 15.
    void WriteToSwf(CSwf& swf, bool bWithAlpha) const;
};

// One clip event of a placed sprite: its flags in the SWF 6 layout (bit 0 Load ... bit 18 Construct),
// the key code of a KeyPress event (0 otherwise) and the bytes of its action records.
struct SClipAction
{
    uint32_t nEventFlags = 0;
    uint8_t nKeyCode = 0;
    QByteArray actionBytes;

    bool operator==(const SClipAction& other) const = default;
};

// PlaceObject (4): a character at a depth with a matrix and a colour transform without alpha.
class CPlaceObject : public CTag
{
    DECLARE_DYNCREATE(CPlaceObject)
public:
    explicit CPlaceObject(uint16_t nCode = 4)
        : CTag(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint16_t n) { m_nCharacterId = n; }
    uint16_t GetDepth() const { return m_nDepth; }
    void SetDepth(uint16_t n) { m_nDepth = n; }
    const CMatrix3& GetMatrix() const { return m_matrix; }
    void SetMatrix(const CMatrix3& m) { m_matrix = m; }
    const SSwfCxform& GetColorTransform() const { return m_cxform; }
    void SetColorTransform(const SSwfCxform& cx) { m_cxform = cx; }
    uint16_t GetPlacedInFrame() const { return m_nPlacedInFrame; }
    void SetPlacedInFrame(uint16_t n) { m_nPlacedInFrame = n; }
    // Empty for most placements: only placed sprites with event handlers hold clip actions.
    const std::vector<SClipAction>& GetClipActions() const;

    virtual bool HasCharacter() const { return true; }
    virtual bool HasMatrix() const { return true; }
    virtual bool HasColorTransform() const { return true; }
    virtual bool IsMove() const { return false; }

protected:
    uint16_t m_nPlacedInFrame = 0; // the frame of its timeline it was read in, from 0
    uint16_t m_nCharacterId = 0;
    uint16_t m_nDepth = 0;
    CMatrix3 m_matrix;
    SSwfCxform m_cxform;

    // The parts few placements have, made on first use: a timeline holds many placements and most
    // carry neither clip actions nor a name.
    struct SRareParts
    {
        std::vector<SClipAction> aClipActions;
        QString strName; // PlaceObject2 only
    };
    SRareParts& RareParts();
    void CopyRarePartsFrom(const CPlaceObject& other);
    std::unique_ptr<SRareParts> m_pRare;
};

// PlaceObject2 (26): the fields of PlaceObject, each only when its flag is set, with ratio, name,
// clip depth and clip actions.
class CPlaceObject2 : public CPlaceObject
{
    DECLARE_DYNCREATE(CPlaceObject2)
public:
    CPlaceObject2()
        : CPlaceObject(26)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    // Clip actions are not written: the writer emits the program's own handlers.
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    bool HasCharacter() const override { return m_bHasCharacter; }
    bool HasMatrix() const override { return m_bHasMatrix; }
    bool HasColorTransform() const override { return m_bHasColorTransform; }
    bool IsMove() const override { return m_bMove; }
    void SetHasCharacter(bool b) { m_bHasCharacter = b; }
    void SetHasMatrix(bool b) { m_bHasMatrix = b; }
    void SetHasColorTransform(bool b) { m_bHasColorTransform = b; }
    void SetMove(bool b) { m_bMove = b; }
    uint16_t GetRatio() const { return m_nRatio; }
    void SetRatio(uint16_t n) { m_nRatio = n; }
    uint16_t GetClipDepth() const { return m_nClipDepth; }
    void SetClipDepth(uint16_t n) { m_nClipDepth = n; }
    const QString& GetName() const;
    void SetName(const QString& str);

private:
    bool m_bHasCharacter = false;
    bool m_bHasMatrix = false;
    bool m_bHasColorTransform = false;
    bool m_bMove = false;
    uint16_t m_nRatio = 0;
    uint16_t m_nClipDepth = 0;
};

// RemoveObject2 (28): the depth to clear.
class CRemoveObject2 : public CTag
{
    DECLARE_DYNCREATE(CRemoveObject2)
public:
    explicit CRemoveObject2(uint16_t nCode = 28)
        : CTag(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetDepth() const { return m_nDepth; }
    void SetDepth(uint16_t n) { m_nDepth = n; }

protected:
    uint16_t m_nDepth = 0;
};

// RemoveObject (5): the character id, then the depth.
class CRemoveObject : public CRemoveObject2
{
    DECLARE_DYNCREATE(CRemoveObject)
public:
    CRemoveObject()
        : CRemoveObject2(5)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint16_t n) { m_nCharacterId = n; }

private:
    uint16_t m_nCharacterId = 0;
};

// FreeCharacter (3): a character id the file frees for reuse.
class CFreeCharacter : public CTag
{
    DECLARE_DYNCREATE(CFreeCharacter)
public:
    CFreeCharacter()
        : CTag(3)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetCharacterId() const { return m_nCharacterId; }

private:
    uint16_t m_nCharacterId = 0;
};

// FrameLabel (43): the label and the named-anchor byte that SWF 6 added.
class CFrameLabel : public CCharacter
{
    DECLARE_DYNCREATE(CFrameLabel)
public:
    CFrameLabel()
        : CCharacter(43)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& /*swf*/) override {}
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    const QString& GetLabel() const { return m_strLabel; }
    bool IsNamedAnchor() const { return m_bNamedAnchor; }
    void ClearLabel() { m_strLabel.clear(); }

private:
    QString m_strLabel;
    bool m_bNamedAnchor = false;
};

// One frame of a timeline read from SWF: the whole display list of the frame (placements by ascending
// depth, in the order they came within one depth), the frame's labels and action lists in stream
// order, and the init actions by sprite id.
class CFrame : public CChild
{
    DECLARE_DYNCREATE(CFrame)
public:
    // A frame action: a label (actions empty) or the bytes of a DoAction's records.
    struct SFrameAction
    {
        QString strLabel;
        bool bNamedAnchor = false;
        QByteArray actionBytes;

        bool IsLabel() const { return actionBytes.isEmpty(); }
        bool operator==(const SFrameAction& other) const = default;
    };

    CFrame();
    ~CFrame() override;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    // Applies a placement to the display list (a change of an entry at its depth, or a new entry
    // there); answers the entry as the frame now holds it.
    const CPlaceObject* AddPlacement(const CPlaceObject& placement);
    bool RemoveDepth(uint16_t nDepth);
    void AddInitActions(uint16_t nSpriteId, const QByteArray& actionBytes);
    void ClearInitActions() { m_initActions.clear(); }
    void Clear();
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId);

    // Entries are shared between the frames that hold them unchanged (a timeline of many frames holds
    // the same placements over and over), so they have no parent; a change copies the entry first.
    // The entries live in a store that the frames sharing them share in turn, and a frame holds its
    // list as short runs of entries, each run shared too, in chunks of runs shared as well: passing
    // the display list on to the next frame copies one pointer per chunk, and a change copies its own
    // run and chunk only. A timeline of n objects that stay placed over n frames is then read in time
    // and memory that grow with n, the copies of the chunk lists aside (n * n / 1024 pointers).
    using EntryList = std::vector<const CPlaceObject*>;
    // The whole display list, made for the caller: a walk over every frame of a timeline asks for
    // the changed depths below and the entries there instead.
    EntryList GetEntries() const;
    size_t GetEntryCount() const { return m_nEntries; }
    bool HasEntries() const { return m_nEntries != 0; }
    const CPlaceObject* GetFirstEntry() const;
    const CPlaceObject* GetLastEntry() const;
    // How far a walk over one frame's depths has come: a walk asking for depths in ascending order
    // looks for each from the run where the one before was found. One walk per frame, and the frame
    // is not changed while it is walked; a depth below the one before is looked for from the start.
    class CDepthWalk
    {
        friend class CFrame;
        size_t m_nRun = 0;
        uint16_t m_nDepth = 0;
    };
    // The entries at one depth, in the order they came, appended to the list.
    void AppendEntriesAt(uint16_t nDepth, EntryList& aOut, CDepthWalk& walk) const;
    // Each depth the frame holds an entry at, ascending, appended to the list.
    void AppendDepths(std::vector<uint16_t>& aOut) const;
    // The depths, ascending, at which this frame's entries may differ from the frame it took its
    // entries from and from the frame before it in its timeline: every depth a placement, removal or
    // renumbering touched since. At every other depth the frame holds the same entries as the frame
    // before it. (The first frame of a timeline has every depth it holds among them.)
    const std::vector<uint16_t>& GetChangedDepths() const { return m_aChangedDepths; }
    // The frame before this one leaves its timeline: its changes become this frame's too.
    void TakeChangesOf(const CFrame& removed);
    // The next frame of a timeline: the same entries, no actions.
    void ShareEntriesOf(const CFrame& previous);
    std::vector<SFrameAction>& GetActions() { return m_aActions; }
    const std::vector<SFrameAction>& GetActions() const { return m_aActions; }
    const std::map<uint16_t, std::vector<QByteArray>>& GetInitActions() const { return m_initActions; }
    uint16_t GetFrameNumber() const { return m_nFrameNumber; }
    void SetFrameNumber(uint16_t n) { m_nFrameNumber = n; }

private:
    struct SEntryRun;
    struct SRunChunk;
    struct SEntryStore;
    struct SEntryAt
    {
        size_t nRun = 0;
        size_t nIndex = 0;
    };
    // Keeps a new entry in the store (made on first use) and answers it.
    const CPlaceObject* Keep(std::unique_ptr<const CPlaceObject> pEntry);
    // A new run in the store, a copy of the given one (or empty), that this frame may change.
    SEntryRun* NewRun(const SEntryRun* pFrom);
    // The run there, made the frame's own to change: itself when the frame made it and no other
    // frame holds it, else a copy that takes its place.
    SEntryRun* OwnRun(size_t nRun);
    // The run list: the runs in order, kept in chunks of a fixed number of runs that the frames share
    // as they share the runs, so that passing the list on copies one pointer per chunk.
    size_t RunCount() const { return m_nRuns; }
    const SEntryRun* RunAt(size_t nRun) const;
    // The chunk there, made the frame's own to change as a run is (see OwnRun).
    SRunChunk* OwnChunk(size_t nChunk);
    void SetRunAt(size_t nRun, const SEntryRun* pRun);
    void InsertRunAt(size_t nRun, const SEntryRun* pRun);
    void EraseRunAt(size_t nRun);
    // The mark of the frame's own runs and chunks, made when it has none.
    uint64_t OwnerMark();
    // Where the first entry at or past the depth is (nRun past the last run when there is none). The
    // runs before nFirstRun all end below the depth.
    SEntryAt LowerBound(uint16_t nDepth, size_t nFirstRun) const;
    const CPlaceObject* EntryAt(const SEntryAt& at) const;
    void ReplaceEntry(const SEntryAt& at, const CPlaceObject* pEntry);
    void InsertEntry(SEntryAt at, const CPlaceObject* pEntry);
    void EraseEntry(const SEntryAt& at);
    void NoteChangedDepth(uint16_t nDepth);

    uint16_t m_nFrameNumber = 0;
    std::vector<const SRunChunk*> m_aChunks; // the runs by ascending depth; owned by the store
    size_t m_nRuns = 0;
    size_t m_nEntries = 0;
    std::vector<uint16_t> m_aChangedDepths; // ascending, each once
    std::shared_ptr<SEntryStore> m_pStore;
    // The mark of the runs this frame made since another frame last took its runs (0: none): only
    // those it changes in place. A frame that shares out its runs loses its mark, hence mutable.
    mutable uint64_t m_nRunOwner = 0;
    std::vector<SFrameAction> m_aActions;
    std::map<uint16_t, std::vector<QByteArray>> m_initActions;
};

// Visits every entry that the frames of a timeline hold, frame by frame, each frame's by depth, leaving
// out what a frame holds unchanged from the frame before it (visited there already). Every entry is
// visited at least once; a walk that keeps the first visit of each character sees them in the order a
// walk over every frame's whole display list would.
template <typename F>
void ForEachEntryOfFrames(const std::vector<CFrame*>& aFrames, F visit)
{
    std::vector<uint16_t> aDepths;
    CFrame::EntryList aEntries;
    for (size_t k = 0; k < aFrames.size(); ++k)
    {
        aDepths.clear();
        if (k == 0)
        {
            aFrames[k]->AppendDepths(aDepths);
        }
        const std::vector<uint16_t>& aVisited = k == 0 ? aDepths : aFrames[k]->GetChangedDepths();
        CFrame::CDepthWalk walk; // both lists ascend
        for (const uint16_t nDepth : aVisited)
        {
            aEntries.clear();
            aFrames[k]->AppendEntriesAt(nDepth, aEntries, walk);
            for (const CPlaceObject* pEntry : aEntries)
            {
                visit(*pEntry);
            }
        }
    }
}
