# cmake -DLAYERS=FILE -DDIRECTION=up|down -DSOURCE_DIR=DIR -DWORK=DIR -P floors.cmake
# The layers' floors, with each layer's own include folders and definitions (FILE, written by
# tests/CMakeLists.txt). up: from each layer, an include of a layer above or beside it, or of a
# header that is not its own (the framework in rules, another layer's generated header), fails
# to compile for want of that header. down: a source of each layer that includes itself, each
# layer below it and its own generated header compiles. Only the preprocessor runs: the include
# path alone decides, and the test stays cheap.

cmake_minimum_required (VERSION 3.22)

# layer | the layers it may include | headers outside any layer it alone may include
set (floors
    "rules||"
    "firmware|rules|BuiltInFirmwareData.h"
    "interface|rules|"
    "protocol|rules firmware interface|"
    "session|rules firmware interface protocol|"
    "app|rules firmware interface protocol session|ZentrixIcons.h")
set (framework_header juce_core/juce_core.h)

include (${LAYERS})    # compiler, layers, and <layer>_includes and <layer>_definitions of each

set (planned)
foreach (row IN LISTS floors)
    string (REGEX REPLACE "\\|.*" "" layer "${row}")
    list (APPEND planned ${layer})
endforeach()
list (SORT planned)
list (SORT layers)
if (NOT planned STREQUAL layers)
    message (FATAL_ERROR "FAIL: the build has the layers \"${layers}\", this test plans \"${planned}\"")
endif()

# A header of each layer stands for it: the first of its folder.
foreach (layer IN LISTS layers)
    file (GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h)
    list (GET headers 0 header_${layer})
endforeach()

file (MAKE_DIRECTORY ${WORK})

# preprocess (LAYER NAME HEADER...): a source NAME.cpp that includes HEADER..., preprocessed as
# LAYER's sources are; sets result and errors in the caller.
function (preprocess layer name)
    list (TRANSFORM ARGN REPLACE "(.+)" "#include <\\1>\n" OUTPUT_VARIABLE lines)
    string (JOIN "" text ${lines})
    file (WRITE ${WORK}/${name}.cpp "${text}")
    set (include_flags ${${layer}_includes})
    set (definition_flags ${${layer}_definitions})
    list (FILTER definition_flags EXCLUDE REGEX "^$")
    list (TRANSFORM include_flags PREPEND -I)
    list (TRANSFORM definition_flags PREPEND -D)
    execute_process (COMMAND ${compiler} -std=c++17 -E -o /dev/null ${include_flags} ${definition_flags} ${WORK}/${name}.cpp
                     RESULT_VARIABLE code ERROR_VARIABLE output)
    set (result ${code} PARENT_SCOPE)
    set (errors "${output}" PARENT_SCOPE)
endfunction()

set (failures "")
set (checked 0)
foreach (row IN LISTS floors)
    string (REPLACE "|" ";" fields "${row}|")
    list (GET fields 0 layer)
    list (GET fields 1 below)
    list (GET fields 2 own_generated)
    string (REPLACE " " ";" below "${below}")
    string (REPLACE " " ";" own_generated "${own_generated}")

    if (DIRECTION STREQUAL "down")
        set (wanted)
        foreach (other ${layer} ${below})
            list (APPEND wanted ${header_${other}})
        endforeach()
        list (APPEND wanted ${own_generated})
        if (NOT layer STREQUAL "rules")
            list (APPEND wanted ${framework_header})
        endif()
        preprocess (${layer} down-${layer} ${wanted})
        math (EXPR checked "${checked} + 1")
        if (NOT result EQUAL 0)
            string (REPLACE ";" " " wanted "${wanted}")
            string (APPEND failures "${layer} cannot include ${wanted}:\n${errors}\n")
        endif()
        continue()
    endif()

    # Up or beside: every layer it may not include, and what is not its own.
    set (refused)
    foreach (other IN LISTS layers)
        if (NOT other STREQUAL layer AND NOT other IN_LIST below)
            list (APPEND refused ${header_${other}})
        endif()
    endforeach()
    foreach (generated BuiltInFirmwareData.h ZentrixIcons.h)
        if (NOT generated IN_LIST own_generated)
            list (APPEND refused ${generated})
        endif()
    endforeach()
    if (layer STREQUAL "rules")
        list (APPEND refused ${framework_header})
    endif()

    foreach (header IN LISTS refused)
        string (MAKE_C_IDENTIFIER "up-${layer}-${header}" name)
        preprocess (${layer} ${name} ${header})
        math (EXPR checked "${checked} + 1")
        string (FIND "${errors}" "${header}: No such file or directory" gcc_missing)
        string (FIND "${errors}" "'${header}' file not found" clang_missing)
        if (result EQUAL 0)
            string (APPEND failures "${layer} includes ${header}, which is not its own or below it\n")
        elseif (gcc_missing EQUAL -1 AND clang_missing EQUAL -1)
            string (APPEND failures "${layer} including ${header} failed, but not for want of it:\n${errors}\n")
        endif()
    endforeach()
endforeach()

if (failures)
    message (FATAL_ERROR "FAIL:\n${failures}")
endif()
if (DIRECTION STREQUAL "down")
    message ("PASS: each of the ${checked} layers includes itself and the layers below it")
else()
    message ("PASS: ${checked} includes of a layer above or beside, or of a header not a layer's own, do not compile")
endif()
