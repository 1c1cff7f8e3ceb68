# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless folders A and B hold the same files, byte for byte.
# Run as: cmake -DA=<folder> -DB=<folder> -P compare_folders.cmake
file(GLOB in_a RELATIVE ${A} ${A}/*)
file(GLOB in_b RELATIVE ${B} ${B}/*)
list(SORT in_a)
list(SORT in_b)
if(NOT in_a STREQUAL in_b OR NOT in_a)
  message(FATAL_ERROR "different or no files: ${A}: ${in_a}; ${B}: ${in_b}")
endif()
set(differ)
foreach(name IN LISTS in_a)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${A}/${name} ${B}/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND differ ${name})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "differ: ${differ} (${A} against ${B})")
endif()
message(STATUS "the same: ${in_a}")
