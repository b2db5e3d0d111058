# After the tutorial editor's row: the installed tutorial it saved holds the component it picked and
# the zone it drew; the installed file then gets the bundle's own back, so that later rows see the
# tutorial as it ships.
# Usage: cmake -DSAVED=<installed tutorial> -DORIGINAL=<the bundle's tutorial> -DCOMPONENT=<name> -DZONES=<count>
#              -P tutorial_saved.cmake
file(READ "${SAVED}" saved)
get_filename_component(folder "${SAVED}" DIRECTORY)
file(REMOVE "${SAVED}")
file(COPY "${ORIGINAL}" DESTINATION "${folder}" FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
string(FIND "${saved}" "${COMPONENT}" component)
string(REGEX MATCHALL "<zone " zones "${saved}")
list(LENGTH zones count)
if(component EQUAL -1 OR NOT count EQUAL ZONES)
    message(FATAL_ERROR "the saved tutorial does not hold ${COMPONENT} and ${ZONES} zones (${count}):\n${saved}")
endif()
message(STATUS "saved: ${COMPONENT} and ${count} zones")
