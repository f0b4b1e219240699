# Common settings for the project's own targets.

# Warnings as errors for code of ours (JUCE's sources are compiled without
# them), and every name it links must be a target: a renamed or missing library
# fails the configure instead of becoming a -l flag that fails the link. The
# system's own libraries are linked as flags (-lutil).
function(qv_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    set_target_properties(${target} PROPERTIES LINK_LIBRARIES_ONLY_TARGETS ON)
endfunction()

if(QV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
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

# A shared library of ours: strict warnings, finds its siblings in lib/.
function(qv_shared_library target)
    add_library(${target} SHARED ${ARGN})
    qv_strict(${target})
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
endfunction()

# A program of ours: strict warnings, finds the libraries in ../lib.
function(qv_program target)
    add_executable(${target} ${ARGN})
    qv_strict(${target})
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN/../lib")
endfunction()

# qv_add_part(dir): one part of the tree. Every part is needed: a missing one
# fails the configure here rather than leaving a build without it.
function(qv_add_part dir)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        file(RELATIVE_PATH part ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
        message(FATAL_ERROR "qv: the part ${part}/ is missing (no ${part}/CMakeLists.txt); "
                            "every part of the tree is needed, restore it (git checkout -- ${part})")
    endif()
    add_subdirectory(${dir})
endfunction()
