# A test program started by hand, without CTest's folders, where a player's
# settings and history are: it runs in a folder of its own and leaves the
# player's files as they were, though the test function it runs begins by
# clearing the history's folder.
#   cmake -DPROGRAM=... -DFUNCTION=... -DWORK=... -P check_test_home.cmake
set(player "${WORK}/player")
file(REMOVE_RECURSE "${player}")
set(history "${player}/data/Pellimoran/history.sqlite3")
set(table "${player}/config/Pellimoran/Pellimoran.ini")
file(WRITE "${history}" "the player's history\n")
file(WRITE "${table}" "the player's table\n")
file(MAKE_DIRECTORY "${player}/home")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=PELLIMORAN_TEST_HOME "HOME=${player}/home"
          "XDG_DATA_HOME=${player}/data" "XDG_CONFIG_HOME=${player}/config"
          QT_QPA_PLATFORM=offscreen "${PROGRAM}" "${FUNCTION}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the test program failed (${status}):\n${output}")
endif()
foreach(file "${history}" "${table}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the player's ${file} is gone:\n${output}")
  endif()
endforeach()
file(READ "${history}" kept)
file(READ "${table}" keptTable)
if(NOT kept STREQUAL "the player's history\n" OR NOT keptTable STREQUAL "the player's table\n")
  message(FATAL_ERROR "the player's files were changed:\n${output}")
endif()
if(NOT output MATCHES "settings and history of this run in ([^\n]+)")
  message(FATAL_ERROR "the program did not say where its own folder was:\n${output}")
endif()
if(EXISTS "${CMAKE_MATCH_1}")
  message(FATAL_ERROR "the run's own folder ${CMAKE_MATCH_1} was left behind")
endif()
file(REMOVE_RECURSE "${player}")
