# After the tutorial editor's row: the tutorial it saved into its copy of the bundle holds the
# component it picked and the zone it drew.
# Usage: cmake -DSAVED=<the copy's tutorial> -DCOMPONENT=<name> -DZONES=<count> -P tutorial_saved.cmake
file(READ "${SAVED}" saved)
string(FIND "${saved}" "${COMPONENT}" component)
string(REGEX MATCHALL "<zone " zones "${saved}")
list(LENGTH zones count)
if(component EQUAL -1 OR NOT count EQUAL ZONES)
    message(FATAL_ERROR "the saved tutorial does not hold ${COMPONENT} and ${ZONES} zones (${count}):\n${saved}")
endif()
message(STATUS "saved: ${COMPONENT} and ${count} zones")
