# Source discovery: every subsystem folder under src/ contributes by convention, so a new file or
# subsystem needs no edit here.
#   src/<sub>/**.cpp           model code        -> bzcore
#   src/<sub>/**/ui/**.cpp     windows, dialogs  -> bzui   (also everything under src/ui/)
#   src/<sub>/**/tests/*.cpp   tests             -> one test program per tests/ folder
#   src/<sub>/strings.txt      string table      -> compiled into bzcore
#   tools/<name>/*.cpp         developer tools   -> one program per folder
#   bench/*.cpp                benchmarks        -> one program per file
#   fuzz/*.cpp                 libFuzzer targets -> one program per file (BZ_FUZZ); otherwise a
#                              seed player per target with seeds (fuzz/replay/)

function(bz_collect_sources out kind)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
    set(result "")
    foreach(f IN LISTS all)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
        if(rel STREQUAL "main.cpp" OR rel MATCHES "(^|/)tests/")
            continue()
        endif()
        if(rel MATCHES "(^|/)ui/")
            set(is_ui TRUE)
        else()
            set(is_ui FALSE)
        endif()
        if((kind STREQUAL "UI" AND is_ui) OR (kind STREQUAL "MODEL" AND NOT is_ui))
            list(APPEND result ${f})
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(bz_collect_string_tables out)
    file(GLOB_RECURSE tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*strings.txt)
    list(SORT tables)
    set(${out} ${tables} PARENT_SCOPE)
endfunction()

# The string tables become one generated source holding every table's text, and one header of named
# ids per table (src/<sub>/strings.txt -> generated/include/<sub>/StringIds.h, included as
# "<sub>/StringIds.h").
function(bz_embed_string_tables target tables)
    set(gen ${CMAKE_BINARY_DIR}/generated/StringTableData.cpp)
    set(include_dir ${CMAKE_BINARY_DIR}/generated/include)
    set(headers ${include_dir}/StringIdList.h)
    foreach(table IN LISTS tables)
        get_filename_component(dir ${table} DIRECTORY)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${dir})
        list(APPEND headers ${include_dir}/${rel}/StringIds.h)
    endforeach()
    add_custom_command(OUTPUT ${gen} ${headers}
        COMMAND ${CMAKE_COMMAND} -DOUT=${gen} -DINCLUDE_DIR=${include_dir} -DSRC=${CMAKE_SOURCE_DIR}/src "-DTABLES=${tables}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedStrings.cmake
        DEPENDS ${tables} ${CMAKE_SOURCE_DIR}/cmake/EmbedStrings.cmake
        COMMENT "Embedding the string tables"
        VERBATIM) # keeps the ';' of the table list inside one argument instead of ending the shell command
    # The headers are sources too, so that everything compiled against bzcore waits for them.
    target_sources(${target} PRIVATE ${gen} ${headers})
    target_include_directories(${target} PUBLIC ${include_dir})
endfunction()

function(bz_test_env target)
    target_compile_definitions(${target} PRIVATE
        BZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        BZ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        BZ_BINARY_DIR="${CMAKE_BINARY_DIR}"
        BZ_ORACLE_DIR="${CMAKE_SOURCE_DIR}/../shared/tools/swf-oracle")
endfunction()

function(bz_add_subsystem_tests)
    # Any depth: src/script/parser/tests/*.cpp makes test_script_parser.
    file(GLOB_RECURSE all_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
    list(FILTER all_files INCLUDE REGEX "/tests/[^/]+\\.cpp$")
    set(test_files ${all_files})
    set(dirs "")
    foreach(f IN LISTS test_files)
        get_filename_component(d ${f} DIRECTORY)
        list(APPEND dirs ${d})
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    # The shared test support builds once, not once per test program. Each program takes one of the two
    # mains: the model tests' or the window tests' (which makes a QApplication).
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    set(test_main ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    list(REMOVE_ITEM support ${test_main})
    add_library(bztest_support STATIC ${support})
    target_include_directories(bztest_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(bztest_support PUBLIC bzcore GTest::gtest GTest::gmock)
    bz_test_env(bztest_support)
    bz_test_code_options(bztest_support)
    bz_precompile_headers(bztest_support ${BZ_PCH_TEST_HEADERS})
    add_library(bztest_main STATIC ${test_main})
    target_link_libraries(bztest_main PUBLIC bztest_support)
    bz_test_code_options(bztest_main)
    if(BZ_BUILD_UI)
        # Window tests drive controls with QTest's simulated keys and mouse.
        find_package(Qt6 REQUIRED COMPONENTS Test)
        add_library(bztest_main_widgets STATIC ${test_main})
        target_link_libraries(bztest_main_widgets PUBLIC bztest_support bzui)
        target_compile_definitions(bztest_main_widgets PRIVATE BZ_TEST_WIDGETS=1)
        bz_test_env(bztest_main_widgets)
        bz_test_code_options(bztest_main_widgets)
        bz_precompile_headers(bztest_main_widgets ${BZ_PCH_TEST_HEADERS} ${BZ_PCH_WIDGET_HEADERS})
    endif()
    foreach(d IN LISTS dirs)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${d})
        string(REGEX REPLACE "/tests$" "" sub ${rel})
        string(REPLACE "/" "_" name ${sub})
        set(exe test_${name})
        file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
        if(rel MATCHES "(^|/)ui/" AND NOT BZ_BUILD_UI)
            continue()
        endif()
        add_executable(${exe} ${srcs})
        if(rel MATCHES "(^|/)ui/")
            target_link_libraries(${exe} PRIVATE bztest_main_widgets Qt6::Test)
            target_compile_definitions(${exe} PRIVATE BZ_TEST_WIDGETS=1)
            set_target_properties(${exe} PROPERTIES AUTOMOC ON)
            bz_reuse_precompiled_headers(${exe} bztest_main_widgets)
        else()
            target_link_libraries(${exe} PRIVATE bztest_main)
            bz_reuse_precompiled_headers(${exe} bztest_support)
        endif()
        bz_test_env(${exe})
        bz_test_code_options(${exe})
        # The player's tests compare the raster benchmark scene with cairo's picture of it, as RasterBench
        # does, where cairo is installed.
        if(exe STREQUAL "test_player")
            find_package(PkgConfig QUIET)
            if(PkgConfig_FOUND)
                pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
            endif()
            if(CAIRO_FOUND)
                target_link_libraries(${exe} PRIVATE PkgConfig::CAIRO)
                target_compile_definitions(${exe} PRIVATE BZ_HAVE_CAIRO=1)
            endif()
        endif()
        # The application's window tests bind a stand-in FTP plug-in.
        if(exe STREQUAL "test_app_ui")
            add_library(bztest_ftp_plugin MODULE ${CMAKE_SOURCE_DIR}/tests/support/ftp/FakeFtpPlugin.cpp)
            bz_test_code_options(bztest_ftp_plugin)
            add_dependencies(${exe} bztest_ftp_plugin)
            target_compile_definitions(${exe} PRIVATE BZ_FAKE_FTP_PLUGIN="$<TARGET_FILE:bztest_ftp_plugin>")
        endif()
        # One CTest entry per test suite, written after each build of the program (cmake/DiscoverSuites.cmake).
        set(suites ${CMAKE_BINARY_DIR}/${exe}_suites.cmake)
        # The Flash player stand-in's tests show its web view through a real (virtual) window system.
        set(launcher "")
        if(exe STREQUAL "test_player_host_ui")
            set(launcher -DLAUNCHER=${CMAKE_SOURCE_DIR}/scripts/xvfb-test.sh)
        endif()
        add_custom_command(TARGET ${exe} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DNAME=${exe} -DOUT=${suites}
                -DWORKDIR=${CMAKE_BINARY_DIR} ${launcher} -P ${CMAKE_SOURCE_DIR}/cmake/DiscoverSuites.cmake
            VERBATIM)
        set(include_file ${CMAKE_BINARY_DIR}/${exe}_include.cmake)
        file(WRITE ${include_file}
            "if(EXISTS \"${suites}\")\n"
            "    include(\"${suites}\")\n"
            "else()\n"
            "    add_test(${exe}_NOT_BUILT ${exe}_NOT_BUILT)\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    endforeach()
endfunction()

function(bz_add_tools)
    file(GLOB tool_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*)
    foreach(d IN LISTS tool_dirs)
        if(NOT IS_DIRECTORY ${d})
            continue()
        endif()
        get_filename_component(name ${d} NAME)
        file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
        if(NOT srcs)
            continue()
        endif()
        # A gallery shows windows and controls (scripts/screenshot-controls.sh), and swfpreview plays movies in
        # the Flash player stand-in's web view, so they need the interface library; every other tool runs
        # without a display on bzcore alone.
        if(name MATCHES "gallery$" OR name STREQUAL "swfpreview")
            if(NOT BZ_BUILD_UI)
                continue()
            endif()
            add_executable(${name} ${srcs})
            target_link_libraries(${name} PRIVATE bzui)
        else()
            add_executable(${name} ${srcs})
            target_link_libraries(${name} PRIVATE bzcore)
        endif()
        bz_test_env(${name})
    endforeach()
endfunction()

function(bz_add_benchmarks)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
    endif()
    foreach(f IN LISTS benches)
        get_filename_component(name ${f} NAME_WE)
        add_executable(${name} ${f})
        target_link_libraries(${name} PRIVATE bzcore benchmark::benchmark)
        if(CAIRO_FOUND)
            target_link_libraries(${name} PRIVATE PkgConfig::CAIRO)
            target_compile_definitions(${name} PRIVATE BZ_HAVE_CAIRO=1)
        endif()
        bz_test_env(${name})
    endforeach()
endfunction()

# Without the fuzzing engine each target with a seed folder is built again with a plain driver that plays
# every seed once, so the inputs that found faults before keep running with the other tests.
function(bz_add_fuzz_replays)
    set(seeds ActionFuzz=action ActionRecordFuzz=actionrecords ArchiveFuzz=archive DocumentLoadFuzz=document
        ImageImportFuzz=images MediaFuzz=media PlayerStreamFuzz=player ScriptParserFuzz=script SwfImportFuzz=swf
        VideoFuzz=video)
    foreach(pair IN LISTS seeds)
        string(REPLACE "=" ";" parts ${pair})
        list(GET parts 0 name)
        list(GET parts 1 folder)
        add_executable(${name}Replay ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp
            ${CMAKE_SOURCE_DIR}/fuzz/replay/FuzzReplayMain.cpp)
        target_link_libraries(${name}Replay PRIVATE bzcore)
        add_test(NAME FuzzSeeds.${name} COMMAND ${name}Replay ${CMAKE_SOURCE_DIR}/tests/data/fuzz/${folder})
    endforeach()
endfunction()

function(bz_add_fuzzers)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
    foreach(f IN LISTS fuzzers)
        get_filename_component(name ${f} NAME_WE)
        add_executable(${name} ${f})
        target_link_libraries(${name} PRIVATE bzcore)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endforeach()
endfunction()
