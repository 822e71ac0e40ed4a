# Runs COMMAND with ARGS and fails unless it exits with EXIT_CODE (a crash is not a failure code).
execute_process(COMMAND ${COMMAND} ${ARGS} RESULT_VARIABLE result)
if(NOT "${result}" STREQUAL "${EXIT_CODE}")
    message(FATAL_ERROR "${COMMAND} exited with '${result}', expected ${EXIT_CODE}")
endif()
