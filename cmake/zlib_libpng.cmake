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
    add_library(ZLIB::ZLIB ALIAS third_party_zlib)
elseif(VANTREL_LIBPNG_SOURCE)
    find_package(ZLIB REQUIRED)
endif()

if(VANTREL_LIBPNG_SOURCE)
    set(source ${VANTREL_LIBPNG_SOURCE})
    if(NOT EXISTS ${source}/png.c OR NOT EXISTS ${source}/scripts/pnglibconf.h.prebuilt)
        message(FATAL_ERROR "VANTREL_LIBPNG_SOURCE=${source} is not a libpng 1.6 source folder "
                            "(no png.c, scripts/pnglibconf.h.prebuilt)")
    endif()
    set(files)
    foreach(name png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans
                 pngwio pngwrite pngwtran pngwutil)
        list(APPEND files ${source}/${name}.c)
    endforeach()
    add_library(third_party_libpng STATIC ${files})
    # libpng's stock configuration, the same on every machine: none of the
    # processor-specific filter code (which lives in files of its own).
    configure_file(${source}/scripts/pnglibconf.h.prebuilt ${vantrelThirdPartyInclude}/pnglibconf.h COPYONLY)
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
