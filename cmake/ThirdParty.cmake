# RapidJSON is header-only. Its headers are copied into the build tree so that
# a cross build never puts the host's /usr/include on its include path.
find_path(SPLICORA_RAPIDJSON_DIR rapidjson/reader.h
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT SPLICORA_RAPIDJSON_DIR)
  message(FATAL_ERROR "RapidJSON headers not found: run scripts/setup (package rapidjson-dev)")
endif()
set(SPLICORA_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${SPLICORA_RAPIDJSON_DIR}/rapidjson DESTINATION ${SPLICORA_THIRD_PARTY_INCLUDE})
add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${SPLICORA_THIRD_PARTY_INCLUDE})
