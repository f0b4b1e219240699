# The parts of the tree and what each may use.
#
# A part is a folder at the top of the tree (wire/, protocol_layer/, head_unit/, ...). The top
# CMakeLists.txt adds each one with qv_add_part and declares there the parts it stands on:
#
#     qv_add_part(board_sim SHIPPED USES wire serial_line)
#
# Once every part is added, qv_check_parts() fails the configure on
#   - a USES that names no part, or a loop among the declarations;
#   - a target that links a target of another part, or builds on one of its programs
#     (add_dependencies), when its own part did not declare that part;
#   - a shipped part that reaches headers of another part outside that part's include/ folders
#     (the tests, the benchmarks and the fuzz targets may look inside the parts they try).
# It writes the declarations to parts.txt in the build tree, one part a line with the parts it
# may use, which the README's table of the parts is checked against.

# qv_add_part(dir [SHIPPED] [WHEN option] [USES part...]): one folder of the tree. Every folder
# is needed: a missing one fails the configure here rather than leaving a build without it.
# Added from the top of the tree, the folder is a part and USES names what it may use; a part
# built only WHEN an option is on is declared in every build all the same. Added from inside a
# part, it is a folder of that part, which has declared for it. A SHIPPED part is what users
# get (the libraries, the programs): a Release build compiles it as a release, without
# assertions (NDEBUG). The tests, the benchmarks and the fuzz targets keep theirs in every
# build, and so does a test program inside a shipped part (qv_add_test).
function(qv_add_part dir)
    cmake_parse_arguments(ARG "SHIPPED" "WHEN" "USES" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        message(FATAL_ERROR "qv: the part ${folder}/ is missing (no ${folder}/CMakeLists.txt); "
                            "every part of the tree is needed, restore it (git checkout -- ${folder})")
    endif()
    if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
        set_property(GLOBAL APPEND PROPERTY QV_PARTS ${dir})
        set_property(GLOBAL PROPERTY QV_PART_USES_${dir} "${ARG_USES}")
        set_property(GLOBAL PROPERTY QV_PART_SHIPPED_${dir} ${ARG_SHIPPED})
    elseif(ARG_USES OR ARG_WHEN)
        message(FATAL_ERROR "qv: ${folder}/ is a folder of a part; what it may use is declared "
                            "with its part in the top CMakeLists.txt")
    endif()
    if(ARG_WHEN AND NOT ${ARG_WHEN})
        return()
    endif()
    if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
        set_property(GLOBAL PROPERTY QV_PART_ADDED_${dir} TRUE)
    endif()
    if(NOT ARG_SHIPPED)
        add_subdirectory(${dir})
        return()
    endif()
    # The part's folder takes its definitions from this one as it is added.
    get_directory_property(definitions COMPILE_DEFINITIONS)
    set_property(DIRECTORY APPEND PROPERTY COMPILE_DEFINITIONS $<$<CONFIG:Release>:NDEBUG>)
    add_subdirectory(${dir})
    set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${definitions}")
endfunction()

# The part that a target of ours belongs to, or "" for one that is not ours (JUCE's).
function(qv_part_of target out)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    get_target_property(imported ${target} IMPORTED)
    set(part "")
    if(NOT imported)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
        string(REGEX REPLACE "/.*" "" top "${rel}")
        get_property(parts GLOBAL PROPERTY QV_PARTS)
        if(top IN_LIST parts)
            set(part ${top})
        endif()
    endif()
    set(${out} "${part}" PARENT_SCOPE)
endfunction()

# The targets that a list of link items names, without the generator expressions that only
# say when (a link for the build tree only, a link that passes no usage on).
function(qv_named_targets items out)
    set(targets "")
    foreach(item ${items})
        string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY):(.*)>$" "\\2" item "${item}")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT item MATCHES "\\$<" AND TARGET ${item})
            list(APPEND targets ${item})
        endif()
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Every link and program dependency of a target, as targets.
function(qv_target_links target out)
    get_target_property(type ${target} TYPE)
    set(items "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(depends ${target} MANUALLY_ADDED_DEPENDENCIES)
        foreach(list links depends)
            if(${list})
                list(APPEND items ${${list}})
            endif()
        endforeach()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND items ${interface})
    endif()
    qv_named_targets("${items}" targets)
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The targets that folder dir and the folders below it define.
function(qv_folder_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder ${folders})
        qv_folder_targets(${folder} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Every part in left uses one in left: walk from the first along such uses until a part comes
# again, and name the loop that walk went round.
function(qv_report_loop left)
    list(GET left 0 part)
    set(walk "")
    while(NOT part IN_LIST walk)
        list(APPEND walk ${part})
        get_property(uses GLOBAL PROPERTY QV_PART_USES_${part})
        foreach(used ${uses})
            if(used IN_LIST left)
                set(part ${used})
                break()
            endif()
        endforeach()
    endwhile()
    list(FIND walk ${part} start)
    list(SUBLIST walk ${start} -1 loop)
    list(APPEND loop ${part})
    string(REPLACE ";" " -> " loop "${loop}")
    message(FATAL_ERROR "qv: the parts use each other in a loop (${loop}); a part may use only "
                        "parts below it")
endfunction()

# The declarations name parts that exist, and stand on each other without a loop.
function(qv_check_declarations)
    get_property(parts GLOBAL PROPERTY QV_PARTS)
    foreach(part ${parts})
        get_property(uses GLOBAL PROPERTY QV_PART_USES_${part})
        foreach(used ${uses})
            if(NOT used IN_LIST parts)
                message(FATAL_ERROR "qv: the part ${part}/ declares that it uses ${used}, "
                                    "which is no part of the tree (the parts: ${parts})")
            endif()
        endforeach()
    endforeach()
    # Take away, round by round, the parts whose every used part is gone: what stays holds a loop.
    set(left ${parts})
    while(left)
        set(stands "")
        foreach(part ${left})
            get_property(uses GLOBAL PROPERTY QV_PART_USES_${part})
            set(free TRUE)
            foreach(used ${uses})
                if(used IN_LIST left)
                    set(free FALSE)
                endif()
            endforeach()
            if(free)
                list(APPEND stands ${part})
            endif()
        endforeach()
        if(NOT stands)
            qv_report_loop("${left}")
        endif()
        list(REMOVE_ITEM left ${stands})
    endwhile()
endfunction()

# Whether a header folder of the tree is one that part exports: an include/ folder in it.
function(qv_is_exported_folder folder part out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
    file(RELATIVE_PATH built ${CMAKE_BINARY_DIR} ${folder})
    if(rel MATCHES "^\\.\\." OR IS_ABSOLUTE "${rel}" OR NOT built MATCHES "^\\.\\.")
        # Outside the sources: the system's, or headers the build makes.
        set(${out} TRUE PARENT_SCOPE)
    elseif(rel MATCHES "^${part}/(.*/)?include(/|$)")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# A shipped target sees, of the other parts it reaches through its links, only their include/
# folders.
function(qv_check_headers target part)
    qv_target_links(${target} pending)
    set(seen "")
    while(pending)
        list(POP_FRONT pending linked)
        if(linked IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${linked})
        qv_part_of(${linked} owner)
        if(owner AND NOT owner STREQUAL part)
            get_property(folders TARGET ${linked} PROPERTY INTERFACE_INCLUDE_DIRECTORIES)
            foreach(folder ${folders})
                string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" folder "${folder}")
                if(folder MATCHES "\\$<")
                    continue()
                endif()
                get_filename_component(folder ${folder} ABSOLUTE)
                qv_is_exported_folder(${folder} ${owner} exported)
                if(NOT exported)
                    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
                    message(FATAL_ERROR "qv: ${target} (${part}/) reaches ${rel}/ through "
                                        "${linked}; a part shows others only its include/ "
                                        "folders: move the headers it needs there")
                endif()
            endforeach()
        endif()
        get_property(interface TARGET ${linked} PROPERTY INTERFACE_LINK_LIBRARIES)
        qv_named_targets("${interface}" more)
        list(APPEND pending ${more})
    endwhile()
endfunction()

# qv_check_parts(): after every part is added; see the top of this file.
function(qv_check_parts)
    qv_check_declarations()
    get_property(parts GLOBAL PROPERTY QV_PARTS)
    set(table "")
    foreach(part ${parts})
        get_property(uses GLOBAL PROPERTY QV_PART_USES_${part})
        get_property(shipped GLOBAL PROPERTY QV_PART_SHIPPED_${part})
        string(REPLACE ";" " " line "${part} ${uses}")
        string(STRIP "${line}" line)
        string(APPEND table "${line}\n")
        get_property(added GLOBAL PROPERTY QV_PART_ADDED_${part})
        set(targets "")
        if(added)
            qv_folder_targets(${CMAKE_SOURCE_DIR}/${part} targets)
        endif()
        foreach(target ${targets})
            qv_target_links(${target} linked)
            foreach(other ${linked})
                qv_part_of(${other} owner)
                if(owner AND NOT owner STREQUAL part AND NOT owner IN_LIST uses)
                    message(FATAL_ERROR "qv: ${target} (${part}/) uses ${other} of ${owner}/, "
                                        "a part that ${part}/ does not declare: add ${owner} "
                                        "to the USES of ${part} in the top CMakeLists.txt if "
                                        "${part}/ may stand on it, or take the link away")
                endif()
            endforeach()
            if(shipped)
                qv_check_headers(${target} ${part})
            endif()
        endforeach()
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/parts.txt "${table}")
endfunction()
