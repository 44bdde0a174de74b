# SPDX-License-Identifier: GPL-3.0-or-later
# CMake toolchain: Debian's mingw-w64 (posix threads) building x86_64 Windows
# programs: the Windows build of tools/test-windows, and Qt for Windows built
# from source by tools/windows-qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR     /usr/bin/${TOOLCHAIN_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${TOOLCHAIN_PREFIX}-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for Windows (tools/windows-qt), when the build is given its folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVORAN_QT_WIN)
if(KELVORAN_QT_WIN)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KELVORAN_QT_WIN})
  list(PREPEND CMAKE_PREFIX_PATH ${KELVORAN_QT_WIN}/lib/cmake)
endif()
