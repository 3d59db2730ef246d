# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# The posix thread model compilers: the win32 model ones have no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SWIRL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SWIRL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SWIRL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SWIRL_MINGW_TRIPLE}-windres)
# Libraries and packages come from the mingw root and from the prefixes given on the command
# line (CMAKE_PREFIX_PATH, e.g. SDL2 built for Windows); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SWIRL_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
