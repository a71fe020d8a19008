#include "swf/model/CharacterIdRestore.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "swf/model/Character.h"

namespace
{
using IdTable = std::unordered_map<CCharacter*, uint16_t>;

// The ids to give back, per writer. Writers run on any thread, so the table is guarded; the count
// lets a character be forgotten without the lock while no writer remembers anything.
std::mutex s_lock;
std::unordered_map<const void*, IdTable> s_writers;
std::atomic<size_t> s_nWriters{0};
} // namespace

void KeepCharacterId(const void* pWriter, CCharacter* pCharacter)
{
    std::lock_guard guard(s_lock);
    s_writers[pWriter].try_emplace(pCharacter, pCharacter->GetCharacterId());
    s_nWriters.store(s_writers.size(), std::memory_order_release);
}

void RestoreCharacterIds(const void* pWriter)
{
    std::lock_guard guard(s_lock);
    const auto it = s_writers.find(pWriter);
    if (it == s_writers.end())
    {
        return;
    }
    for (const auto& [pCharacter, nId] : it->second)
    {
        pCharacter->SetCharacterId(nId);
    }
    s_writers.erase(it);
    s_nWriters.store(s_writers.size(), std::memory_order_release);
}

void ForgetWrittenCharacter(const CCharacter* pCharacter)
{
    if (!pCharacter || s_nWriters.load(std::memory_order_acquire) == 0)
    {
        return;
    }
    std::lock_guard guard(s_lock);
    for (auto& [pWriter, ids] : s_writers)
    {
        ids.erase(const_cast<CCharacter*>(pCharacter));
    }
}
