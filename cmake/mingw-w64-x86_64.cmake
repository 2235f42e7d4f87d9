# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# The POSIX thread model, for the standard library's threads and mutexes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KQV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KQV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KQV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KQV_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KQV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program stands alone: no runtime DLL beside it, only the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run under Wine when built on Linux.
find_program(KQV_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(KQV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KQV_WINE})
endif()
