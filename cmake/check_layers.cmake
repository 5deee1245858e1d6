# Refuses an include that reaches up the layers. Run as a build step of
# every layer's library (cmake/Layers.cmake) and by the test that shows it
# refusing:
#
#   cmake -DLAYER=utils -DFILES="a.cpp|b.h" [-DSTAMP=file] -P check_layers.cmake
#
# The layers, each seeing only itself and the ones below it:
#
#   base  <-  json  <-  utils  <-  core  <-  batches  <-  cli
#                                     ^          ^
#                                     updater <-+-------  gui
#
# An include "x/y.h" belongs to the layer of its folder (core/batches/ is
# batches, scanner/ is core, the updater's files are updater). A relative
# include that climbs out of its folder ("../") is refused as well.
cmake_minimum_required(VERSION 3.25)

set(allowed_base base)
set(allowed_json base json)
set(allowed_utils base json utils)
set(allowed_core base json utils core)
set(allowed_batches base json utils core batches)
set(allowed_updater base json utils core updater)
set(allowed_cli base json utils core batches cli)
set(allowed_gui base json utils core batches updater gui)

if(NOT DEFINED allowed_${LAYER})
  message(FATAL_ERROR "check_layers: unknown layer '${LAYER}'")
endif()

function(layer_of include out)
  if(include MATCHES "^core/batches/")
    set(layer batches)
  elseif(include MATCHES "^utils/updater[.]" OR include MATCHES "^gui/startup_")
    set(layer updater)
  elseif(include MATCHES "^(base|json|utils|core|cli|gui)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(include MATCHES "^scanner/")
    set(layer core)
  else()
    set(layer "")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" FILES "${FILES}")
set(refusals "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" include "${line}")
    if(include MATCHES "(^|/)[.][.]/")
      string(APPEND refusals "  ${file}: #include \"${include}\" climbs out of its folder\n")
      continue()
    endif()
    layer_of("${include}" layer)
    if(layer STREQUAL "" OR layer IN_LIST allowed_${LAYER})
      continue()
    endif()
    string(APPEND refusals "  ${file}: #include \"${include}\" reaches up from ${LAYER} to ${layer}\n")
  endforeach()
endforeach()

if(refusals)
  message(FATAL_ERROR "Layer '${LAYER}' may only include ${allowed_${LAYER}}:\n${refusals}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
