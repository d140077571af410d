# SPDX-License-Identifier: GPL-3.0-or-later
# A Windows program's resource: its version details, its manifest and, where CORVANE_WINDOWS_ICON names the
# program's icon file (project.sh writes it with packaging's icon_export), its icon.
if(WIN32)
  enable_language(RC)
endif()
set(CORVANE_WINDOWS_ICON "" CACHE FILEPATH "The programs' icon (.ico) for the Windows build")

function(corvane_windows_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(CORVANE_PROGRAM ${target})
  set(CORVANE_DESCRIPTION ${description})
  set(CORVANE_ICON_LINE "")
  if(CORVANE_WINDOWS_ICON)
    set(CORVANE_ICON_LINE "1 ICON \"${CORVANE_WINDOWS_ICON}\"")
  endif()
  set(CORVANE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${CORVANE_MANIFEST} @ONLY)
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
