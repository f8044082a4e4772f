# Fails when the program TARGET_FILE loads a library matching FORBIDDEN: the
# layer WHAT must not depend on it.
execute_process(COMMAND ldd "${TARGET_FILE}" OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${TARGET_FILE}")
endif()
if(libs MATCHES "${FORBIDDEN}")
  message(FATAL_ERROR "the ${WHAT} links ${CMAKE_MATCH_0}:\n${libs}")
endif()
if(NOT libs MATCHES "libc\\.so")
  message(FATAL_ERROR "ldd listed no libraries for ${TARGET_FILE}:\n${libs}")
endif()
message(STATUS "no ${FORBIDDEN} in ${TARGET_FILE}")
