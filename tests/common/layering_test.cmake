# Runs layering.cmake over a small tree written into WORK and checks that it
# reports exactly the files whose include goes up.
#   cmake -D WORK=<scratch folder> -P layering_test.cmake
cmake_minimum_required(VERSION 3.25)

# file | the line it holds | reported
set(cases
    "engine/core/Up.h|#include \"client/FuselingClient.h\"|yes"
    "engine/core/deep/Up.cpp|#include \"game/GameDrawable.h\"|yes"
    "engine/core/Spaced.h|  #  include \"menu/Menu.h\"|yes"
    "engine/image/Up.h|#include \"engine/render/Texture.h\"|yes"
    "engine/render/Down.h|#include \"engine/core/Array.h\"|no"
    "engine/materials/Down.cpp|#include \"engine/core/Array.h\"|no"
    "server/world/Own.h|#include \"server/common/Constants.h\"|no"
    "server/world/Beside.cpp|#include \"Beside.h\"|no"
    "server/world/Up.cpp|#include \"server/protocol/MapItemCreatedPacket.h\"|yes"
    "server/world/Slide.cpp|#include \"server/rules/BombKickAnimation.h\"|no"
    "server/world/Rules.cpp|#include \"server/rules/CollisionDetection.h\"|yes"
    "server/common/Up.h|#include \"server/world/Map.h\"|yes"
    "server/protocol/Down.cpp|#include \"server/world/MapItem.h\"|no"
    "server/protocol/Up.cpp|#include \"server/Game.h\"|yes"
    "server/rules/Down.cpp|#include \"server/Game.h\"|no"
    "server/Up.cpp|#include \"client/base/GameSettings.h\"|yes"
    "bots/Down.cpp|#include \"server/Game.h\"|no"
    "audio/Settings.cpp|#include \"client/base/AudioSettings.h\"|yes"
    "audio/Up.cpp|#include \"client/FuselingClient.h\"|yes"
    "menu/Up.cpp|#include \"client/FuselingClient.h\"|yes"
    "game/effects/Figure.cpp|#include \"game/PlayerItem.h\"|no"
    "game/effects/Up.cpp|#include \"game/GameDrawable.h\"|yes"
    "game/levels/Figure.cpp|#include \"game/PlayerItem.h\"|yes"
    "game/Down.cpp|#include \"client/base/GameSettings.h\"|no"
    "app/Down.cpp|#include \"engine/core/Array.h\"|no"
    "app/Pages.cpp|#include \"menu/pages/GameMenuWorkflow.h\"|no"
    "tools/levelgen/Up.cpp|#include \"app/FuselingView.h\"|yes"
    "tools/levelgen/Quoted.cpp|// #include <client/FuselingClient.h>|no")

if(NOT WORK)
    message(FATAL_ERROR "usage: cmake -D WORK=<scratch folder> -P layering_test.cmake")
endif()
file(REMOVE_RECURSE ${WORK})
set(expected)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 path)
    list(GET fields 1 line)
    list(GET fields 2 reported)
    file(WRITE ${WORK}/${path} "${line}\n")
    if(reported STREQUAL "yes")
        list(APPEND expected ${path})
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -D ROOT=${WORK} -P ${CMAKE_CURRENT_LIST_DIR}/layering.cmake
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(result EQUAL 0)
    message(FATAL_ERROR "layering.cmake passed a tree with upward includes:\n${output}${errors}")
endif()
string(REGEX MATCHALL "[^\n]+: includes [^\n]+" faults "${errors}")
set(reported)
foreach(fault IN LISTS faults)
    string(REGEX MATCH "^[^:]+" path "${fault}")
    list(APPEND reported ${path})
endforeach()
list(SORT expected)
list(SORT reported)
if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n  " expected "${expected}")
    string(REPLACE ";" "\n  " reported "${reported}")
    message(FATAL_ERROR "expected:\n  ${expected}\nreported:\n  ${reported}\nfull output:\n${errors}")
endif()
