#pragma once

#include <cstddef>
#include <cstdint>

// The picture and macroblock memory of one codec object: a few megabytes, filled as soon as they are
// taken. On Linux a block of 256 KB or more is mapped on its own and marked for 2 MB pages: touching
// fresh memory one 4 KB page at a time costs a fault per page, which on virtual machines can take
// longer than coding the picture that fills it. Sanitizer builds take ordinary heap memory, so that
// overruns are still caught. Allocate throws std::bad_alloc when the memory cannot be had.
class CodecMemory
{
public:
    CodecMemory() = default;
    ~CodecMemory();
    CodecMemory(const CodecMemory&) = delete;
    CodecMemory& operator=(const CodecMemory&) = delete;
    CodecMemory(CodecMemory&& other) noexcept;
    CodecMemory& operator=(CodecMemory&& other) noexcept;

    // Replaces the block with n bytes (64-byte aligned) of value nFill; 0 frees it.
    void Allocate(size_t n, uint8_t nFill);
    void Free();
    uint8_t* Data() const { return m_p; }
    size_t Size() const { return m_nSize; }

private:
    uint8_t* m_p = nullptr;
    size_t m_nSize = 0;
    size_t m_nMapped = 0; // bytes mapped, 0 for heap memory
};
