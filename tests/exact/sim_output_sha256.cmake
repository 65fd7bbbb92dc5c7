# Runs quendar-sim with ARGS (G,N,STEPS) and compares the SHA-256 of its
# standard output with SHA. The output is the exactness contract of the
# simulation: a faster step must print the very same bytes.
# With CACHE_HOME, a folder of the test's own, the run goes twice through the
# warm-up cache in CACHE_HOME/quendar, made empty first: the first computes
# the warm-up and keeps it (when it is large enough to be kept), the second
# loads it; both must print the same bytes.
string(REPLACE "," ";" argv "${ARGS}")
set(runs "computed")
set(prefix)
if(CACHE_HOME)
  file(REMOVE_RECURSE "${CACHE_HOME}")
  set(runs "computed and kept" "from the cache")
  set(prefix ${CMAKE_COMMAND} -E env --unset=QUENDAR_NO_CACHE "XDG_CACHE_HOME=${CACHE_HOME}")
endif()
foreach(run IN LISTS runs)
  execute_process(COMMAND ${prefix} ${SIM} ${argv}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quendar-sim ${ARGS} (${run}): status ${status}: ${err}")
  endif()
  string(SHA256 sum "${out}")
  if(NOT sum STREQUAL SHA)
    message(FATAL_ERROR "quendar-sim ${ARGS} (${run}): sha256 ${sum}, expected ${SHA}")
  endif()
endforeach()
if(CACHE_HOME)
  file(REMOVE_RECURSE "${CACHE_HOME}")
endif()
