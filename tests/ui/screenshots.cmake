# Pictures of the four windows as a real X server draws them, kept in
# ${CMAKE_BINARY_DIR}/screenshots for a look by eye, with a few pixels checked.
set(PELLIMORAN_SCREENSHOT_DIR "${CMAKE_BINARY_DIR}/screenshots")

add_executable(screenshot_windows screenshot_windows.cpp)
target_link_libraries(screenshot_windows PRIVATE pellimoran_ui Qt6::Test)
target_compile_definitions(screenshot_windows
                           PRIVATE PELLIMORAN_SCREENSHOT_DIR="${PELLIMORAN_SCREENSHOT_DIR}")

find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME screenshots
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:screenshot_windows>)
  pellimoran_test_env(screenshots)
  set_tests_properties(screenshots PROPERTIES ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb")
  # The same at twice the density, as *-x2.png, on a screen twice as large.
  add_test(NAME screenshots_x2
           COMMAND ${XVFB_RUN} -a -s "-screen 0 2048x1536x24" $<TARGET_FILE:screenshot_windows>)
  pellimoran_test_env(screenshots_x2)
  set_tests_properties(screenshots_x2 PROPERTIES ENVIRONMENT_MODIFICATION
                       "QT_QPA_PLATFORM=set:xcb;QT_SCALE_FACTOR=set:2")
else()
  message(STATUS "xvfb-run not found: the screenshots test will be skipped")
  add_test(NAME screenshots
           COMMAND ${CMAKE_COMMAND} -E echo "screenshots skipped: xvfb-run is not installed")
  set_tests_properties(screenshots PROPERTIES SKIP_REGULAR_EXPRESSION "screenshots skipped")
endif()
