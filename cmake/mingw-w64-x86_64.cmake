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

# Programs built here run under Wine, in a prefix of the build folder's own, made on first use.
find_program(KARVEX_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(KARVEX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wine-prefix ${KARVEX_WINE})
endif()
