cmake_minimum_required(VERSION 3.25)
# Checks that every project include points down the layers:
#
#   src/app      -> app, screens, render, game, util
#   src/screens  -> screens, render, game, util
#   src/render   -> render, util
#   src/game     -> game, util           (no SDL, no GL)
#   src/util     -> util                 (no SDL, no GL)
#   tools/sim    -> game, util and its own headers (no SDL, no GL)
#   tools/datagen-> game, util and its own headers
#
# Run by the build (cmake -DSOURCE_DIR=... -P check_layers.cmake) before the
# libraries compile; a wrong-way include stops the build with one line per
# include that breaks the rule. Tests and benchmarks may include anything.

set(allowed_app app screens render game util)
set(allowed_screens screens render game util)
set(allowed_render render util)
set(allowed_game game util)
set(allowed_util util)
set(allowed_sim game util)
set(allowed_datagen game util)
set(no_window game util sim)
set(layers app screens render game util)

set(folders src/app src/screens src/render src/game src/util tools/sim tools/datagen)
set(broken "")
foreach(folder IN LISTS folders)
    get_filename_component(layer ${folder} NAME)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.c)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
                set(path ${CMAKE_MATCH_1})
                if(path MATCHES "\\.\\.")
                    list(APPEND broken "${file}: #include \"${path}\": name the layer's folder instead of going up with ..")
                elseif(path MATCHES "^([^/]+)/")
                    set(top ${CMAKE_MATCH_1})
                    if(top IN_LIST layers AND NOT top IN_LIST allowed_${layer})
                        list(JOIN allowed_${layer} ", " may)
                        list(APPEND broken "${file}: #include \"${path}\": ${folder} may include only ${may}")
                    endif()
                endif()
            elseif(layer IN_LIST no_window AND line MATCHES "#[ \t]*include[ \t]*<((SDL|GL/|OpenGL/)[^>]*)>")
                list(APPEND broken "${file}: #include <${CMAKE_MATCH_1}>: ${folder} runs without a window, no SDL or GL")
            endif()
        endforeach()
    endforeach()
endforeach()

if(broken)
    list(JOIN broken "\n  " lines)
    message(FATAL_ERROR "Includes that point the wrong way between the layers:\n  ${lines}")
endif()
