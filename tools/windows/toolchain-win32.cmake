# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# CMake toolchain for 32-bit Windows (x86) with Debian's mingw-w64. Its programs are checked here, not run:
# this machine's kernel runs no 32-bit code.
set(ZORVIN_MINGW_TRIPLE i686-w64-mingw32)
set(ZORVIN_MINGW_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
