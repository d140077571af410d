# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a header or source file in FOLDER includes a header of ours from another folder than
# LAYER: cmake -DFOLDER=... -DLAYER=phone -P own_includes_only.cmake
file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"${LAYER}/")
      string(APPEND found "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${LAYER}/ depends on nothing else of this project, but includes:${found}")
endif()
