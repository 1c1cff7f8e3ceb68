# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails if a source of an engine target included a header of Qt's GUI or widget library, as the
# compiler's dependency files (*.o.d) of the build record it.
# Run as: cmake -DBUILD_DIR=<build folder> -DTARGETS=<target;...> -P check_engine_includes.cmake
set(found 0)
foreach(target IN LISTS TARGETS)
  file(GLOB_RECURSE depfiles "${BUILD_DIR}/*/CMakeFiles/${target}.dir/*.o.d")
  list(LENGTH depfiles count)
  math(EXPR found "${found} + ${count}")
  foreach(depfile IN LISTS depfiles)
    file(STRINGS "${depfile}" lines REGEX "/Qt(Gui|Widgets|OpenGL|PrintSupport)/")
    if(lines)
      list(GET lines 0 first)
      message(FATAL_ERROR "${target} includes a GUI header (${depfile}):\n${first}")
    endif()
  endforeach()
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "no dependency files of ${TARGETS} under ${BUILD_DIR}: build them first")
endif()
message(STATUS "${found} sources of ${TARGETS} include no GUI header")
