#pragma once

// Whether this build runs under the address sanitizer. The program's own memory pools give their
// requests to the general heap there, so that overruns and use after free are still caught.
#if defined(__SANITIZE_ADDRESS__)
#define BZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BZ_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef BZ_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
