# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# CMake toolchain for 64-bit Windows (x86-64) with Debian's mingw-w64. Programs it builds run here under
# Debian's wine64, so CTest and custom commands run them through it.
set(ZORVIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZORVIN_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
find_program(ZORVIN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ZORVIN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVIN_WINE64})
endif()
