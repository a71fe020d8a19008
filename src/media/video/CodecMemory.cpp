#include "media/video/CodecMemory.h"

#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "foundation/AddressSanitizer.h"

namespace
{
constexpr bool kMapLargeBlocks = !kAddressSanitizer;
constexpr size_t kLargeBlock = size_t(256) << 10;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr std::align_val_t kAlignment{64};
} // namespace

CodecMemory::~CodecMemory()
{
    Free();
}

CodecMemory::CodecMemory(CodecMemory&& other) noexcept
    : m_p(std::exchange(other.m_p, nullptr))
    , m_nSize(std::exchange(other.m_nSize, 0))
    , m_nMapped(std::exchange(other.m_nMapped, 0))
{
}

CodecMemory& CodecMemory::operator=(CodecMemory&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_p = std::exchange(other.m_p, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nMapped = std::exchange(other.m_nMapped, 0);
    }
    return *this;
}

void CodecMemory::Free()
{
    if (m_nMapped)
    {
#if defined(__linux__)
        munmap(m_p, m_nMapped);
#endif
    }
    else if (m_p)
    {
        ::operator delete[](m_p, kAlignment);
    }
    m_p = nullptr;
    m_nSize = m_nMapped = 0;
}

void CodecMemory::Allocate(size_t n, uint8_t nFill)
{
    Free();
    if (!n)
    {
        return;
    }
#if defined(__linux__)
    if (kMapLargeBlocks && n >= kLargeBlock)
    {
        // Whole 2 MB pages: the mapping is rounded up, and the kernel puts huge pages only where a
        // 2 MB-aligned range lies inside it, which mmap's 4 KB alignment does not promise; so the
        // block starts at the first 2 MB boundary of a mapping one page larger, and the rest is
        // given back.
        const size_t nRounded = (n + kHugePage - 1) & ~(kHugePage - 1);
        const size_t nMap = nRounded + kHugePage;
        void* pMap = mmap(nullptr, nMap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pMap == MAP_FAILED)
        {
            throw std::bad_alloc();
        }
        auto* pStart = static_cast<uint8_t*>(pMap);
        const uintptr_t nAt = reinterpret_cast<uintptr_t>(pStart);
        auto* pAligned = reinterpret_cast<uint8_t*>((nAt + kHugePage - 1) & ~uintptr_t(kHugePage - 1));
        if (pAligned > pStart)
        {
            munmap(pStart, size_t(pAligned - pStart));
        }
        const size_t nTail = size_t(pStart + nMap - (pAligned + nRounded));
        if (nTail)
        {
            munmap(pAligned + nRounded, nTail);
        }
#ifdef MADV_HUGEPAGE
        madvise(pAligned, nRounded, MADV_HUGEPAGE); // advice only: 4 KB pages when it is refused
#endif
        m_p = pAligned;
        m_nSize = n;
        m_nMapped = nRounded;
        if (nFill)
        {
            std::memset(m_p, nFill, n); // a fresh mapping reads as zeros
        }
        return;
    }
#endif
    m_p = static_cast<uint8_t*>(::operator new[](n, kAlignment));
    m_nSize = n;
    std::memset(m_p, nFill, n);
}
