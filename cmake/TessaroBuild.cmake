# Shared build settings: compiler cache, warnings, sanitizers and the test helper.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# TESSARO_SANITIZE: empty, "address" (address + undefined) or "thread".
set(TESSARO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(TESSARO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TESSARO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Warnings for our own targets (not for third-party code).
function(tessaro_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-dangling-pointer)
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

# tessaro_add_gtest(<name> SOURCES ... LIBS ...)
# One GoogleTest executable, registered test by test with CTest.
# Suites whose name contains "Concurrency" are also run under ThreadSanitizer in CI.
function(tessaro_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tessaro_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
