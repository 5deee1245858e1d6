# splicora_layer(TARGET LAYER DIRS...): the sources and headers under DIRS
# (relative to src/) are the layer's; building TARGET first checks that
# none of them includes a header of a layer above (cmake/check_layers.cmake).
# EXCLUDE_REGEX leaves out files that belong to another layer.
function(splicora_layer target layer)
  cmake_parse_arguments(arg "" "EXCLUDE_REGEX" "DIRS;FILES" ${ARGN})
  set(files ${arg_FILES})
  foreach(dir IN LISTS arg_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  if(arg_EXCLUDE_REGEX)
    list(FILTER files EXCLUDE REGEX "${arg_EXCLUDE_REGEX}")
  endif()
  # The list travels as one argument, its items separated by "|".
  string(REPLACE ";" "|" file_arg "${files}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer-${layer}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} "-DFILES=${file_arg}" -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the includes of layer ${layer}"
    VERBATIM)
  target_sources(${target} PRIVATE ${stamp})
endfunction()
