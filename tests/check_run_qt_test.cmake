# What run_qt_test makes of each way a Qt Test program can end: the probe
# run in every mode, each row its expected exit status ("failed": anything
# but 0, passed, and 77, skipped), and its output passed through.
#   cmake -DRUN=<run_qt_test> -DPROBE=<qt_test_probe> [-DEMULATOR=<a|b|c>]
#         [-DLOG=<file>] -P check_run_qt_test.cmake
# EMULATOR is the command that runs the build's programs ("|" between its
# words), LOG a file for Qt Test's log (-o LOG,txt) where its output goes
# nowhere else.
cmake_policy(SET CMP0057 NEW) # IN_LIST
set(rows
    "passes=0"
    "skips=77"
    "skips-and-fails=failed"
    "skips-then-another-fails=failed"
    "fails-then-another-skips=failed"
    "skips-then-exits-23=23"
    "skips-then-aborts=failed"
    "exits-0-without-totals=failed"
    "absent-exits-77=77")
# Rows whose program ends before Qt Test runs.
set(no_totals "exits-0-without-totals" "absent-exits-77")
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(log)
if(LOG)
  set(log -o "${LOG},txt")
  # Each test class's run writes the log anew, so a class's failure that
  # the program itself drops is not in it: the Windows tests, which log so,
  # run one test class each.
  list(REMOVE_ITEM rows "fails-then-another-skips=failed")
endif()
set(wrong)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^=]+)=(.+)$" _ "${row}")
  set(mode "${CMAKE_MATCH_1}")
  set(expected "${CMAKE_MATCH_2}")
  execute_process(COMMAND ${emulator} "${RUN}" "${PROBE}" ${mode} ${log}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "failed")
    set(right TRUE)
    if(result STREQUAL "0" OR result STREQUAL "77")
      set(right FALSE)
    endif()
  elseif(result STREQUAL expected)
    set(right TRUE)
  else()
    set(right FALSE)
  endif()
  # Its output passes through, totals and all.
  if(NOT output MATCHES "Totals: " AND NOT mode IN_LIST no_totals)
    set(right FALSE)
  endif()
  if(right)
    message(STATUS "${mode}: ${result}")
  else()
    message("${mode}: exited ${result}, expected ${expected}; its output:\n${output}")
    list(APPEND wrong "${mode}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "run_qt_test gave the wrong status for: ${wrong}")
endif()
