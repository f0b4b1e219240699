# The SDK: what `cmake --install` puts into a tree and what ./qv package packs (CPack: a .deb
# on Linux, a .zip on Windows). Included by the top level after every part has been added.
#
#   bin/                  the programs; on Windows also the DLLs, their .def files and their
#                         debug information
#   lib/                  the shared libraries (Linux) or the import libraries (Windows: GNU
#                         .dll.a, and MSVC .lib for the C DLLs), lib/cmake/QvMedia/ (the CMake
#                         package) and lib/pkgconfig/qvmedia.pc
#   include/qvmedia/      the public headers, plain C
#   share/doc/qvmedia/    the guides, the README, the trace format and the worked example

set(QV_SDK_PRODUCT "QV media stack")
set(QV_SDK_VENDOR "QV media stack developers")
set(QV_SDK_SUMMARY "The protocol layer of a head unit's media stack for an iPod behind a decoder board, with its host kit for C")
set(QV_SDK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/qvmedia)

if(MINGW)
    # The MSVC import libraries of the C DLLs are made from their .def files.
    find_program(QV_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
    if(NOT QV_LLVM_DLLTOOL)
        message(FATAL_ERROR "qv: llvm-dlltool is missing (Debian package llvm; ./qv setup installs it)")
    endif()
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(QV_DLLTOOL_MACHINE i386)
    else()
        set(QV_DLLTOOL_MACHINE i386:x86-64)
    endif()
endif()

# qv_version_resource(target description): the module's version resource on Windows: the
# project's version, its description and its file name.
function(qv_version_resource target description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(QV_MODULE_FILE_TYPE VFT_APP)
    else()
        set(QV_MODULE_FILE_TYPE VFT_DLL)
    endif()
    set(QV_MODULE_DESCRIPTION "${description}")
    set(QV_MODULE_NAME ${target})
    set(QV_MODULE_TARGET ${target})
    set(resource ${CMAKE_BINARY_DIR}/version-resources/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/sdk/version.rc.in ${resource}.in @ONLY)
    file(GENERATE OUTPUT ${resource} INPUT ${resource}.in)
    target_sources(${target} PRIVATE ${resource})
endfunction()

# qv_msvc_import_library(target def): the MSVC import library of a C DLL, lib/<target>.lib,
# made from its module definition file; installed beside the GNU one, with the .def beside
# the DLL. The global property QV_SDK_C_LIBRARIES lists these DLLs, the target property
# QV_DEF_FILE names the .def.
function(qv_msvc_import_library target def)
    set_property(TARGET ${target} PROPERTY QV_DEF_FILE ${def})
    set_property(GLOBAL APPEND PROPERTY QV_SDK_C_LIBRARIES ${target})
    install(FILES ${def} DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(NOT MINGW)
        # Microsoft's linker makes <target>.lib itself.
        return()
    endif()
    set(library ${CMAKE_BINARY_DIR}/lib/${target}.lib)
    add_custom_command(OUTPUT ${library}
        COMMAND ${QV_LLVM_DLLTOOL} -m ${QV_DLLTOOL_MACHINE} -d ${def} -l ${library}
        DEPENDS ${def}
        COMMENT "The MSVC import library of ${target}"
        VERBATIM)
    add_custom_target(${target}_msvc_import_library ALL DEPENDS ${library})
    install(FILES ${library} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# qv_sdk_library(target export-name description [DEF file]): a shared library of the SDK: its
# version (the SONAME on Linux, the version resource on Windows), its installation and its
# imported target QvMedia::<export-name>. The global property QV_SDK_LIBRARIES lists them.
function(qv_sdk_library target export_name description)
    cmake_parse_arguments(ARG "" "DEF" "" ${ARGN})
    if(WIN32)
        qv_version_resource(${target} "${description}")
        if(MINGW AND CMAKE_OBJCOPY)
            # The debug information that qv_strip_shipped kept beside the DLL.
            install(FILES $<TARGET_FILE:${target}>.debug DESTINATION ${CMAKE_INSTALL_BINDIR})
        endif()
        if(ARG_DEF)
            qv_msvc_import_library(${target} ${ARG_DEF})
        endif()
    else()
        set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION}
                                                   SOVERSION ${PROJECT_VERSION_MAJOR})
    endif()
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
    set_property(GLOBAL APPEND PROPERTY QV_SDK_LIBRARIES ${target})
    install(TARGETS ${target} EXPORT QvMediaTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# qv_sdk_program(target description): a program of the SDK, where this system builds it
# (listed in the global property QV_SDK_PROGRAMS).
function(qv_sdk_program target description)
    if(NOT TARGET ${target})
        return()
    endif()
    if(WIN32)
        qv_version_resource(${target} "${description}")
        if(MINGW AND CMAKE_OBJCOPY)
            # The debug information that qv_strip_shipped kept beside the program.
            install(FILES $<TARGET_FILE:${target}>.debug DESTINATION ${CMAKE_INSTALL_BINDIR})
        endif()
    endif()
    set_property(GLOBAL APPEND PROPERTY QV_SDK_PROGRAMS ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The modules.
qv_sdk_library(QV_Media_ProtocolLayer ProtocolLayer
    "The protocol layer for an iPod behind the media decoder board"
    DEF ${CMAKE_SOURCE_DIR}/protocol_layer/exports/QV_Media_ProtocolLayer.def)
qv_sdk_library(QV_Media_DataLayer DataLayer "The serial link to the media decoder board"
    DEF ${CMAKE_SOURCE_DIR}/data_layer/QV_Media_DataLayer.def)
qv_sdk_library(HxCom HxCom "The host's service library: info bar, settings, service messages")
qv_sdk_library(HxGUI HxGUI "The host's GUI library: JUCE's core and event classes")
qv_sdk_library(QvHostKit HostKit "The host kit: the message thread and host services for a host in C"
    DEF ${CMAKE_SOURCE_DIR}/host_kit/QvHostKit.def)
if(WIN32)
    # The system's own calls, through its headers.
    set_target_properties(qvwin PROPERTIES EXPORT_NAME Win)
    install(TARGETS qvwin EXPORT QvMediaTargets)
else()
    qv_sdk_library(qvwin Win "The Windows calls of the layer on Linux")
endif()
set_target_properties(qv_layer_headers PROPERTIES EXPORT_NAME Headers)
install(TARGETS qv_layer_headers EXPORT QvMediaTargets)

qv_sdk_program(head-unit "The head unit's media application for the iPod source")
qv_sdk_program(board-sim "The media decoder board with its iPod, simulated")
qv_sdk_program(qv-trace "Decodes and replays a trace of the serial line")
qv_sdk_program(qv-monitor "Watches the serial line between a head unit and a board")

# The public headers, with everything they include, in one folder.
install(FILES
    ${CMAKE_SOURCE_DIR}/protocol_layer/include/qv_media_protocol_layer.h
    ${CMAKE_SOURCE_DIR}/protocol_layer/include/qv_list_entry.h
    ${CMAKE_SOURCE_DIR}/protocol_layer/include/qv_media_codes.h
    ${CMAKE_BINARY_DIR}/protocol_layer/include/qv_media_version.h
    ${CMAKE_SOURCE_DIR}/platform/win/include/qv_windows.h
    ${CMAKE_SOURCE_DIR}/host_kit/include/qv_host_kit.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvmedia)

# The docs and the worked example.
install(FILES
    ${CMAKE_SOURCE_DIR}/README.md
    ${CMAKE_SOURCE_DIR}/docs/HOST.md
    ${CMAKE_SOURCE_DIR}/docs/HEAD_UNIT.md
    ${CMAKE_SOURCE_DIR}/docs/LINE_TOOLS.md
    ${CMAKE_SOURCE_DIR}/docs/WINDOWS.md
    ${CMAKE_SOURCE_DIR}/wire/TRACE.md
    ${CMAKE_SOURCE_DIR}/wire/WIRE.md
    ${CMAKE_SOURCE_DIR}/head_unit/demo/tour.script
    DESTINATION ${QV_SDK_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${QV_SDK_DOC_DIR}/examples)
if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(QV_WINDOWS_ARCH_NAME "32-bit")
    else()
        set(QV_WINDOWS_ARCH_NAME "64-bit")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/cmake/sdk/README.txt.in ${CMAKE_BINARY_DIR}/sdk/README.txt
                   @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/sdk/README.txt DESTINATION .)
endif()

# The CMake package: the imported targets, a config file and a version file (a host built
# against one major version takes any release of it).
include(CMakePackageConfigHelpers)
set(QV_SDK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QvMedia)
install(EXPORT QvMediaTargets NAMESPACE QvMedia:: DESTINATION ${QV_SDK_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/sdk/QvMediaConfig.cmake.in
    ${CMAKE_BINARY_DIR}/sdk/QvMediaConfig.cmake INSTALL_DESTINATION ${QV_SDK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/QvMediaConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/sdk/QvMediaConfig.cmake
              ${CMAKE_BINARY_DIR}/sdk/QvMediaConfigVersion.cmake
        DESTINATION ${QV_SDK_CMAKE_DIR})

# The pkg-config file, which finds the tree from where it lies.
file(RELATIVE_PATH QV_PC_PREFIX_FROM_PCFILEDIR
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QV_PC_PREFIX_FROM_PCFILEDIR "${QV_PC_PREFIX_FROM_PCFILEDIR}")
if(WIN32)
    set(QV_PC_EXTRA_LIBS "")
else()
    # QvCreateMessageWindow and the other Windows calls of a host.
    set(QV_PC_EXTRA_LIBS " -lqvwin")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/sdk/qvmedia.pc.in ${CMAKE_BINARY_DIR}/sdk/qvmedia.pc
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sdk/qvmedia.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The packages (./qv package): a .deb of the Linux tree, a .zip of the Windows tree.
set(CPACK_PACKAGE_NAME qvmedia)
set(CPACK_PACKAGE_VENDOR "${QV_SDK_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${QV_SDK_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QV_SDK_SUMMARY}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(CPACK_SYSTEM_NAME win32)
    else()
        set(CPACK_SYSTEM_NAME win64)
    endif()
    set(CPACK_PACKAGE_FILE_NAME qvmedia-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION devel)
    # The libraries the programs and libraries need, as dpkg-shlibdeps finds them; the
    # package's own libraries are found beside each other.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
endif()
include(CPack)
