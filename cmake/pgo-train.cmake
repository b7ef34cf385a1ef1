# Runs the instrumented bench and hands its profile to the real objects.
#   cmake -DBENCH=<training bench> -DOBJECTS=<objects.cmake> -DSTAMP=<stamp> -P pgo-train.cmake
# OBJECTS sets train_objects and real_objects, two lists in the same order.
# GCC writes and reads a profile as <object without .o>.gcda.
include(${OBJECTS})

list(LENGTH train_objects count)
list(LENGTH real_objects real_count)
if(NOT count EQUAL real_count)
  message(FATAL_ERROR "pgo: ${count} training objects against ${real_count} real ones")
endif()

function(gcda_of object out)
  string(REGEX REPLACE "\\.o(bj)?$" ".gcda" name "${object}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Counts from an earlier run would be added to this one's.
foreach(object IN LISTS train_objects real_objects)
  gcda_of("${object}" gcda)
  file(REMOVE "${gcda}")
endforeach()

execute_process(COMMAND "${BENCH}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "total nodes [0-9]+")
  message(FATAL_ERROR "pgo: the training bench failed (${status}):\n${output}${errors}")
endif()

math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET train_objects ${i} train)
  list(GET real_objects ${i} real)
  gcda_of("${train}" from)
  gcda_of("${real}" to)
  if(EXISTS "${from}")
    file(RENAME "${from}" "${to}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
