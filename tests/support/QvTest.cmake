# The test harness of every test folder: GoogleTest and qv_add_test. Included
# by the top level before any part.

if(WIN32)
    # GoogleTest and GoogleMock are compiled for Windows from Debian's sources.
    set(QV_GOOGLETEST_SOURCE_DIR /usr/src/googletest)
    if(NOT EXISTS ${QV_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest's sources are missing from ${QV_GOOGLETEST_SOURCE_DIR} "
                            "(Debian package googletest; ./qv windows installs it)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QV_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Every test program runs under Wine, in the build's own prefix, and lists
    # its tests only when it runs: Wine's window driver needs the virtual X
    # server that ./qv test-windows starts.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR})
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

    # The end-to-end tests and the head unit's tour under Wine need the board
    # simulator, a Linux program, beside Wine: the same project built for the
    # build machine in linux-tools/ gives it, with the board launcher that
    # starts it for a test and maps its terminal to a COM port of the prefix
    # (tests/system/e2e/posix/board_launcher.cpp). QV_BOARD_UNDER_WINE is the start of
    # a launcher's command line; "-- <wine-run.sh command>" (or "--board PORT
    # [ARGS...] -- ...") follows.
    if(CMAKE_HOST_UNIX)
        include(ExternalProject)
        set(QV_LINUX_TOOLS_DIR ${CMAKE_BINARY_DIR}/linux-tools)
        set(linux_tools board-sim e2e-board-launcher)
        if(CMAKE_GENERATOR MATCHES "Makefiles")
            # Within this build's job limit.
            set(linux_tools_build $(MAKE) ${linux_tools})
        else()
            set(linux_tools_build ${CMAKE_COMMAND} --build ${QV_LINUX_TOOLS_DIR} --target ${linux_tools})
        endif()
        ExternalProject_Add(qv_linux_tools
            SOURCE_DIR ${CMAKE_SOURCE_DIR}
            BINARY_DIR ${QV_LINUX_TOOLS_DIR}
            # The build type and optimisation of this build, for the build machine's compiler.
            CMAKE_ARGS
                -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
                "-DCMAKE_C_FLAGS_RELEASE=${CMAKE_C_FLAGS_RELEASE}"
                "-DCMAKE_CXX_FLAGS_RELEASE=${CMAKE_CXX_FLAGS_RELEASE}"
            BUILD_COMMAND ${linux_tools_build}
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON
            BUILD_BYPRODUCTS ${QV_LINUX_TOOLS_DIR}/bin/board-sim
                             ${QV_LINUX_TOOLS_DIR}/bin/e2e-board-launcher)
        set(QV_BOARD_UNDER_WINE
            ${QV_LINUX_TOOLS_DIR}/bin/e2e-board-launcher
            ${QV_LINUX_TOOLS_DIR}/bin/board-sim
            ${CMAKE_BINARY_DIR}/wineprefix/dosdevices)
    endif()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# qv_add_test(name SOURCES a.cpp b.cpp [LIBS lib...])
# A GoogleTest program whose main thread is the JUCE message thread, linked with
# the test support library and registered with CTest test by test. Each test
# runs with QV_DLL_PATH naming the full test data layer, so that the protocol
# layer's LoadLibraryW("QV_Media_DataLayer.dll") finds it. A test program is named
# <component>_<subsystem>[_<part>]_tests after its folder (<component>_<part>_tests
# for a component without subsystems), or system_<kind>_tests.
function(qv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT name MATCHES "_tests$")
        message(FATAL_ERROR "qv: the test program ${name} is named <...>_tests")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    qv_strict(${name})
    # A test keeps its assertions, also inside a part built as a release.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-UNDEBUG>)
    target_link_libraries(${name} PRIVATE qv_test_main qv_test_support ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
    if(WIN32)
        # Apart from bin/: Windows looks for a DLL in the program's own
        # directory first, where the real data layer must not be found in
        # place of a test variant. bin/ is on Wine's search path.
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
            ${CMAKE_BINARY_DIR}/tests/bin)
    endif()
    # Test names carry the parameter's index, not its printed value (which may
    # hold addresses). The timeout only ends a hung test; it is far above any
    # test's running time.
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES
            ENVIRONMENT "QV_DLL_PATH=${CMAKE_BINARY_DIR}/tests/datalayer/full"
            TIMEOUT 300)
endfunction()
