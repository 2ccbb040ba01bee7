# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix) and
# runs what it built (the tests, their discovery) through Wine (Debian: wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KARVEX_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model: the one in which std::thread and std::mutex exist.
find_program(CMAKE_CXX_COMPILER NAMES ${KARVEX_MINGW_TRIPLET}-g++-posix ${KARVEX_MINGW_TRIPLET}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KARVEX_MINGW_TRIPLET}-gcc-posix ${KARVEX_MINGW_TRIPLET}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${KARVEX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KARVEX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file that runs on a clean Windows: the C++ runtime, libgcc and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine, in a Wine prefix made on first use (some 700 MB) and
# shared by every build folder of the user: by default in the user's cache folder, outside
# the build folders.
if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
    set(KARVEX_CACHE_HOME "$ENV{XDG_CACHE_HOME}")
else()
    set(KARVEX_CACHE_HOME "$ENV{HOME}/.cache")
endif()
set(KARVEX_WINE_PREFIX "${KARVEX_CACHE_HOME}/karvex/wine-prefix" CACHE PATH
    "The Wine prefix the tests of a Windows build run in")
find_program(KARVEX_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(KARVEX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/wine-run ${KARVEX_WINE_PREFIX} ${KARVEX_WINE})
endif()
