# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails if PROGRAM needs Qt's GUI or widget library: the command-line tools must run without a display.
# Run as: cmake -DREADELF=<readelf> -DPROGRAM=<file> -P check_no_gui.cmake
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed MATCHES "libQt5Core")
  message(FATAL_ERROR "no Qt library found among the needed ones of ${PROGRAM}: ${needed}")
endif()
if(needed MATCHES "libQt5(Gui|Widgets)")
  message(FATAL_ERROR "${PROGRAM} needs a GUI library: ${needed}")
endif()
