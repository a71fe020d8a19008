#pragma once

// Included by exactly one file of each program that hosts the Flash player stand-in (the program, swfpreview,
// the stand-in's tests). In the sanitizer build the web engine's own library, which is not built with the
// sanitizer, frees some of its objects with a size that differs from the one the program's operator new
// recorded: AddressSanitizer would stop every program that shows the web view. Only that one check is left
// out, and only in these programs; every other check stays. Options given in ASAN_OPTIONS still win.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BZ_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BZ_ADDRESS_SANITIZER 1
#endif

#ifdef BZ_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
