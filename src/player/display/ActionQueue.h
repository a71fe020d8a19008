#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SClip;
struct SDisplayObject;

// One pending action list: the bytes to run (borrowed from the clip's buffer, nLength long), the clip
// they run in, the script object that is "this" (the interpreter's), and a tag (0 for button actions).
struct SActionEntry
{
    const uint8_t* pActions = nullptr;
    int32_t nLength = 0;
    SClip* pClip = nullptr;
    void* pInstance = nullptr;
    int32_t nTag = 0;
};

// The queue of pending action lists. It grows by doubling up to 4,096 entries; beyond that an action
// list is dropped. The interpreter pops entries itself; a cancelled entry is all zeros.
class SActionQueue
{
public:
    static constexpr uint32_t kMaxCapacity = 4096;

    SActionQueue();
    bool Push(const uint8_t* pActions, int32_t nLength, SClip* pClip, void* pInstance, int32_t nTag);
    void CancelClip(SClip* pClip);
    // The index the next entry gets; entries keep their index until they are popped.
    uint32_t GetWriteIndex() const { return m_nWrite; }
    // Moves the entries of pClip queued from index nFrom on before the other entries queued since,
    // keeping the order within each group.
    void MoveClipFirst(uint32_t nFrom, SClip* pClip);
    bool IsEmpty() const { return m_nRead == m_nWrite; }
    uint32_t GetCount() const { return m_nWrite - m_nRead; }
    // Takes the oldest entry; false when empty.
    bool Pop(SActionEntry* pOut);
    void Clear() { m_nRead = m_nWrite = 0; }
    uint32_t GetCapacity() const { return m_nCapacity; }

    bool m_bFlag = false; // the interpreter's

private:
    uint32_t m_nCapacity = 32;
    uint32_t m_nMask = 31;
    std::vector<SActionEntry> m_aEntries;
    uint32_t m_nRead = 0;
    uint32_t m_nWrite = 0;
};

// An action constant pool: owned texts by index.
class SStringList
{
public:
    int Add(const std::string& s);
    const std::string* Get(int nIndex) const;
    void Assign(const SStringList& other);
    void Clear() { m_aItems.clear(); }
    int GetCount() const { return int(m_aItems.size()); }

private:
    std::vector<std::string> m_aItems;
};

// A call-frame slot of the interpreter; the display list only constructs, clears and destroys them.
struct SCallFrame
{
    SActionQueue* pQueue = nullptr;
    SClip* pClip = nullptr;
    int32_t nWord0 = 0;
    int32_t nWord1 = 0;
    std::vector<std::pair<std::string, std::string>> aLocals;
    SStringList constants;
    std::string aTexts[3];
};
