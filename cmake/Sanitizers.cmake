# One switch for the sanitizer builds: -DBZ_SANITIZE=address,undefined
if(BZ_SANITIZE)
    add_compile_options(-fsanitize=${BZ_SANITIZE} -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=${BZ_SANITIZE})
    if(BZ_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()
if(BZ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need clang: CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Test code does little work of its own: in the sanitizer build it is compiled without optimisation, which
# takes about a third less compile time, while the code under test keeps -O1. Every target that shares a
# precompiled header must take the same level.
function(bz_test_code_options target)
    if(BZ_SANITIZE)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()
