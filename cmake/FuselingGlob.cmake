# Globs source files like file(GLOB ... CONFIGURE_DEPENDS) and keeps the list in
# a file that the directory includes: automoc reruns only when a file it lists
# changes, and this one changes when a file is added or removed, so a new
# QObject header is moc'ed without deleting anything by hand.
function(fuseling_glob out)
    cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARG_UNPARSED_ARGUMENTS})
    else()
        file(GLOB found CONFIGURE_DEPENDS ${ARG_UNPARSED_ARGUMENTS})
    endif()
    set(record ${CMAKE_CURRENT_BINARY_DIR}/${out}_sources.cmake)
    string(REPLACE ";" "\n# " listing "${found}")
    file(CONFIGURE OUTPUT ${record} CONTENT "# ${listing}\n")
    include(${record})
    set(${out} ${found} PARENT_SCOPE)
endfunction()
