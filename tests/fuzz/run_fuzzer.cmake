# Runs the fuzzer for SECONDS from the committed CORPUS. New inputs go to a
# fresh SCRATCH folder (libFuzzer writes to the first folder it is given),
# so the committed corpus never changes; a crash leaves its input beside it.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/new ${SCRATCH}/artifacts)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=4096 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${SCRATCH}/artifacts/ ${SCRATCH}/new ${CORPUS}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (exit ${rc}); its input is in ${SCRATCH}/artifacts")
endif()
file(REMOVE_RECURSE ${SCRATCH})
