# Cross-builds for 64-bit Windows with Debian's mingw-w64 (win32 threads,
# so no threading DLL is needed):
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_FIND_ROOT_PATH="<prefix of each library built for Windows>" ...
#
# Libraries, headers and packages are looked up only in mingw's own folder
# and in the prefixes given, never among the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTREL_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTREL_MINGW_HOST}-gcc-win32)
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_HOST}-g++-win32)
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_HOST}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VANTREL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime goes into the program, so that no libgcc or
# libstdc++ DLL has to travel with it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
