# Common settings for the project's own targets.

# Warnings as errors for code of ours (JUCE's sources are compiled without
# them), and every name it links must be a target: a renamed or missing library
# fails the configure instead of becoming a -l flag that fails the link. The
# system's own libraries are linked as flags (-lutil).
function(qv_strict target)
    if(MSVC)
        # Its warnings are shown, not made errors: the build cannot be run here to keep them
        # at none.
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    endif()
    set_target_properties(${target} PROPERTIES LINK_LIBRARIES_ONLY_TARGETS ON)
endfunction()

if(QV_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "qv: QV_SANITIZE is for GCC and Clang (./qv test-asan)")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer: clang's, on every target (JUCE's sources too). The runtime
# is linked into each program; the shared libraries take its symbols from the
# program that loads them, so that they are linked with undefined symbols
# allowed (the runtime's shared library of clang 14 does not run).
if(QV_TSAN)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "qv: QV_TSAN needs clang (-DCMAKE_CXX_COMPILER=clang++); ./qv test-tsan sets it")
    endif()
    if(QV_SANITIZE)
        message(FATAL_ERROR "qv: QV_TSAN and QV_SANITIZE do not go together")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Coverage: every program and library of the build counts the lines and
# branches it runs and writes the counts where LLVM_PROFILE_FILE says when it
# exits (./qv coverage merges and reports them).
if(QV_COVERAGE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QV_COVERAGE needs clang (-DCMAKE_CXX_COMPILER=clang++); ./qv coverage sets it")
    endif()
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
endif()

# A shared library of ours: strict warnings, finds its siblings in lib/ (in the build and in
# an installed tree alike).
function(qv_shared_library target)
    add_library(${target} SHARED ${ARGN})
    qv_strict(${target})
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# A program of ours: strict warnings, finds the libraries in ../lib (installed: the library
# folder beside the program's).
function(qv_program target)
    add_executable(${target} ${ARGN})
    qv_strict(${target})
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN/../lib"
                                               INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endfunction()

# qv_export_all_symbols(target): a Windows DLL exports only what is marked for
# export; a library whose classes are marked nothing (JUCE's, the host's)
# exports all its own symbols, though not those of the statically linked
# compiler run time, and its users import them by name.
function(qv_export_all_symbols target)
    if(MINGW)
        target_link_options(${target} PRIVATE LINKER:--export-all-symbols
            LINKER:--exclude-libs,libgcc_eh.a:libpthread.a:libwinpthread.a)
    elseif(WIN32)
        set_target_properties(${target} PROPERTIES WINDOWS_EXPORT_ALL_SYMBOLS ON)
    endif()
endfunction()

# qv_link_all_resolved(target): a library with every symbol resolved when it is linked. A
# Windows DLL must be (MSVC's linker always asks so); on Linux it is asked for, but for a
# ThreadSanitizer build, whose libraries take the runtime's symbols from the program that
# loads them.
function(qv_link_all_resolved target)
    if(MINGW OR (NOT WIN32 AND NOT QV_TSAN))
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

# qv_strip_shipped(target): a shipped Windows DLL or program leaves the build stripped; its
# debug information stays beside it, in <module>.debug, which a debugger finds
# through the module's debug link (MSVC keeps its symbols in .pdb files anyway).
function(qv_strip_shipped target)
    if(NOT MINGW OR NOT CMAKE_OBJCOPY)
        return()
    endif()
    set(module $<TARGET_FILE:${target}>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${module} ${module}.debug
        COMMAND ${CMAKE_OBJCOPY} --strip-all ${module}
        COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${module}.debug ${module}
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        COMMENT "Stripping ${target}, its debug information in $<TARGET_FILE_NAME:${target}>.debug"
        VERBATIM)
endfunction()
