# Every run of a test starts in folders of its own and leaves none behind:
# run_fresh run twice with the same name sees empty folders both times, also
# after a run that wrote in all three and one killed by a signal, and removes
# each run's folder; and every test of the tree that has folders runs
# through it.
#   cmake -DFRESH=<run_fresh> -DWORK=<folder> -DBUILD=<build tree>
#         -DCTEST=<ctest> -P check_fresh.cmake
set(name "${WORK}/probe")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# What a run finds, then leaves: a file in each of its folders.
set(look [=[
for d in "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"; do
  [ -d "$d" ] || { echo "missing: $d"; exit 3; }
  [ -z "$(ls -A "$d")" ] || { echo "not empty: $d:" $(ls -A "$d"); exit 4; }
  echo left > "$d/left"
done
echo "home: $PELLIMORAN_TEST_HOME"
]=])
set(homes)
foreach(run first second killed third)
  set(script "${look}")
  if(run STREQUAL "killed")
    string(APPEND script "kill -KILL $$\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PELLIMORAN_TEST_FOLDER=${name}"
                          "${FRESH}" /bin/sh -c "${script}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(run STREQUAL "killed")
    if(result EQUAL 0)
      message(FATAL_ERROR "the ${run} run exited 0:\n${output}")
    endif()
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run did not start clean (${result}):\n${output}")
  endif()
  string(REGEX MATCH "home: ([^\n]*)" _ "${output}")
  set(home "${CMAKE_MATCH_1}")
  if(NOT home MATCHES "^${name}\\.")
    message(FATAL_ERROR "the ${run} run's folder ${home} is not beside ${name}:\n${output}")
  endif()
  if(EXISTS "${home}")
    message(FATAL_ERROR "the ${run} run left ${home} behind")
  endif()
  message(STATUS "${run}: started clean in ${home}, removed")
endforeach()
file(GLOB left "${WORK}/*")
if(left)
  message(FATAL_ERROR "runs left behind: ${left}")
endif()

# Every test with folders, GoogleTest's included, starts with run_fresh.
execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${result}): ${error}")
endif()
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(wrong)
set(fresh 0)
foreach(i RANGE ${last})
  string(JSON test GET "${json}" tests ${i})
  string(JSON test_name GET "${test}" name)
  string(JSON first ERROR_VARIABLE no_command GET "${test}" command 0)
  set(has_folder FALSE)
  string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
  if(NOT none)
    string(JSON n LENGTH "${properties}")
    if(n GREATER 0)
      math(EXPR end "${n} - 1")
      foreach(p RANGE ${end})
        string(JSON property_name GET "${properties}" ${p} name)
        if(property_name STREQUAL "ENVIRONMENT")
          string(JSON value GET "${properties}" ${p} value)
          if(value MATCHES "PELLIMORAN_TEST_FOLDER=")
            set(has_folder TRUE)
          endif()
        endif()
      endforeach()
    endif()
  endif()
  if(has_folder)
    math(EXPR fresh "${fresh} + 1")
    if(no_command OR NOT first STREQUAL "${FRESH}")
      list(APPEND wrong "${test_name} (${first})")
    endif()
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "tests with folders that do not run through run_fresh: ${wrong}")
endif()
message(STATUS "${fresh} of ${count} tests have folders, each through run_fresh")
