# RapidJSON is header-only; the tests and the fuzz targets read with it to
# check our reader. Its headers are copied into the build tree so that a
# cross build never puts the host's /usr/include on its include path.
find_path(SPLICORA_RAPIDJSON_DIR rapidjson/reader.h
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT SPLICORA_RAPIDJSON_DIR)
  message(FATAL_ERROR "RapidJSON headers not found: run scripts/setup (package rapidjson-dev)")
endif()
set(SPLICORA_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${SPLICORA_RAPIDJSON_DIR}/rapidjson DESTINATION ${SPLICORA_THIRD_PARTY_INCLUDE}
     PATTERN stack.h EXCLUDE)
# RapidJSON 1.1.0 compares "null + n" against a null end when its parse stack
# is still empty, which is undefined behaviour (UndefinedBehaviorSanitizer
# reports it on the first text of every document). The copy gets the test
# that later RapidJSON releases use, free of pointer arithmetic on null.
# Written only when it differs, so that configuring again rebuilds nothing.
set(_stack_h ${SPLICORA_THIRD_PARTY_INCLUDE}/rapidjson/internal/stack.h)
file(READ ${SPLICORA_RAPIDJSON_DIR}/rapidjson/internal/stack.h _stack)
string(REPLACE "if (RAPIDJSON_UNLIKELY(stackTop_ + sizeof(T) * count > stackEnd_))"
               "if (RAPIDJSON_UNLIKELY(static_cast<std::ptrdiff_t>(sizeof(T) * count) > (stackEnd_ - stackTop_)))"
               _stack "${_stack}")
file(WRITE ${_stack_h}.new "${_stack}")
file(COPY_FILE ${_stack_h}.new ${_stack_h} ONLY_IF_DIFFERENT)
file(REMOVE ${_stack_h}.new)
add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${SPLICORA_THIRD_PARTY_INCLUDE})
