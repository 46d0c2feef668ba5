cmake_minimum_required(VERSION 3.25)
# Checks that every project include points down the layers:
#
#   src/platform/main* -> app, screens, audio, render, online, protocol, game, util, platform
#   src/app            -> app, screens, audio, render, online, protocol, game, util, platform
#   src/screens        -> screens, audio, render, online, protocol, game, util, platform
#   src/audio          -> audio, render, util, platform
#   src/render         -> render, util, platform
#   src/game           -> game, util             (no SDL, no GL)
#   src/util           -> util                   (no SDL, no GL)
#   src/protocol       -> protocol, game, util   (no SDL, no GL)
#   src/online         -> online, protocol, game, util (no SDL, no GL)
#   src/server         -> server, protocol, game, util (no SDL, no GL)
#   src/platform, the rest -> platform
#   tools/sim          -> game, util, protocol and its own headers (no SDL, no GL)
#   tools/datagen      -> game, util and its own headers
#
# The platform seam is the one folder with two layers: its program
# (main.cpp and main_loop*) runs the game from above, its services
# (platform.h and platform_*.cpp) sit below the renderer. An include names
# a project header when its first folder is one of src/'s, in quotes or in
# angle brackets alike; SDL and GL headers are recognised in both forms
# too.
#
# Run by the build (cmake -DSOURCE_DIR=... -P check_layers.cmake) before the
# libraries compile; a wrong-way include stops the build with one line per
# include that breaks the rule. Tests and benchmarks may include anything.

set(allowed_program app screens audio render online protocol game util platform program)
set(allowed_app app screens audio render online protocol game util platform)
set(allowed_screens screens audio render online protocol game util platform)
set(allowed_audio audio render util platform)
set(allowed_render render util platform)
set(allowed_game game util)
set(allowed_util util)
set(allowed_protocol protocol game util)
set(allowed_online online protocol game util)
set(allowed_server server protocol game util)
set(allowed_platform platform)
set(allowed_sim game util protocol)
set(allowed_datagen game util)
set(no_window game util protocol online server sim)
set(layers app screens audio render game util platform protocol online server)

# The layer of a path below src/ ("platform/main_loop.h", "render/draw.h"),
# empty when its first folder is none of src/'s.
function(layer_of path out)
    set(layer "")
    if(path MATCHES "^platform/main[^/]*$")
        set(layer program)
    elseif(path MATCHES "^([^/]+)/")
        if(CMAKE_MATCH_1 IN_LIST layers)
            set(layer ${CMAKE_MATCH_1})
        endif()
    endif()
    set(${out} ${layer} PARENT_SCOPE)
endfunction()

# How the messages name a layer: by the folder or files it covers.
function(layer_names out)
    set(names "")
    foreach(layer IN LISTS ARGN)
        if(layer STREQUAL "program")
            list(APPEND names "platform/main*")
        elseif(layer STREQUAL "platform")
            list(APPEND names "platform (but main*)")
        else()
            list(APPEND names ${layer})
        endif()
    endforeach()
    list(JOIN names ", " joined)
    set(${out} ${joined} PARENT_SCOPE)
endfunction()

set(folders src/app src/screens src/audio src/render src/game src/util src/platform src/protocol src/online src/server tools/sim tools/datagen)
set(broken "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.c)
    foreach(file IN LISTS files)
        if(folder MATCHES "^src/")
            string(REGEX REPLACE "^src/" "" below_src ${file})
            layer_of("${below_src}" layer)
            layer_names(name ${layer})
            set(name "src/${name}")
        else()
            get_filename_component(layer ${folder} NAME)
            set(name ${folder})
        endif()
        layer_names(may ${allowed_${layer}})

        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]*)([>\"])")
                continue()
            endif()
            set(path ${CMAKE_MATCH_2})
            set(written "${CMAKE_MATCH_1}${path}${CMAKE_MATCH_3}")
            layer_of("${path}" included)
            if(path MATCHES "\\.\\.")
                list(APPEND broken "${file}: #include ${written}: name the layer's folder instead of going up with ..")
            elseif(included AND NOT included IN_LIST allowed_${layer})
                list(APPEND broken "${file}: #include ${written}: ${name} may include only ${may}")
            elseif(layer IN_LIST no_window AND path MATCHES "^(SDL|GL/|OpenGL/)")
                list(APPEND broken "${file}: #include ${written}: ${folder} runs without a window, no SDL or GL")
            endif()
        endforeach()
    endforeach()
endforeach()

if(broken)
    list(JOIN broken "\n  " lines)
    message(FATAL_ERROR "Includes that point the wrong way between the layers:\n  ${lines}")
endif()
