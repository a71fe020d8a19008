#pragma once

#include <cstdint>
#include <vector>

// One growable output segment of the SWF writer. The block is allocated with malloc and grown with
// realloc; every byte from the write position up to the capacity is kept zero, because the bit writer
// ORs bits into the byte at the write position.
//
// Besides the bytes a buffer remembers, per definition kind, the offsets of the definition tags
// written into it (the writer searches them for identical definitions), a cut mark with a stack of
// cut-off tails (used to write definitions in front of a sprite definition that is still open), and a
// stack of whole contents put aside.
class CSwfBuffer
{
public:
    static constexpr int kKindCount = 11;
    static constexpr uint32_t kSlack = 16;       // bytes kept free at the end of the block
    static constexpr uint32_t kGrowStep = 16384; // growth is in whole steps of this size
    static constexpr uint32_t kDefaultCapacity = 32768;
    static constexpr uint32_t kSmallCapacity = 8192;
    static constexpr uint32_t kMaxPreferredCapacity = 0x80000;

    CSwfBuffer() = default;
    virtual ~CSwfBuffer();
    CSwfBuffer(const CSwfBuffer&) = delete;
    CSwfBuffer& operator=(const CSwfBuffer&) = delete;

    // Allocates a fresh block at the preferred capacity or the default one.
    virtual void Reallocate(bool bUsePreferred);

    // Frees the block and the lists and allocates a fresh zero-filled block. An explicit capacity
    // (non-zero) wins; otherwise 8,192 bytes when small, the process-wide preferred capacity when asked
    // for, else 32,768. Never fails: on allocation failure the request is halved down to 0 (no block).
    void Reset(bool bUsePreferred, bool bSmall = false, uint32_t nExplicitCapacity = 0);

    // The block; a buffer without one first gets one (at the preferred capacity unless a first
    // capacity was set).
    uint8_t* GetData();
    // The capacity the buffer's first block gets when it is allocated on first use; 0 for the
    // process-wide preferred capacity. Writers allocate segments lazily: a movie with 500 frames has
    // 500 per-frame buffers, most of which stay empty.
    void SetFirstCapacity(uint32_t n) { m_nFirstCapacity = n; }
    const uint8_t* GetDataOrNull() const { return m_pData; }
    uint32_t GetLength() const { return m_nLength; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    bool HasBlock() const { return m_pData != nullptr; }

    // Makes room for n bytes (n < 0: the current length) plus the slack. Throws CMemoryException when
    // the block cannot grow.
    void EnsureCapacity(int64_t n);
    // Fast check used by the byte writers: room for nMore bytes behind the write position.
    void Reserve(uint32_t nMore)
    {
        if (m_pData == nullptr || uint64_t(m_nLength) + nMore + 2 * kSlack >= m_nCapacity)
        {
            EnsureCapacity(int64_t(m_nLength) + nMore);
        }
    }

    void Free();
    int32_t* SetCutMark(int32_t nOffset)
    {
        m_nCutMark = nOffset;
        return &m_nCutMark;
    }
    int32_t GetCutMark() const { return m_nCutMark; }
    void CutAfterMark();
    // Answers true when the outermost cut was restored (the stack is empty afterwards).
    bool RestoreCut();
    // Moves the source's bytes and kind lists behind this buffer's; the source is freed.
    void Append(CSwfBuffer& source);
    void PushContent();
    void PopContent();
    void ZeroFrom(uint32_t nOffset);
    // Discards the bytes from the offset on. Only the written bytes (and a partial bit byte) are
    // zeroed: the rest of the block is zero already.
    void DiscardFrom(uint32_t nOffset);

    // Sets the write position; the bytes from there on are the caller's to keep zero.
    void SetLength(uint32_t nLength) { m_nLength = nLength; }

    std::vector<uint32_t>& KindList(int nKind) { return m_aKindLists[nKind]; }
    const std::vector<uint32_t>& KindList(int nKind) const { return m_aKindLists[nKind]; }
    // Beside each entry of a kind list: a digest of the bytes its definition is compared by, so that
    // the search for an identical earlier definition compares bytes only when the digests agree.
    std::vector<uint64_t>& KindDigests(int nKind) { return m_aKindDigests[nKind]; }
    const std::vector<uint64_t>& KindDigests(int nKind) const { return m_aKindDigests[nKind]; }

    // The process-wide capacity new buffers start with; it learns from the movies built.
    static uint32_t GetPreferredCapacity();
    static void SetPreferredCapacity(uint32_t n);

    // Raw fields, used by the writer's inline byte writers.
    uint8_t* m_pData = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nLength = 0;

private:
    void FreeBlock();
    void ClearLists();
    void AllocateFirstBlock();
    static uint8_t* AllocateZeroed(uint32_t nCapacity);

    std::vector<uint32_t> m_aKindLists[kKindCount];
    std::vector<uint64_t> m_aKindDigests[kKindCount]; // one per kind list entry
    int32_t m_nCutMark = -1;
    uint32_t m_nFirstCapacity = 0;
    // Cut-off tails, newest last (a null block for an empty cut).
    struct SCut
    {
        uint32_t nSize = 0;
        uint8_t* pBlock = nullptr;
    };
    std::vector<SCut> m_aCuts;
    // Contents put aside by PushContent, newest last.
    struct SSaved
    {
        uint8_t* pData = nullptr;
        uint32_t nLength = 0;
        uint32_t nCapacity = 0;
    };
    std::vector<SSaved> m_aSaved;
};
