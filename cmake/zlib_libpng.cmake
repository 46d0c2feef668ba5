# zlib and libpng compiled from their source folders into the game's own
# build, by the build's own compiler with its own flags. This is how the
# builds for other machines get them: the Windows build (mingw-w64), the
# web build (emscripten) and the fuzz build (clang, with libFuzzer's
# coverage and the sanitizers, so that libFuzzer sees the paths an input
# takes inside the decoder and the sanitizers check libpng's own reads and
# writes). Their scripts fetch Debian's source packages
# (scripts/lib/debian-sources.sh) and name the folders:
#
#   -DVANTREL_ZLIB_SOURCE=<zlib source folder>
#   -DVANTREL_LIBPNG_SOURCE=<libpng 1.6 source folder>
#
# libpng may be given alone (it then links the system's zlib); without
# either, both are the system's, found as usual. The source folders are
# only read.
set(VANTREL_ZLIB_SOURCE "" CACHE PATH "zlib source folder to compile into the game (empty: the system's zlib)")
set(VANTREL_LIBPNG_SOURCE "" CACHE PATH "libpng source folder to compile into the game (empty: the system's libpng)")

# The headers a user of the libraries includes, copied together into one
# folder of the build: the source folders' other headers stay private.
set(vantrelThirdPartyInclude ${PROJECT_BINARY_DIR}/third-party/include)

if(VANTREL_ZLIB_SOURCE AND NOT VANTREL_LIBPNG_SOURCE)
    message(FATAL_ERROR "VANTREL_ZLIB_SOURCE is given without VANTREL_LIBPNG_SOURCE: the system's libpng "
                        "would bring the system's zlib along")
endif()

if(VANTREL_ZLIB_SOURCE)
    set(source ${VANTREL_ZLIB_SOURCE})
    if(NOT EXISTS ${source}/inflate.c OR NOT EXISTS ${source}/zlib.h)
        message(FATAL_ERROR "VANTREL_ZLIB_SOURCE=${source} is not a zlib source folder (no inflate.c, zlib.h)")
    endif()
    # The stream functions only: the game never reads .gz files.
    set(files)
    foreach(name adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
        list(APPEND files ${source}/${name}.c)
    endforeach()
    add_library(third_party_zlib STATIC ${files})
    configure_file(${source}/zlib.h ${vantrelThirdPartyInclude}/zlib.h COPYONLY)
    configure_file(${source}/zconf.h ${vantrelThirdPartyInclude}/zconf.h COPYONLY)
    target_include_directories(third_party_zlib SYSTEM PUBLIC ${vantrelThirdPartyInclude})
    target_compile_options(third_party_zlib PRIVATE -w)
    # In the page, the smallest zlib that gives the same results: the CRC
    # a byte at a time (its portable code) rather than on braids of words,
    # since crc32.c leaves out the braided code and its 4 KB of tables when
    # its word size W is not defined, which Z_TESTW=0 asks for (checking
    # the pictures' 1.6 MB takes a few milliseconds longer); and inflate's
    # fixed Huffman tables built on first use rather than stored
    # (BUILDFIXED, which zlib offers where one thread inflates, as in a
    # page). 5.6 KB less of the download.
    if(EMSCRIPTEN)
        target_compile_definitions(third_party_zlib PRIVATE Z_TESTW=0 BUILDFIXED)
    endif()
    add_library(ZLIB::ZLIB ALIAS third_party_zlib)
elseif(VANTREL_LIBPNG_SOURCE)
    find_package(ZLIB REQUIRED)
endif()

# One step of vantrel_libpng_config, run in WORK: the command stops the
# configuration when it fails.
function(vantrel_libpng_config_step work)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${work}
        RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(failed)
        string(REPLACE ";" " " shown "${ARGN}")
        message(FATAL_ERROR "configuring libpng failed: ${shown}\n${log}")
    endif()
endfunction()
# Writes OUTPUT, libpng's pnglibconf.h for the options of
# cmake/libpng_read.dfa, the way libpng's own scripts/pnglibconf.mak makes
# it: its awk scripts turn the options into a C file, the build's C
# compiler preprocesses that (with zlib.h, for the zlib version libpng
# checks against), and a last awk script writes the header. Done when
# configuring; OUTPUT is rewritten only when it changes.
function(vantrel_libpng_config source output)
    set(dfa ${PROJECT_SOURCE_DIR}/cmake/libpng_read.dfa)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dfa})
    find_program(VANTREL_AWK NAMES gawk mawk nawk awk)
    if(NOT VANTREL_AWK)
        message(FATAL_ERROR "no awk to configure libpng with (Debian: mawk)")
    endif()
    if(TARGET third_party_zlib)
        set(zlibInclude ${vantrelThirdPartyInclude})
    else()
        set(zlibInclude ${ZLIB_INCLUDE_DIRS})
    endif()
    set(work ${PROJECT_BINARY_DIR}/third-party/libpng-config)
    file(MAKE_DIRECTORY ${work})
    file(WRITE ${work}/pnglibconf.c "#include \"pnglibconf.dfn\"\n")
    file(REMOVE ${work}/pnglibconf.h)
    vantrel_libpng_config_step(${work} ${VANTREL_AWK} -f ${source}/scripts/options.awk out=pnglibconf.pre
        version=search ${source}/pngconf.h ${source}/scripts/pnglibconf.dfa ${dfa})
    vantrel_libpng_config_step(${work} ${VANTREL_AWK} -f ${source}/scripts/options.awk out=pnglibconf.dfn
        pnglibconf.pre)
    vantrel_libpng_config_step(${work} ${CMAKE_C_COMPILER} -E -I${work} -I${zlibInclude} pnglibconf.c
        -o pnglibconf.out)
    vantrel_libpng_config_step(${work} ${VANTREL_AWK} -f ${source}/scripts/dfn.awk out=pnglibconf.h pnglibconf.out)
    if(NOT EXISTS ${work}/pnglibconf.h)
        message(FATAL_ERROR "configuring libpng wrote no pnglibconf.h (${work})")
    endif()
    configure_file(${work}/pnglibconf.h ${output} COPYONLY)
endfunction()

if(VANTREL_LIBPNG_SOURCE)
    set(source ${VANTREL_LIBPNG_SOURCE})
    if(NOT EXISTS ${source}/png.c OR NOT EXISTS ${source}/scripts/pnglibconf.dfa
       OR NOT EXISTS ${source}/scripts/options.awk OR NOT EXISTS ${source}/scripts/dfn.awk)
        message(FATAL_ERROR "VANTREL_LIBPNG_SOURCE=${source} is not a libpng 1.6 source folder "
                            "(no png.c, scripts/pnglibconf.dfa, options.awk, dfn.awk)")
    endif()
    set(files)
    foreach(name png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans
                 pngwio pngwrite pngwtran pngwutil)
        list(APPEND files ${source}/${name}.c)
    endforeach()
    add_library(third_party_libpng STATIC ${files})
    # libpng's configuration, the same on every machine: the reader the
    # game uses and nothing else (cmake/libpng_read.dfa; no writing, so the
    # data tools, which write PNG, need the system's libpng), and none of
    # the processor-specific filter code (which lives in files of its own).
    vantrel_libpng_config(${source} ${vantrelThirdPartyInclude}/pnglibconf.h)
    configure_file(${source}/png.h ${vantrelThirdPartyInclude}/png.h COPYONLY)
    configure_file(${source}/pngconf.h ${vantrelThirdPartyInclude}/pngconf.h COPYONLY)
    target_compile_definitions(third_party_libpng PRIVATE
        PNG_ARM_NEON_OPT=0 PNG_MIPS_MSA_OPT=0 PNG_POWERPC_VSX_OPT=0 PNG_INTEL_SSE_OPT=0)
    target_include_directories(third_party_libpng SYSTEM PUBLIC ${vantrelThirdPartyInclude})
    target_compile_options(third_party_libpng PRIVATE -w)
    target_link_libraries(third_party_libpng PUBLIC ZLIB::ZLIB)
    if(NOT WIN32)
        target_link_libraries(third_party_libpng PUBLIC m)
    endif()
    add_library(PNG::PNG ALIAS third_party_libpng)
else()
    find_package(PNG REQUIRED)
endif()
