# The layer check refuses an include that reaches up the layers, names the
# file and the include, and passes the same layer's own and lower includes.
#   cmake -DCHECK=cmake/check_layers.cmake -DDIR=tests/layers -P refuses_upward.cmake
function(run_check layer files out_result out_output)
  string(REPLACE ";" "|" arg "${files}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} "-DFILES=${arg}" -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

run_check(platform "${DIR}/upward_include.h" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "an include of store/ from the platform layer was let through")
endif()
if(NOT output MATCHES "upward_include.h: #include \"store/draft_store.h\" reaches up from platform to store")
  message(FATAL_ERROR "the refusal does not name the file and the include:\n${output}")
endif()
if(output MATCHES "base/error.h" OR output MATCHES "json/value.h")
  message(FATAL_ERROR "an include from a lower layer was refused:\n${output}")
endif()

run_check(store "${DIR}/climbing_include.h" result output)
if(result EQUAL 0 OR NOT output MATCHES "climbs out of its folder")
  message(FATAL_ERROR "a \"../\" include was let through:\n${output}")
endif()

# The same file is fine further up, where store is below.
run_check(batches "${DIR}/upward_include.h" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the batches layer may include store:\n${output}")
endif()

# Modules of one layer that use each other round in a cycle are refused,
# the cycle named; the same modules without the closing include pass.
set(cycle "${DIR}/cycle/store")
run_check(store "${cycle}/first.h;${cycle}/first.cpp;${cycle}/second.h;${cycle}/second.cpp;${cycle}/third.h"
          result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a cycle of modules inside the store layer was let through")
endif()
if(NOT output MATCHES "in a cycle: store/(first -> store/second -> store/first|second -> store/first -> store/second)")
  message(FATAL_ERROR "the refusal does not name the cycle:\n${output}")
endif()
if(output MATCHES "third")
  message(FATAL_ERROR "a module that only uses the cycle was named on it:\n${output}")
endif()
run_check(store "${cycle}/first.h;${cycle}/first.cpp;${cycle}/second.h;${cycle}/third.h" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "modules that include one another one way were refused:\n${output}")
endif()
