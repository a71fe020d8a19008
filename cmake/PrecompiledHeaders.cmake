# Precompiled headers: most sources include the same standard, Qt and test-framework headers, and parsing
# them again for every source is a large share of a cold sanitizer build. ./test switches them on; the
# release build of ./run keeps them off, so a source that forgets an include still fails there.
option(BZ_PRECOMPILE_HEADERS "Precompile the headers most sources include" OFF)

set(BZ_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <functional> <limits> <map> <memory> <set>
    <string> <unordered_map> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QPainter> <QString> <QStringList>)
set(BZ_PCH_TEST_HEADERS <QTemporaryDir> <gtest/gtest.h>)
set(BZ_PCH_WIDGET_HEADERS <QAction> <QApplication> <QWidget>)

if(BZ_PRECOMPILE_HEADERS)
    # The compiler cache can keep objects built with a precompiled header only when the header carries
    # no time stamp and the cache does not compare the header's own times (scripts/common.sh).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()

# bz_precompile_headers(target [extra headers...])
function(bz_precompile_headers target)
    if(BZ_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE ${BZ_PCH_HEADERS} ${ARGN})
    endif()
endfunction()

# The test programs take the header precompiled once for their shared test library.
function(bz_reuse_precompiled_headers target from)
    if(BZ_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
