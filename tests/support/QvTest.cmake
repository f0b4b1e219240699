include(GoogleTest)

# qv_add_test(name SOURCES a.cpp b.cpp [LIBS lib...])
# A GoogleTest program whose main thread is the JUCE message thread, linked with
# the test support library and registered with CTest test by test. Each test
# runs with QV_DLL_PATH naming the full test data layer, so that the protocol
# layer's LoadLibraryW("QV_Media_DataLayer.dll") finds it.
function(qv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    qv_strict(${name})
    target_link_libraries(${name} PRIVATE qv_test_main qv_test_support ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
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
