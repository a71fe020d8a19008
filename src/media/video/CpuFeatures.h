#pragma once

// The video codecs' pixel kernels are SSE2, which every x86-64 processor has. Where the processor also
// has AVX2, the hottest of them run on twice as many values at once (two blocks side by side, sixteen
// pixels instead of eight). Both forms compute the same integers, so the choice changes speed only.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define BZ_VIDEO_AVX2 1
// Compiles one function for AVX2 processors; it runs only after UseAvx2() said so.
#define BZ_AVX2 __attribute__((target("avx2")))
#else
#define BZ_VIDEO_AVX2 0
#endif

namespace video
{
// Whether the AVX2 kernels run: the processor and its system support them and they are not turned off.
bool UseAvx2();
// Turns the AVX2 kernels off, or back on where they are supported, so that tests can compare both
// forms; returns whether they are supported. Codec objects take the setting when they are created.
bool AllowAvx2(bool bAllow);
} // namespace video
