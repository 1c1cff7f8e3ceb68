# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What both Windows toolchains share: Debian's mingw-w64 compilers of the posix thread model (the model Qt
# is built with), the resource compiler, and searches that look only in the Windows trees: mingw-w64's own
# and the folders given in CMAKE_PREFIX_PATH (the cross-built Qt, the JSON header's folder), never the
# build machine's /usr. Included by toolchain-win32.cmake and toolchain-win64.cmake, which name the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZORVIN_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${ZORVIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVIN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORVIN_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER) # build tools (lrelease, python3) run on this machine
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
