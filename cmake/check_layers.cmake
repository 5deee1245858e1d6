# Refuses an include that reaches up the layers. Run as a build step of
# every layer's library (cmake/Layers.cmake) and by the test that shows it
# refusing:
#
#   cmake -DLAYER=store -DFILES="a.cpp|b.h" [-DSTAMP=file] -P check_layers.cmake
#
# Every folder of src/ is a layer of the same name, and an include
# "x/y.h" belongs to the layer of its first folder. Each layer sees itself
# and the layers it is built on:
#
#   base <- json <- platform <- store <------------------+-- preview <--+
#              ^                  ^                       |             |
#              +---- document <---+-- library <-- batches +-- cli       |
#                        ^                          ^   ^               |
#                        +----- operations ---------+   +------ gui ----+
#                                                        update <-- gui
#
# A relative include that climbs out of its folder ("../") is refused as well.
cmake_minimum_required(VERSION 3.25)

set(allowed_base base)
set(allowed_json base json)
set(allowed_platform base json platform)
set(allowed_store base json platform store)
set(allowed_document base json document)
set(allowed_operations base json document operations)
set(allowed_library base json platform store document library)
set(allowed_preview base json platform store document preview)
set(allowed_batches base json platform store document operations library preview batches)
set(allowed_update base json platform update)
set(allowed_cli base json platform store document operations library preview batches cli)
set(allowed_gui base json platform store document operations library preview batches update gui)
set(layers base json platform store document operations library preview batches update cli gui)

if(NOT DEFINED allowed_${LAYER})
  message(FATAL_ERROR "check_layers: unknown layer '${LAYER}'")
endif()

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
    if(NOT include MATCHES "^([a-z_]+)/")
      continue()
    endif()
    set(layer ${CMAKE_MATCH_1})
    if(NOT layer IN_LIST layers OR layer IN_LIST allowed_${LAYER})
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
