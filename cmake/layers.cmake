# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers of the program: which folder's sources may include headers of which folder (a folder may
# always include its own). Every build checks the includes of every source against this table first
# (target zorvin_layers) and stops at one that reaches a folder its row does not list.
#
#   folder     may include
set(ZORVIN_LAYERS
  "terminal  :"
  "language  : terminal"
  "calendar  : velmor"
  "json      : terminal"
  "casting   : calendar terminal"
  "reading   : calendar casting json language"
  "records   : casting json"
  "casebook  : calendar casting json language reading records"
  "gui       : calendar casebook casting language reading records"
  "app       : gui language"
  "cli       : calendar casebook casting json language reading records terminal"
)

# Writes the table and every source of the folders' targets for check_layers.cmake, and makes every
# target of those folders wait for the check. Call it after the folders are added.
function(zorvin_check_layers)
  set(layers)
  set(sources)
  set(targets)
  foreach(row IN LISTS ZORVIN_LAYERS)
    string(REGEX REPLACE "^ *([a-z_]+) *:.*$" "\\1" folder "${row}")
    string(REGEX REPLACE "^[^:]*: *" "" allowed "${row}")
    string(REPLACE " " "," allowed "${allowed}")
    list(APPEND layers "${folder}=${allowed}")
    get_property(folder_targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS folder_targets)
      get_target_property(kind ${target} TYPE)
      if(kind STREQUAL "UTILITY" OR kind STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      list(APPEND targets ${target})
      get_target_property(target_sources ${target} SOURCES)
      foreach(source IN LISTS target_sources)
        if(NOT source MATCHES "\\.(cpp|h)$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${PROJECT_SOURCE_DIR}/${folder}/${source}")
        endif()
        if(source MATCHES "^${PROJECT_SOURCE_DIR}/${folder}/")
          list(APPEND sources "${folder}=${source}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(input ${PROJECT_BINARY_DIR}/layers-input.cmake)
  file(WRITE ${input} "set(LAYERS \"${layers}\")\nset(SOURCES \"${sources}\")\n")
  set(stamp ${PROJECT_BINARY_DIR}/layers.stamp)
  set(sources_only)
  foreach(pair IN LISTS sources)
    string(REGEX REPLACE "^[^=]*=" "" file "${pair}")
    list(APPEND sources_only "${file}")
  endforeach()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources_only} ${input} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the includes against the layers"
    VERBATIM)
  add_custom_target(zorvin_layers ALL DEPENDS ${stamp})
  foreach(target IN LISTS targets)
    add_dependencies(${target} zorvin_layers)
  endforeach()
endfunction()
