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

# TESSARO_SANITIZE: empty, "address" (address + undefined) or "thread".
# Sanitizer trees keep line tables only: enough for symbolised reports, a fraction of the size.
set(TESSARO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(TESSARO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
    add_link_options(-fsanitize=address,undefined)
elseif(TESSARO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
endif()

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

# tessaro_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable, registered test by test with CTest (call it only when
# TESSARO_BUILD_TESTS is on). Suites whose name contains "Concurrency" are also run under
# ThreadSanitizer in CI. Programs that need a virtual X display and OpenGL carry the label
# "display" (in a folder library: test files named *_display_test.cpp).
function(tessaro_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tessaro_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    if(ARG_LABELS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
    endif()
endfunction()

# tessaro_folder_library(<target> [LIBS ...] [TEST_LIBS ...] [ENTRY_SOURCES ...])
# A static library made of every .cpp/.h below the calling folder except tests/ and the
# ENTRY_SOURCES (the exported entry points of a module built on the library, compiled into
# that module only, or the sources of another library of the folder that builds on this one). With TESSARO_BUILD_TESTS:
# - <target>_test_support: the folder's test helpers (tests/helpers/*.cpp, or headers only),
#   with tests/ on the include path; other folders' tests link it to use them;
# - one GoogleTest program per tests/*_test.cpp (named <target>_<file>), linked with the
#   folder's test support and TEST_LIBS.
function(tessaro_folder_library target)
    cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS;ENTRY_SOURCES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    foreach(entry ${ARG_ENTRY_SOURCES})
        get_filename_component(entry ${entry} ABSOLUTE)
        list(REMOVE_ITEM sources ${entry})
    endforeach()
    if(NOT sources)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no sources for ${target}")
    endif()
    add_library(${target} STATIC ${sources})
    tessaro_warnings(${target})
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

    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    foreach(test_source ${tests})
        get_filename_component(test_name ${test_source} NAME_WE)
        set(labels "")
        if(test_name MATCHES "_display_test$")
            set(labels display)
        endif()
        tessaro_add_gtest(${target}_${test_name}
            SOURCES ${test_source}
            LIBS ${target}_test_support ${ARG_TEST_LIBS}
            LABELS ${labels})
        target_compile_definitions(${target}_${test_name} PRIVATE
            TESSARO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
            TESSARO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    endforeach()
endfunction()
