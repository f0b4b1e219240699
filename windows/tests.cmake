# The layer's test suite, built for Windows and run under Wine.
#
# GoogleTest and GoogleMock are compiled from Debian's sources (googletest).
# Tests are listed when they run, not when they are built (Wine's window driver
# needs the virtual X server that ./qv test-windows starts), and every test
# program runs through wine-run.sh. The Linux-only groups are left out: the
# board simulator, the termios data layer, the terminal head unit and the Linux
# stand-in of the Windows calls (platform).
set(QV_WINDOWS_TEST_GROUPS_LEFT_OUT board_sim data_layer head_unit platform)
# Work in progress whose host texts are not yet portable to WCHAR = wchar_t.
list(APPEND QV_WINDOWS_TEST_GROUPS_LEFT_OUT stress)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# In this scope, so that every test directory sees the discovery script.
include(GoogleTest)

# Test programs and the test data layers live apart from bin/, so that the
# real data layer there is never found in place of a test variant (Windows
# looks in the program's own directory first); bin/ is on Wine's search path.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)

add_subdirectory(${QV_ROOT}/tests/support tests/support)
file(GLOB QV_TEST_DIRS LIST_DIRECTORIES true ${QV_ROOT}/tests/*)
foreach(dir ${QV_TEST_DIRS})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt AND NOT name STREQUAL "support"
       AND NOT name IN_LIST QV_WINDOWS_TEST_GROUPS_LEFT_OUT)
        add_subdirectory(${dir} tests/${name})
    endif()
endforeach()

# The Windows-only tests.
add_subdirectory(tests tests/windows)

# The export table is checked on the PE file by check_dll_exports.sh (the
# spine's check reads ELF symbol tables and does not apply here).
add_test(NAME windows_dll_exports
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_dll_exports.sh ${CMAKE_OBJDUMP}
            $<TARGET_FILE:QV_Media_ProtocolLayer>
            ${QV_ROOT}/protocol_layer/exports/QV_Media_ProtocolLayer.def)
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
    "set(CTEST_CUSTOM_TESTS_IGNORE exported_symbols)\n")
