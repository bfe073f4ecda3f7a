# Runs `keldara --headless` on a script in a fresh save directory and compares standard
# output with the expected file (and, for a failing script, standard error's first line).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${KELDARA} --headless --new-game --seed 1 --save-dir ${WORK} --script ${SCRIPT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} expected)
if(EXPECT_FAILURE)
  if(rc EQUAL 0)
    message(FATAL_ERROR "expected a failure exit status, got 0")
  endif()
  string(REGEX MATCH "error: [^\n]*" first_error "${err}")
  set(out "${out}${first_error}\n")
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "keldara exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs\n--- expected\n${expected}--- got\n${out}")
endif()
