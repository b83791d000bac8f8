# Test folders follow one convention so that each folder's CMakeLists stays a single call:
#   support/*.cpp   helpers shared by the folder's tests (a static library)
#   *_test.cpp      a GoogleTest executable, one ctest entry per test case, or per test
#                   suite for the stems listed as SHARED (their cases share a process and
#                   may share a suite fixture); its main
#                   (MAIN, default fuseling_test_main_core) creates the Qt application;
#                   PLATFORM (default offscreen) is the Qt platform it runs on: GL tests
#                   take MAIN fuseling_test_main_gui and PLATFORM xcb, on the display
#                   that test.sh provides
#   *_fuzz.cpp      a libFuzzer target run for FUSELING_FUZZ_SECONDS (when FUSELING_FUZZ is on)
#   *_seeds.cpp     writes the seed corpus of the fuzz target of the same stem into argv[1]
#   *_fuzz.options  optional: further libFuzzer arguments of that target, one per line
#   *_bench.cpp     (in bench/) a Google Benchmark executable
include(GoogleTest)

# One ctest entry per GoogleTest suite: its cases share one process, so a suite
# can share an expensive fixture (a window, a loaded level) among its cases.
function(fuseling_discover_suites target prefix properties)
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    string(REPLACE ";" "|" encoded "${properties}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D EXECUTABLE=$<TARGET_FILE:${target}>
            -D PREFIX=${prefix}.
            -D OUTPUT=${ctest_file}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -D LAUNCHER=${PROJECT_SOURCE_DIR}/tests/common/lsan_rerun.sh
            -DPROPERTIES=${encoded}
            -P ${PROJECT_SOURCE_DIR}/cmake/FuselingSuites.cmake
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    # A build of chosen targets leaves some lists unwritten: ctest then shows the
    # executable as not built, as GoogleTest's own discovery does.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    file(WRITE ${include_file}
        "if(EXISTS \"${ctest_file}\")\n"
        "    include(\"${ctest_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(fuseling_prefix out)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" rel "${rel}")
    set(${out} ${rel} PARENT_SCOPE)
endfunction()

# One ctest entry and one process per test case: what a case leaves behind (settings
# read once per process, singletons, the working directory) cannot reach the next.
function(fuseling_discover_cases target prefix properties)
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/common/lsan_rerun.sh)
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        TEST_PREFIX "${prefix}."
        DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT 1200 ${properties})
endfunction()

# Cases in processes of their own that share one thing of the display, its clipboard
# say, take turns: named after discovery, as the case lists are written at build time.
function(fuseling_lock_cases lock)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${lock}_lock.cmake)
    file(WRITE ${include_file} "set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK ${lock})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Moc runs only for targets whose own files declare a Qt meta-object: each other test
# executable is spared an autogen step and a compile. A file that gains a Q_OBJECT
# is seen at the next configure (cmake -S . -B <build>).
function(fuseling_moc_if_needed target)
    foreach(file ${ARGN})
        file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
            return()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(fuseling_test_dir)
    cmake_parse_arguments(ARG "" "MAIN;PLATFORM" "LIBS;SERIAL;SHARED" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN fuseling_test_main_core)
    endif()
    if(NOT ARG_PLATFORM)
        set(ARG_PLATFORM offscreen)
    endif()
    fuseling_prefix(prefix)
    set(libs ${ARG_LIBS} fuseling_test_common)

    fuseling_glob(support ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
    if(support)
        add_library(${prefix}_support STATIC ${support})
        target_include_directories(${prefix}_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
        target_link_libraries(${prefix}_support PUBLIC ${libs} GTest::gtest)
        fuseling_precompile_test(${prefix}_support)
        fuseling_glob(support_headers ${CMAKE_CURRENT_SOURCE_DIR}/support/*.h)
        fuseling_moc_if_needed(${prefix}_support ${support} ${support_headers})
        set(libs ${prefix}_support ${libs})
    endif()

    fuseling_glob(tests ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(src ${tests})
        get_filename_component(stem ${src} NAME_WE)
        set(target ${prefix}_${stem})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${libs} ${ARG_MAIN} GTest::gtest GTest::gmock)
        fuseling_precompile_test(${target})
        fuseling_moc_if_needed(${target} ${src})
        set(properties ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}")
        # Tests of the executable share its fixed port, so they run one at a time;
        # they and the window tests, the longest, start first in a fresh build tree.
        if(stem IN_LIST ARG_SERIAL)
            list(APPEND properties RESOURCE_LOCK fuseling_game_port COST 100)
        elseif(ARG_PLATFORM STREQUAL "xcb")
            list(APPEND properties COST 10)
        endif()
        if(stem IN_LIST ARG_SHARED)
            fuseling_discover_suites(${target} ${prefix} "${properties}")
        else()
            fuseling_discover_cases(${target} ${prefix} "${properties}")
        endif()
    endforeach()

    if(FUSELING_FUZZ)
        fuseling_glob(fuzzers ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
        foreach(src ${fuzzers})
            get_filename_component(stem ${src} NAME_WE)
            set(target ${prefix}_${stem})
            set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${stem}_corpus)
            add_executable(${target} ${src})
            target_link_libraries(${target} PRIVATE ${libs})
            target_link_options(${target} PRIVATE -fsanitize=fuzzer)
            fuseling_moc_if_needed(${target} ${src})
            string(REPLACE "_fuzz" "_seeds" seeds_stem ${stem})
            set(seeds_src ${CMAKE_CURRENT_SOURCE_DIR}/${seeds_stem}.cpp)
            if(EXISTS ${seeds_src})
                add_executable(${prefix}_${seeds_stem} ${seeds_src})
                target_link_libraries(${prefix}_${seeds_stem} PRIVATE ${libs})
                fuseling_moc_if_needed(${prefix}_${seeds_stem} ${seeds_src})
                add_test(NAME ${prefix}.${seeds_stem} COMMAND ${prefix}_${seeds_stem} ${corpus})
                set_tests_properties(${prefix}.${seeds_stem} PROPERTIES FIXTURES_SETUP ${target}_corpus)
            endif()
            set(options)
            set(options_file ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.options)
            if(EXISTS ${options_file})
                file(STRINGS ${options_file} options REGEX "^-")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${options_file})
            endif()
            add_test(NAME ${prefix}.${stem}
                COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                    $<TARGET_FILE:${target}> -max_total_time=${FUSELING_FUZZ_SECONDS} -timeout=10
                    -rss_limit_mb=4096 -print_final_stats=1 ${options} ${corpus})
            set_tests_properties(${prefix}.${stem} PROPERTIES
                FIXTURES_REQUIRED ${target}_corpus
                TIMEOUT 600)
            file(MAKE_DIRECTORY ${corpus})
        endforeach()
    endif()
endfunction()
