# Runs `keldara --headless` on a copy of the shipped content where one number of FILE is
# replaced by one a content file cannot mean (FROM becomes TO), and expects the game to
# refuse to start: a non-zero exit and an error line on standard error naming the file and
# the JSON path (PLACE, a regular expression).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
file(READ ${WORK}/content/${FILE} text)
string(FIND "${text}" "${FROM}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FILE} has no ${FROM} to break")
endif()
string(REPLACE "${FROM}" "${TO}" text "${text}")
file(WRITE ${WORK}/content/${FILE} "${text}")
file(WRITE ${WORK}/script.txt "get playerHealthModel.Health\n")
execute_process(
  COMMAND ${KELDARA} --headless --new-game --seed 1 --save-dir ${WORK}/save
          --content ${WORK}/content --script ${WORK}/script.txt
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "keldara started on broken content\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT err MATCHES "error: [^\n]*${PLACE}")
  message(FATAL_ERROR "no error line naming ${PLACE}\nstderr:\n${err}")
endif()
