# rova_add_test(NAME source...): one GoogleTest program, registered with CTest. Tests run
# on the offscreen platform with HOME and XDG_CONFIG_HOME in a private temporary folder, so
# they never touch a real user's documents or settings. ROVA_SHARED_DATA points at the real
# files of other programs (../shared/data beside the project).
function(rova_add_test name)
    add_executable(${name} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE
        -include ${CMAKE_SOURCE_DIR}/tests/support/TestPrinters.h)
    target_link_libraries(${name} PRIVATE rova_ui GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        ROVA_SHARED_DATA="${CMAKE_SOURCE_DIR}/../shared/data"
        ROVA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
        ROVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
        TIMEOUT 900)
endfunction()
