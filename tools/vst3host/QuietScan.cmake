# The quiet start: loads the bundle in the host's scan and fails when anything but the host's
# own description lines (name, tab, "VST3", tab, ...) reaches stdout or stderr, so a module that
# prints a line of its own while it loads fails the test.
# Usage: cmake -DHOST=<tessaro-vst3host> -DBUNDLE=<strikefront.vst3> -P QuietScan.cmake
execute_process(COMMAND ${HOST} scan ${BUNDLE}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the scan failed (${rc}):\n${out}${err}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "the scan wrote to stderr:\n${err}")
endif()
string(REGEX MATCHALL "[^\n]*\tVST3\t[^\n]*\n" described "${out}")
string(REGEX REPLACE "[^\n]*\tVST3\t[^\n]*\n" "" rest "${out}")
if(NOT described)
    message(FATAL_ERROR "the scan described no plug-in:\n${out}")
endif()
if(NOT rest STREQUAL "")
    message(FATAL_ERROR "the scan wrote lines that are not the host's:\n${rest}")
endif()
