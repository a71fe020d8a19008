#pragma once

#include <cstdint>

// The C runtime's rand recurrence (seed * 214013 + 2531011, bits 16-30 answered), for results that
// are stored in movies or compared with them: the same seed gives the same sequence as the original
// program's runtime. Each piece of work owns its generator (an archive, a break into pieces), so no
// draw depends on what ran before it; the default seed is the runtime's own start value.
class CCrtRand
{
public:
    static constexpr int RAND_MAX_VALUE = 0x7FFF;

    explicit CCrtRand(uint32_t nSeed = 1)
        : m_nState(nSeed)
    {
    }
    void Seed(uint32_t nSeed) { m_nState = nSeed; }
    int Next()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_nState;
};
