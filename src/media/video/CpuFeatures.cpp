#include "media/video/CpuFeatures.h"

#include <atomic>

namespace video
{
namespace
{
bool Avx2Supported()
{
#if BZ_VIDEO_AVX2
    // The compiler's check also asks the system whether it saves the wide registers.
    static const bool s_bSupported = __builtin_cpu_supports("avx2");
    return s_bSupported;
#else
    return false;
#endif
}

std::atomic<bool> g_bAllowed{true};
} // namespace

bool UseAvx2()
{
    return g_bAllowed.load(std::memory_order_relaxed) && Avx2Supported();
}

bool AllowAvx2(bool bAllow)
{
    g_bAllowed.store(bAllow, std::memory_order_relaxed);
    return Avx2Supported();
}
} // namespace video
