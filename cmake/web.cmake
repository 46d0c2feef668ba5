# The web build (emcmake cmake): emscripten brings SDL 1.2's API, OpenGL
# and GLU as JavaScript libraries of its own, so there is nothing to find
# (its FindSDL finds headers only, its FindOpenGL makes no targets). The
# game's immediate-mode drawing runs on WebGL through emscripten's legacy
# GL emulation. zlib and libpng are compiled in from their sources
# (cmake/zlib_libpng.cmake; scripts/build-web.sh names them).
if(VANTREL_TESTS OR VANTREL_BENCH)
    message(FATAL_ERROR "the web build has no tests or benchmarks of its own: configure with "
                        "-DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF (scripts/build-web.sh does)")
endif()

# Everything built for the page, the libraries compiled from source too, is
# optimized across files when linked (-flto), and has no C++ exceptions or
# run-time type information: nothing of the game's throws, catches or asks
# for a type (an exception from the standard library stopped the page
# before as well: emscripten catches none by default). 3 KB less of the
# page's download.
add_compile_options(-flto -fno-exceptions -fno-rtti)
add_link_options(-flto -fno-exceptions -fno-rtti)

add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(OpenGL::GLU INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sLEGACY_GL_EMULATION=1)

# The closure compiler (scripts/build-web.sh installs it from
# scripts/closure-compiler/ and names its command here): emcc runs it over
# the page's JavaScript, which it shortens by two fifths gzipped. It
# renames every property it does not know of, so the page's own names are
# written in quotes where the game's JavaScript meets the page's
# (Module["vantrelBuffer"], window["vantrelPage"]). Without it the page is
# built as before, only larger.
set(VANTREL_CLOSURE_COMPILER "" CACHE FILEPATH
    "google-closure-compiler command for the page's JavaScript (empty: none, a larger page)")
if(NOT VANTREL_CLOSURE_COMPILER)
    message(STATUS "No closure compiler (scripts/build-web.sh installs one): the page's JavaScript is not shortened")
endif()

# The page around the game: packaging/web/index.html loads vantrel.js,
# which fetches vantrel.wasm; the pictures and the font are packed into
# vantrel.data and appear under data/ as on the desktop.
function(vantrel_web_page_options target)
    target_link_options(${target} PRIVATE
        --preload-file ${PROJECT_SOURCE_DIR}/data@/data
        -sENVIRONMENT=web
        # Start-up's largest need is the board picture's upload (1024 x
        # 1024: 4 MB of pixels and 20 MB of working tables); growing the
        # heap to it on the way costs time before the first frame.
        -sINITIAL_MEMORY=48MB
        -sALLOW_MEMORY_GROWTH=1
        -sLEGACY_GL_EMULATION=1
        -sEXPORTED_RUNTIME_METHODS=[]
        -sMALLOC=emmalloc
        -sSUPPORT_ERRNO=0
        # Strings from the game's memory through the browser's TextDecoder
        # alone (every browser the page runs in has it).
        -sTEXTDECODER=2
        -sGL_TRACK_ERRORS=0
        -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
        -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0
        -sGL_EMULATE_GLES_VERSION_STRING_FORMAT=0
        -Oz
    )
    if(VANTREL_CLOSURE_COMPILER)
        # emcc takes the command from its environment only.
        target_link_options(${target} PRIVATE --closure 1)
        set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
            ${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${VANTREL_CLOSURE_COMPILER})
    endif()
    # A changed picture packs vantrel.data again.
    file(GLOB dataFiles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dataFiles})
endfunction()
