# Leaks are reported; what Qt and fontconfig keep until the process ends is suppressed
# (tests/support/lsan.supp), so every report left is a leak of ours.
set(ROVA_TEST_ASAN_OPTIONS
    "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")

# rova_add_test(NAME source...): one GoogleTest program of core tests, linked with rova_core
# only, registered with CTest. Tests run on the offscreen platform with HOME and
# XDG_CONFIG_HOME in a private temporary folder, so they never touch a real user's documents
# or settings. ROVA_SHARED_DATA points at the real files of other programs (../shared/data
# beside the project).
function(rova_add_test name)
    add_executable(${name} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE
        -include ${CMAKE_SOURCE_DIR}/tests/support/TestPrinters.h)
    target_link_libraries(${name} PRIVATE rova_core GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        ROVA_SHARED_DATA="${CMAKE_SOURCE_DIR}/../shared/data"
        ROVA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
        ROVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ROVA_TEST_ASAN_OPTIONS}"
        TIMEOUT 900)
endfunction()

# rova_add_window_test(NAME source...): a test program of windows and dialogs, as
# rova_add_test but linked with rova_ui and run inside a QApplication.
function(rova_add_window_test name)
    rova_add_test(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE rova_ui)
    target_compile_definitions(${name} PRIVATE ROVA_TEST_WINDOWS)
endfunction()

# rova_check_test_sources(DIR): fails the configuration when a C++ source below DIR belongs
# to no target defined in DIR or its subfolders.
function(rova_check_test_sources dir)
    set(built)
    set(folders ${dir})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(sources ${target} SOURCES)
            get_target_property(source_dir ${target} SOURCE_DIR)
            foreach(source ${sources})
                get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
                list(APPEND built ${source})
            endforeach()
        endforeach()
    endwhile()
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(source ${test_sources})
        if(NOT source IN_LIST built)
            message(FATAL_ERROR "${source} belongs to no test program; add it to one.")
        endif()
    endforeach()
endfunction()

# rova_add_layer_check(TARGET CORE_SOURCES UI_SOURCES): before TARGET builds, checks that none
# of its sources, nor any project header they include, includes a Qt Widgets header or a
# header of a window-library unit.
function(rova_add_layer_check target core_sources ui_sources)
    set(lines "root=${CMAKE_SOURCE_DIR}")
    foreach(folder ${Qt6Widgets_INCLUDE_DIRS})
        if(folder MATCHES "/QtWidgets$")
            list(APPEND lines "widgets=${folder}")
        endif()
    endforeach()
    foreach(source ${core_sources})
        list(APPEND lines "core=${source}")
    endforeach()
    foreach(source ${ui_sources})
        list(APPEND lines "ui=${source}")
    endforeach()
    list(JOIN lines "\n" text)
    set(arguments ${CMAKE_BINARY_DIR}/${target}_layer_check.txt)
    file(WRITE ${arguments} "${text}\n")
    add_custom_target(${target}_layer_check
        COMMAND ${CMAKE_COMMAND} -DARGUMENTS=${arguments}
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckCoreLayer.cmake
        COMMENT "Checking that ${target} includes no widget header")
    add_dependencies(${target} ${target}_layer_check)
endfunction()
