# Shared build settings: compiler cache, warnings, sanitizers and the test helper.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# A test tree links a few hundred programs against the same static libraries. Unused sections
# are dropped at link time and debug information is compressed, so a whole tree stays a few GB.
add_compile_options(-ffunction-sections -fdata-sections -gz)
add_link_options(-Wl,--gc-sections -gz)

# Links are never cached, and a tree has a few hundred of them: lld (setup.sh installs it) links
# a test program in about a third of the time GNU ld takes. Without it the default linker is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TESSARO_HAVE_LLD)
if(TESSARO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# TESSARO_SANITIZE: empty, "address" (address + undefined) or "thread".
# Sanitizer trees keep line tables only: enough for symbolised reports, a fraction of the size.
# They are optimised for debugging, -Og (given after the build type's -O2, so it wins): the
# instrumentation checks every access at any level, the reports' stack frames stay close to the
# source, and the instrumented code compiles in well under two thirds of the time -O2 takes.
set(TESSARO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(TESSARO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Og -g1)
    add_link_options(-fsanitize=address,undefined)
    # The instrumentation gives every program millions of relocations (global redzones, check
    # sites); a position-dependent program has them resolved at link time, so each of the
    # thousands of test processes starts faster.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
elseif(TESSARO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Og -g1)
    add_link_options(-fsanitize=thread)
elseif(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The plain tree keeps line tables and function names too (given after the build type's -g,
    # so it wins): backtraces and profiles still name file and line, while the compiles, the few
    # hundred links and the tree's size shed the full type and variable information.
    add_compile_options(-g1)
endif()

# Unity builds: a library whose sources all parse the same large toolkit headers compiles them in
# batches, each batch one translation unit, so the headers are parsed once per batch rather than
# once per source. Off, every source compiles alone (a check that each includes what it uses).
option(TESSARO_UNITY_BUILD "Compile the folder libraries in batches" ON)
set(TESSARO_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per unity batch")
# A test source parses GoogleTest and the toolkit's headers for about a third of its compile time,
# and the test sources are most of a tree's: with TESSARO_TEST_UNITY_BUILD a program's sources
# compile in batches of this many, in about half the CPU time. A new test file moves every later
# file of its program into another batch, so it must compile beside any of them: a test source
# that cannot (a file-local name another one of its program defines too) has the source property
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(TESSARO_TEST_UNITY_BUILD "Compile the test programs in batches" ON)
set(TESSARO_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources per unity batch")
# Parsing GoogleTest and the toolkit's GUI headers is about half of a test source's compile time:
# the test programs that compile against the toolkit share a precompiled header of them
# (tessaro_share_test_precompiled_headers, called once every folder is added).
option(TESSARO_TEST_PRECOMPILED_HEADERS "Share one precompiled header among the test programs" ON)

# tessaro_unity_build(<target> [<source>...]): <target> as a unity build when TESSARO_UNITY_BUILD
# is on; the listed sources (relative to the calling folder) are compiled alone.
function(tessaro_unity_build target)
    if(NOT TESSARO_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESSARO_UNITY_BATCH_SIZE})
    foreach(source ${ARGN})
        get_filename_component(source ${source} ABSOLUTE)
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "${target}: no source ${source} to keep out of the unity build")
        endif()
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# Warnings for our own targets (not for third-party code).
function(tessaro_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Shared libraries export only their entry points; the version script names them.
function(tessaro_module_exports target version_script)
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${version_script}
        -Wl,--exclude-libs,ALL
        -Wl,--no-undefined
        -Wl,-Bsymbolic)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${version_script})
endfunction()

# Test discovery lists a program's tests once after it is linked; a folder's program holds a few
# hundred tests and starts slowly under the sanitizers.
set(TESSARO_TEST_DISCOVERY_TIMEOUT 300)

# tessaro_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable, registered test by test with CTest (call it only when
# TESSARO_BUILD_TESTS is on): every test case runs in a process of its own. Suites whose name
# contains "Concurrency" are also run under ThreadSanitizer in CI. Programs that need a virtual X
# display and OpenGL carry the label "display".
function(tessaro_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tessaro_test_compile_settings(${name})
    if(TESSARO_TEST_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESSARO_TEST_UNITY_BATCH_SIZE})
        # A batch includes its sources, so GCC takes a fixture in a source's unnamed namespace, which
        # the test classes derive from, for one declared in a header.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY TESSARO_TEST_PROGRAM_NAMES ${name})
    set(properties TIMEOUT 300)
    # A folder may give a program's tests an environment of their own (set before the folder's
    # library: the global property TESSARO_TEST_ENVIRONMENT_<program>). It goes before the labels:
    # the test discovery passes a list of labels on as separate words, which would swallow it.
    get_property(environment GLOBAL PROPERTY TESSARO_TEST_ENVIRONMENT_${name})
    if(environment)
        list(APPEND properties ENVIRONMENT "${environment}")
    endif()
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${TESSARO_TEST_DISCOVERY_TIMEOUT} NO_PRETTY_VALUES
                         PROPERTIES ${properties})
    if(TESSARO_SANITIZE STREQUAL "thread")
        tessaro_has_concurrency_suites(concurrent ${ARG_SOURCES})
        if(concurrent)
            add_dependencies(tessaro_concurrency_tests ${name})
        endif()
    endif()
endfunction()

# tessaro_test_compile_settings(<target>): how a test program compiles and what every one links.
function(tessaro_test_compile_settings name)
    tessaro_warnings(${name})
    # The tests' own code is optimised for debugging, as in the sanitizer trees: what they test
    # (the libraries) keeps the build type's optimisation, and the test sources compile in about
    # three quarters of the time.
    if(NOT TESSARO_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${name} PRIVATE -Og)
    endif()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
endfunction()

# tessaro_compile_closure(<out-var> <target>): the targets whose usage requirements (definitions,
# include folders) <target> compiles with: what it links, and through them what they link
# PUBLIC or INTERFACE, to any depth.
function(tessaro_compile_closure out target)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(closure "")
    while(pending)
        list(POP_FRONT pending item)
        # Link-only items, generator expressions and the markers CMake puts around items added
        # from other folders bring no definitions, or none this needs.
        if(item MATCHES "^(\\$<|::@)" OR NOT TARGET ${item})
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST closure)
            continue()
        endif()
        list(APPEND closure ${item})
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND pending ${interface})
        endif()
    endwhile()
    set(${out} ${closure} PARENT_SCOPE)
endfunction()

# tessaro_share_test_precompiled_headers(): every test program that compiles against the GUI
# toolkit library (tessaro_juce) reuses a precompiled header of GoogleTest and the toolkit's GUI
# headers. GCC takes a header precompiled by another target only when the options and every
# definition it was made with match, so the header comes from a small program of its own per set
# of definitions that changes system or toolkit headers: the toolkit's, and Poco's, which sets the
# system's feature macros. A program's own definitions (data folders, library paths) are not among
# them. (The libraries keep compiling without it: at -O2 it changes GCC's inlining enough to bring
# false array-bounds warnings from the standard string headers.)
function(tessaro_share_test_precompiled_headers)
    if(NOT TESSARO_TEST_PRECOMPILED_HEADERS OR NOT TESSARO_BUILD_TESTS)
        return()
    endif()
    get_property(programs GLOBAL PROPERTY TESSARO_TEST_PROGRAM_NAMES)
    foreach(program ${programs})
        tessaro_compile_closure(closure ${program})
        # The hosting test programs compile against the other toolkit library; they are few.
        if(NOT tessaro_juce IN_LIST closure OR tessaro_juce_hosting IN_LIST closure)
            continue()
        endif()
        set(donor tessaro_test_precompiled_gui)
        set(donor_libs tessaro_juce)
        if(Poco::Foundation IN_LIST closure)
            string(APPEND donor _poco)
            list(APPEND donor_libs Poco::Foundation)
        endif()
        if(NOT TARGET ${donor})
            add_executable(${donor} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaderProgram.cpp)
            tessaro_test_compile_settings(${donor})
            target_link_libraries(${donor} PRIVATE ${donor_libs})
            target_precompile_headers(${donor} PRIVATE <gtest/gtest.h> <juce_gui_basics/juce_gui_basics.h>)
        endif()
        target_precompile_headers(${program} REUSE_FROM ${donor})
    endforeach()
endfunction()

# tessaro_has_concurrency_suites(<out-var> <source>...): whether a source defines a test of a
# suite whose name contains "Concurrency".
function(tessaro_has_concurrency_suites out)
    set(found FALSE)
    foreach(source ${ARGN})
        get_filename_component(source ${source} ABSOLUTE)
        file(STRINGS ${source} lines REGEX "TEST(_F|_P)?\\([A-Za-z0-9_]*Concurrency")
        if(lines)
            set(found TRUE)
            break()
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The ThreadSanitizer tree builds only what its suites need: the target below, which depends on
# the test programs holding "Concurrency" suites (and, through them, on what those load).
if(TESSARO_SANITIZE STREQUAL "thread")
    add_custom_target(tessaro_concurrency_tests)
endif()

# tessaro_folder_tests(<prefix> [LIBS ...] [DATA_DIR <dir>] [DISPLAY_TESTS <name>...]
#                      [TEST_GROUPS <group> <regex> ...] [SANITIZED_DISPLAY_TESTS])
# The test programs of the calling folder, made from every tests/*_test.cpp (a new file is
# picked up by the next configure run):
# - <prefix>_tests: all the folder's tests, linked with LIBS;
# - <prefix>_display_tests: tests named *_display_test.cpp or listed in DISPLAY_TESTS (label
#   "display"; they open a virtual X display of their own). The AddressSanitizer tree builds it
#   only with SANITIZED_DISPLAY_TESTS: the display helpers skip their tests under that sanitizer
#   (the X client library keeps allocations the leak checker reports), so a folder says so when
#   some of its display tests run there all the same;
# - <prefix>_<group>_tests for each TEST_GROUPS pair whose regex matches the file's name: tests
#   that change the whole program (calls standing in front of the C library, exported symbols)
#   or need definitions of their own.
# Every program carries the label <prefix>; per-area runs filter by test name (ctest -R,
# --gtest_filter). Under ThreadSanitizer only files with "Concurrency" suites are compiled.
# tessaro_test_programs() finds the program holding a given test file.
function(tessaro_folder_tests prefix)
    cmake_parse_arguments(ARG "SANITIZED_DISPLAY_TESTS" "DATA_DIR" "LIBS;DISPLAY_TESTS;TEST_GROUPS" ${ARGN})
    if(NOT ARG_DATA_DIR)
        set(ARG_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    set(programs "")
    foreach(test_source ${tests})
        get_filename_component(test_name ${test_source} NAME_WE)
        if(TESSARO_SANITIZE STREQUAL "thread")
            tessaro_has_concurrency_suites(concurrent ${test_source})
            if(NOT concurrent)
                continue()
            endif()
        endif()
        set(program ${prefix}_tests)
        if(test_name MATCHES "_display_test$" OR test_name IN_LIST ARG_DISPLAY_TESTS)
            set(program ${prefix}_display_tests)
        endif()
        set(groups ${ARG_TEST_GROUPS})
        while(groups)
            list(POP_FRONT groups group regex)
            if(test_name MATCHES "${regex}")
                set(program ${prefix}_${group}_tests)
                break()
            endif()
        endwhile()
        if(program STREQUAL "${prefix}_display_tests" AND TESSARO_SANITIZE STREQUAL "address"
           AND NOT ARG_SANITIZED_DISPLAY_TESTS)
            continue()
        endif()
        list(APPEND sources_${program} ${test_source})
        list(APPEND programs ${program})
        set_property(GLOBAL APPEND PROPERTY TESSARO_TESTS_${prefix} ${test_name})
        set_property(GLOBAL PROPERTY TESSARO_TEST_PROGRAM_${prefix}_${test_name} ${program})
    endforeach()
    list(REMOVE_DUPLICATES programs)
    foreach(program ${programs})
        set(labels ${prefix})
        if(program STREQUAL "${prefix}_display_tests")
            list(APPEND labels display)
        endif()
        tessaro_add_gtest(${program} SOURCES ${sources_${program}} LIBS ${ARG_LIBS} LABELS ${labels})
        target_compile_definitions(${program} PRIVATE
            TESSARO_TEST_DATA_DIR="${ARG_DATA_DIR}"
            TESSARO_BINARY_DIR="${PROJECT_BINARY_DIR}")
        tessaro_whole_run(${program} ${labels})
    endforeach()
endfunction()

# tessaro_whole_run(<program> <label>...): the program run once whole, all its cases in one
# process (the CTest test <program>_whole, label "whole"), so that state a case leaves behind
# for a later one shows; the per-case runs hide it. Not under ThreadSanitizer, whose stage runs
# the concurrency suites only.
function(tessaro_whole_run program)
    if(TESSARO_SANITIZE STREQUAL "thread")
        return()
    endif()
    add_test(NAME ${program}_whole COMMAND ${program})
    set(labels ${ARGN} whole)
    # A whole program under the address sanitizer takes several times its plain run.
    set_tests_properties(${program}_whole PROPERTIES TIMEOUT 900 LABELS "${labels}")
    get_property(environment GLOBAL PROPERTY TESSARO_TEST_ENVIRONMENT_${program})
    if(environment)
        set_tests_properties(${program}_whole PROPERTIES ENVIRONMENT "${environment}")
    endif()
endfunction()

# tessaro_test_programs(<out-var> <prefix> <regex>)
# The test programs of folder <prefix> that hold a test file whose name (without .cpp) matches
# <regex>; empty when none is built in this tree.
function(tessaro_test_programs out prefix regex)
    get_property(names GLOBAL PROPERTY TESSARO_TESTS_${prefix})
    set(result "")
    foreach(test_name ${names})
        if(test_name MATCHES "${regex}")
            get_property(program GLOBAL PROPERTY TESSARO_TEST_PROGRAM_${prefix}_${test_name})
            list(APPEND result ${program})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# tessaro_test_settings(<prefix> <regex> [DEPENDS ...] [LINK ...] [DEFINITIONS ...] [INCLUDES ...])
# Settings that test files of folder <prefix> need (file names without .cpp matching <regex>),
# given to the program(s) holding them: targets built first, libraries, definitions, include
# folders.
function(tessaro_test_settings prefix regex)
    cmake_parse_arguments(ARG "" "" "DEPENDS;LINK;DEFINITIONS;INCLUDES" ${ARGN})
    tessaro_test_programs(programs ${prefix} "${regex}")
    foreach(program ${programs})
        if(ARG_DEPENDS)
            add_dependencies(${program} ${ARG_DEPENDS})
        endif()
        if(ARG_LINK)
            target_link_libraries(${program} PRIVATE ${ARG_LINK})
        endif()
        if(ARG_DEFINITIONS)
            target_compile_definitions(${program} PRIVATE ${ARG_DEFINITIONS})
        endif()
        if(ARG_INCLUDES)
            target_include_directories(${program} PRIVATE ${ARG_INCLUDES})
        endif()
    endforeach()
endfunction()

# tessaro_folder_library(<target> [LIBS ...] [TEST_LIBS ...] [ENTRY_SOURCES ...]
#                        [DISPLAY_TESTS ...] [TEST_GROUPS ...] [UNITY_SKIP ...]
#                        [SANITIZED_DISPLAY_TESTS])
# A static library made of every .cpp/.h below the calling folder except tests/ and the
# EXCLUDE_DIRS names sub-folders that hold a library of their own. It compiles as a unity build
# (TESSARO_UNITY_BUILD); UNITY_SKIP names the sources compiled alone, because they define a
# file-local name (in an unnamed namespace or static) that another source of the library defines
# too, or a macro that would leak into the sources after them.
# ENTRY_SOURCES (the exported entry points of a module built on the library, compiled into
# that module only, or the sources of another library of the folder that builds on this one). With TESSARO_BUILD_TESTS:
# - <target>_test_support: the folder's test helpers (tests/helpers/*.cpp, or headers only),
#   with tests/ on the include path; other folders' tests link it to use them;
# - the folder's test programs (tessaro_folder_tests), linked with the folder's test support
#   and TEST_LIBS.
function(tessaro_folder_library target)
    cmake_parse_arguments(ARG "SANITIZED_DISPLAY_TESTS" "" "LIBS;TEST_LIBS;ENTRY_SOURCES;DISPLAY_TESTS;TEST_GROUPS;EXCLUDE_DIRS;UNITY_SKIP" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    foreach(dir ${ARG_EXCLUDE_DIRS})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    endforeach()
    foreach(entry ${ARG_ENTRY_SOURCES})
        get_filename_component(entry ${entry} ABSOLUTE)
        list(REMOVE_ITEM sources ${entry})
    endforeach()
    if(NOT sources)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no sources for ${target}")
    endif()
    add_library(${target} STATIC ${sources})
    tessaro_warnings(${target})
    tessaro_unity_build(${target} ${ARG_UNITY_SKIP})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})

    if(NOT TESSARO_BUILD_TESTS)
        return()
    endif()
    file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/helpers/*.cpp)
    if(helpers)
        add_library(${target}_test_support STATIC ${helpers})
        tessaro_warnings(${target}_test_support)
        target_include_directories(${target}_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        target_link_libraries(${target}_test_support PUBLIC ${target} GTest::gtest Threads::Threads)
    else()
        add_library(${target}_test_support INTERFACE)
        target_include_directories(${target}_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        target_link_libraries(${target}_test_support INTERFACE ${target})
    endif()
    set(sanitized_display)
    if(ARG_SANITIZED_DISPLAY_TESTS)
        set(sanitized_display SANITIZED_DISPLAY_TESTS)
    endif()
    tessaro_folder_tests(${target}
        LIBS ${target}_test_support ${ARG_TEST_LIBS}
        DISPLAY_TESTS ${ARG_DISPLAY_TESTS}
        TEST_GROUPS ${ARG_TEST_GROUPS}
        ${sanitized_display})
endfunction()
