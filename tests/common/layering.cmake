# Fails when a source file includes a header from a folder above its own.
#   cmake -D ROOT=<source tree> -P layering.cmake
# Each entry names a folder and the folders right below it; a folder may include
# its own headers, its subfolders' only where listed, and everything its entries
# may include in turn. An entry ending in ".h" allows that one header alone.
cmake_minimum_required(VERSION 3.25)

set(layers
    "engine/core:"
    "engine/image: engine/core"
    "engine/render: engine/image"
    "engine/scene: engine/render"
    "engine/materials: engine/scene"
    "server/common:"
    # A bomb holds its slide and a player record its disease: those two headers
    # are the loop between the world and the rules, kept to them alone.
    "server/world: server/common server/rules/BombKickAnimation.h server/rules/PlayerDisease.h"
    # Packets are built from the items they describe, never the other way round.
    "server/protocol: server/world"
    # The rules of a round call back into the game and its players: server/rules
    # stands with them.
    "server: server/protocol"
    "bots: server"
    "client/base: server engine/render"
    "audio: server engine/core"
    "client: audio bots client/base"
    "menu: engine/render"
    # The arena's figures are drawn by effects and overlays that game/ itself
    # holds: that header is the loop inside game/, kept to it alone.
    "game/effects: audio client/base engine/materials game/PlayerItem.h"
    "game/levels: game/effects"
    "game/overlays: client engine/materials game/PlayerItem.h"
    "game: game/levels game/overlays"
    "menu/pages: menu client game/levels"
    "app: game menu/pages"
    # The asset programs stand beside the executable, not on it.
    "tools: game menu/pages")

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -D ROOT=<source tree> -P layering.cmake")
endif()

set(folders)
foreach(entry IN LISTS layers)
    string(REGEX MATCH "^([^:]+):(.*)$" matched "${entry}")
    set(folder ${CMAKE_MATCH_1})
    separate_arguments(below UNIX_COMMAND "${CMAKE_MATCH_2}")
    list(APPEND folders ${folder})
    set(below_${folder} ${below})
endforeach()

# Widens each folder's list by what the folders on it may include, until nothing changes.
foreach(folder IN LISTS folders)
    set(allowed_${folder} ${below_${folder}})
endforeach()
set(changed TRUE)
while(changed)
    set(changed FALSE)
    foreach(folder IN LISTS folders)
        set(widened ${allowed_${folder}})
        foreach(lower IN LISTS allowed_${folder})
            if(NOT lower MATCHES "\\.h$")
                foreach(reached IN LISTS allowed_${lower})
                    if(NOT reached MATCHES "\\.h$")
                        list(APPEND widened ${reached})
                    endif()
                endforeach()
            endif()
        endforeach()
        list(REMOVE_DUPLICATES widened)
        list(LENGTH widened after)
        list(LENGTH allowed_${folder} before)
        if(NOT after EQUAL before)
            set(allowed_${folder} ${widened})
            set(changed TRUE)
        endif()
    endforeach()
endwhile()

# The deepest folder of the table that holds the path, or nothing.
function(folder_of path out)
    set(best "")
    foreach(folder IN LISTS folders)
        string(FIND "${path}" "${folder}/" position)
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" best_length)
        if(position EQUAL 0 AND length GREATER best_length)
            set(best ${folder})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(patterns)
foreach(folder IN LISTS folders)
    list(APPEND patterns ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${patterns})
list(REMOVE_DUPLICATES files)
if(NOT files)
    message(FATAL_ERROR "no source files under ${ROOT}")
endif()

set(faults "")
foreach(file IN LISTS files)
    folder_of(${file} from)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([^\"]+)\"" matched "${line}")
        set(header ${CMAKE_MATCH_1})
        folder_of(${header} to)
        # A header named without a known folder lies beside the file.
        if(to STREQUAL "" OR to STREQUAL from)
            continue()
        endif()
        if(NOT to IN_LIST allowed_${from} AND NOT header IN_LIST allowed_${from})
            string(APPEND faults "${file}: includes \"${header}\": ${from} may not include ${to}\n")
        endif()
    endforeach()
endforeach()

list(LENGTH files count)
if(faults)
    # Unwrapped, one fault a line.
    message(NOTICE "${faults}")
    message(FATAL_ERROR "upward includes")
endif()
message(STATUS "${count} files include only the folders below their own")
