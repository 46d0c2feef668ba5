# The fuzz build's own libpng. With VANTREL_FUZZ_LIBPNG_SOURCE naming a
# libpng source folder (scripts/fuzz.sh fetches Debian's), libpng is
# compiled here with the same instrumentation as the game's code and used
# in place of the system's: libFuzzer then sees which paths inside the
# decoder an input takes, and the sanitizers check libpng's own reads and
# writes. Without it the fuzz build links the system's libpng.
set(VANTREL_FUZZ_LIBPNG_SOURCE "" CACHE PATH "libpng source folder to build into the fuzz build")
if(VANTREL_FUZZ_LIBPNG_SOURCE)
    find_package(ZLIB REQUIRED)
    set(source ${VANTREL_FUZZ_LIBPNG_SOURCE})
    configure_file(${source}/scripts/pnglibconf.h.prebuilt ${PROJECT_BINARY_DIR}/fuzz-libpng/pnglibconf.h COPYONLY)
    add_library(vantrel_fuzz_libpng STATIC
        ${source}/png.c ${source}/pngerror.c ${source}/pngget.c ${source}/pngmem.c ${source}/pngpread.c
        ${source}/pngread.c ${source}/pngrio.c ${source}/pngrtran.c ${source}/pngrutil.c ${source}/pngset.c
        ${source}/pngtrans.c ${source}/pngwio.c ${source}/pngwrite.c ${source}/pngwtran.c ${source}/pngwutil.c)
    target_include_directories(vantrel_fuzz_libpng PUBLIC ${source} ${PROJECT_BINARY_DIR}/fuzz-libpng)
    target_compile_options(vantrel_fuzz_libpng PRIVATE -w)
    target_link_libraries(vantrel_fuzz_libpng PUBLIC ZLIB::ZLIB m)
    # The name the renderer links: find_package(PNG) keeps a target that
    # already exists.
    add_library(PNG::PNG ALIAS vantrel_fuzz_libpng)
endif()
