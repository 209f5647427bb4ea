cmake_minimum_required(VERSION 3.25)
# The arrows between the application's rooms (the folders of app/): a source may include its own room
# and the rooms below it, never one above. Includes of core's headers are free (app/ stands on core/);
# an include is the application's when the compiler finds it under app/, since core has folders of the
# same names. Every form of include counts ("room/…", <room/…>, "../room/…"). The sources directly in
# app/ (the executable's entry) stand above every room. Run by CTest as
# `cmake -DROOT=<source dir> -P CheckAppLayers.cmake`.
#
# The rooms from the bottom up: the design pieces and the loadable modules' interfaces; the services
# and values every screen stands on (the environment, shortcuts, library frame); the widgets screens
# share (model picker, answer renderer); the screens, each over the ones it mounts or opens; the
# composition root (application, windows, menus, tray) on top.
set(rooms
  design modules
  services
  picker rendering
  catalog usage navigation constellation panels chat arena library settings palette
  shell)

include("${CMAKE_CURRENT_LIST_DIR}/IncludeTargets.cmake")

file(GLOB_RECURSE sources "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")
set(violations "")
foreach(source ${sources})
  file(RELATIVE_PATH relative "${ROOT}/app" "${source}")
  if(NOT relative MATCHES "/")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" from "${relative}")
  list(FIND rooms "${from}" from_level)
  if(from_level EQUAL -1)
    list(APPEND violations "app/${relative}: room '${from}' has no place in the layers")
    continue()
  endif()
  include_targets("${source}" "${ROOT}/app" paths lines)
  foreach(path line IN ZIP_LISTS paths lines)
    if(path MATCHES "^core/")
      continue()
    elseif(path MATCHES "^app/([^/]+)/")
      set(to "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^app/")
      list(APPEND violations "app/${relative}: ${from} -> the executable's entry, above every room (${line})")
      continue()
    else()
      list(APPEND violations "app/${relative}: reaches outside app/ and core/ (${line})")
      continue()
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    list(FIND rooms "${to}" to_level)
    if(to_level GREATER from_level)
      list(APPEND violations "app/${relative}: ${from} -> ${to}, a room above it (${line})")
    elseif(to_level EQUAL -1)
      list(APPEND violations "app/${relative}: ${from} -> ${to}, a room with no place in the layers (${line})")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the application's layers:\n  ${text}")
endif()
message(STATUS "Layers hold in ${ROOT}/app")
