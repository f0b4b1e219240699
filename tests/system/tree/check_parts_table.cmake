# Compares the README's table of the parts with the declarations of the configure: the same
# parts in the same order, each with the same parts it may use.
#   cmake -DREADME=README.md -DDECLARED=build/parts.txt -P check_parts_table.cmake
file(STRINGS ${README} rows REGEX "^\\| `[a-z_]+/` \\|")
set(table "")
foreach(row ${rows})
    string(REGEX MATCH "^\\| `([a-z_]+)/` \\|" head "${row}")
    set(part ${CMAKE_MATCH_1})
    string(REGEX MATCH "\\|([^|]*)\\|$" last "${row}")
    string(REGEX MATCHALL "`[a-z_]+`" uses "${CMAKE_MATCH_1}")
    string(REPLACE "`" "" uses "${uses}")
    string(REPLACE ";" " " line "${part} ${uses}")
    string(STRIP "${line}" line)
    list(APPEND table "${line}")
endforeach()
file(STRINGS ${DECLARED} declared)
if(NOT table STREQUAL declared)
    string(REPLACE ";" "\n  " table "${table}")
    string(REPLACE ";" "\n  " declared "${declared}")
    message(FATAL_ERROR "the README's table of the parts:\n  ${table}\n"
                        "the declarations in the top CMakeLists.txt:\n  ${declared}")
endif()
