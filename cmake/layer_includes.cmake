# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a header or source file in FOLDER includes a header of ours from a folder that is
# not among LAYERS (a ;-list: the layer itself and those it may use):
# cmake -DFOLDER=... -DLAYERS="session;link;storage;model" -P layer_includes.cmake
cmake_policy(SET CMP0057 NEW)
file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
get_filename_component(layer ${FOLDER} NAME)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^/\"]*)/.*$" "\\1" included "${line}")
    if(NOT included IN_LIST LAYERS)
      string(APPEND found "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${layer}/ uses only ${LAYERS} of this project, but includes:${found}")
endif()
