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
#
# Inside a layer, its modules (a header and its source, "store/backups.h"
# and "store/backups.cpp") include one another one way: a cycle of modules
# ("store/backups -> store/draft_store -> store/backups") is refused, so
# that each layer can be read, and tested, from its bottom up.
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

# The module of a file: "store/backups" for .../src/store/backups.cpp.
function(module_of file out)
  string(REGEX REPLACE "[.][^./]*$" "" stem "${file}")
  if(stem MATCHES ".*/(${LAYER}/.*)$")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    get_filename_component(name "${stem}" NAME)
    set(${out} "${LAYER}/${name}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "|" ";" FILES "${FILES}")
set(refusals "")
set(modules "")
foreach(file IN LISTS FILES)
  module_of("${file}" module)
  list(APPEND modules "${module}")
  string(MAKE_C_IDENTIFIER "${module}" module_id)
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
    if(layer STREQUAL LAYER)
      string(REGEX REPLACE "[.][^./]*$" "" included "${include}")
      if(NOT included STREQUAL module)
        list(APPEND uses_${module_id} "${included}")
      endif()
    endif()
    if(NOT layer IN_LIST layers OR layer IN_LIST allowed_${LAYER})
      continue()
    endif()
    string(APPEND refusals "  ${file}: #include \"${include}\" reaches up from ${LAYER} to ${layer}\n")
  endforeach()
endforeach()

# Takes away, again and again, the modules that use no module left; what
# cannot be taken away lies on a cycle or leads into one.
list(REMOVE_DUPLICATES modules)
set(left ${modules})
set(took TRUE)
while(took)
  set(took FALSE)
  foreach(module IN LISTS left)
    string(MAKE_C_IDENTIFIER "${module}" module_id)
    set(free TRUE)
    foreach(used IN LISTS uses_${module_id})
      if(used IN_LIST left)
        set(free FALSE)
        break()
      endif()
    endforeach()
    if(free)
      list(REMOVE_ITEM left "${module}")
      set(took TRUE)
    endif()
  endforeach()
endwhile()
if(left)
  # Walks from a module left along the uses of modules left until one comes
  # round again: that is the cycle to name.
  list(GET left 0 module)
  set(path "")
  while(NOT module IN_LIST path)
    list(APPEND path "${module}")
    string(MAKE_C_IDENTIFIER "${module}" module_id)
    foreach(used IN LISTS uses_${module_id})
      if(used IN_LIST left)
        set(module "${used}")
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND path "${module}" from)
  list(SUBLIST path ${from} -1 cycle)
  list(APPEND cycle "${module}")
  string(REPLACE ";" " -> " cycle "${cycle}")
  string(APPEND refusals "  modules include one another in a cycle: ${cycle}\n")
endif()

if(refusals)
  message(FATAL_ERROR "Layer '${LAYER}' may only include ${allowed_${LAYER}}:\n${refusals}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
