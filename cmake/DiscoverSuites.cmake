# Run after a test program is built: lists its tests and writes one CTest entry per test suite, so that a
# suite runs in one process instead of one process per test (each start of a sanitizer-built program costs
# about half a second, and there are well over a thousand tests).
#
# Tests that run the independent player (swf-oracle, a browser per run) have "Oracle" in their suite or test
# name. They get entries of their own that hold one lock, so one browser runs at a time, and a long limit,
# as they wait for each other; skipped when the oracle is not set up.
#
# A program whose tests need a real window system (the Flash player stand-in's web view) runs under a launcher
# that starts a virtual X server for it (-DLAUNCHER=<script>); its entries are skipped when the launcher or the
# tests say so.
#
# cmake -DEXE=<program> -DNAME=<program name> -DOUT=<file> -DWORKDIR=<folder> [-DLAUNCHER=<script>]
#       -P DiscoverSuites.cmake
cmake_minimum_required(VERSION 3.25) # if() reads TRUE and FALSE as booleans

execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE errors TIMEOUT 60)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NAME}: listing its tests failed (${rc}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^ ")
        list(APPEND tests_${suite} ${name})
    else()
        string(REGEX REPLACE "\\.$" "" suite "${name}")
        list(APPEND suites ${suite})
        set(tests_${suite} "")
    endif()
endforeach()

# Entries are named <program>:<suite> (or <program>:<suite>.<test>), as two programs may have suites of one name.
set(script "")
macro(bz_entry entry filter is_oracle)
    set(test_name "${NAME}:${entry}")
    if(LAUNCHER)
        string(APPEND script "add_test([=[${test_name}]=] [==[${LAUNCHER}]==] [==[${EXE}]==] [=[--gtest_filter=${filter}]=])\n")
        string(APPEND script "set_tests_properties([=[${test_name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]")
        if(NOT ${is_oracle})
            string(APPEND script " SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=]")
        endif()
    else()
        string(APPEND script "add_test([=[${test_name}]=] [==[${EXE}]==] [=[--gtest_filter=${filter}]=])\n")
        string(APPEND script "set_tests_properties([=[${test_name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
            " ENVIRONMENT QT_QPA_PLATFORM=offscreen")
    endif()
    if(${is_oracle})
        string(APPEND script " RESOURCE_LOCK swf-oracle TIMEOUT 3600 SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=]")
    else()
        # No other entry takes more than a few minutes even on two loaded cores: one that waits on a
        # window that never closes ends here instead of holding the run for the default 25 minutes.
        string(APPEND script " TIMEOUT 600")
    endif()
    string(APPEND script ")\n")
endmacro()
foreach(suite IN LISTS suites)
    if(suite MATCHES "Oracle")
        bz_entry("${suite}" "${suite}.*" TRUE)
        continue()
    endif()
    set(excluded "")
    foreach(test IN LISTS tests_${suite})
        if(test MATCHES "Oracle")
            bz_entry("${suite}.${test}" "${suite}.${test}" TRUE)
            string(APPEND excluded ":${suite}.${test}")
        endif()
    endforeach()
    if(excluded STREQUAL "")
        bz_entry("${suite}" "${suite}.*" FALSE)
    else()
        string(SUBSTRING "${excluded}" 1 -1 excluded)
        bz_entry("${suite}" "${suite}.*-${excluded}" FALSE)
    endif()
endforeach()
file(WRITE ${OUT} "${script}")
