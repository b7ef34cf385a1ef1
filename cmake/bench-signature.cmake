# Runs morvane-bench and compares its total node count with the signature
# kept in the tree: the count changes only when the search (or what it calls)
# changes, so a difference is either a deliberate change, whose commit then
# states the new signature in tests/bench.signature, or a fault.
#
#   cmake -DBENCH=path/to/morvane-bench -DSIGNATURE=tests/bench.signature -P bench-signature.cmake

file(READ "${SIGNATURE}" expected)
string(STRIP "${expected}" expected)
if(NOT expected MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${SIGNATURE} holds no node count: '${expected}'")
endif()

execute_process(COMMAND "${BENCH}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "morvane-bench failed (${status}):\n${output}${errors}")
endif()
if(NOT output MATCHES "(^|\n)total nodes ([0-9]+) time_ms ([0-9]+) nps ([0-9]+)")
  message(FATAL_ERROR "morvane-bench printed no total line:\n${output}")
endif()
set(actual "${CMAKE_MATCH_2}")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "bench signature changed: morvane-bench searched ${actual} nodes, "
          "${SIGNATURE} says ${expected}\n${output}")
endif()
message("bench signature ${actual} as expected (${CMAKE_MATCH_3} ms, ${CMAKE_MATCH_4} nodes/s)")
