# Run at build time after a test executable is linked: lists its GoogleTest
# suites and writes one ctest entry for each into OUTPUT.
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 120)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
    # Suites stand at the line's start as "Name." (or "Prefix/Name." with a
    # comment on their parameter); their cases are indented.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite ${CMAKE_MATCH_1})
        set(name "${PREFIX}${suite}")
        string(APPEND script
            "add_test([==[${name}]==] [==[${LAUNCHER}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] TIMEOUT 1200")
        # PROPERTIES alternates names and values, separated by '|'.
        string(REPLACE "|" ";" pairs "${PROPERTIES}")
        list(LENGTH pairs count)
        set(index 0)
        while(index LESS count)
            list(GET pairs ${index} key)
            math(EXPR index "${index} + 1")
            list(GET pairs ${index} value)
            math(EXPR index "${index} + 1")
            string(APPEND script " ${key} [==[${value}]==]")
        endwhile()
        string(APPEND script ")\n")
    endif()
endforeach()
file(WRITE ${OUTPUT} "${script}")
