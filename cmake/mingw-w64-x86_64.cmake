# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, for std::thread and std::mutex), running the results under
# wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_velno_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_velno_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_velno_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_velno_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_velno_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine runs the test programs (its wrapper picks wine64 for them).
find_program(VELNO_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELNO_WINE})
