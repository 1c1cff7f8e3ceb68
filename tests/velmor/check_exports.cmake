# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless the shared library LIBRARY defines exactly the eight calendar functions in its dynamic symbol table.
# Run as: cmake -DNM=<nm> -DLIBRARY=<file> -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
list(FILTER symbols EXCLUDE REGEX "^$")
list(SORT symbols)
set(expected dastin fourNums jqHMS lJQ lmDays lmonth lyDays velmor)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported: ${symbols}\nexpected: ${expected}")
endif()
