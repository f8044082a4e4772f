# Pictures of the four windows as a real X server draws them, kept in
# ${CMAKE_BINARY_DIR}/screenshots for a look by eye, with a few pixels checked.
set(PELLIMORAN_SCREENSHOT_DIR "${CMAKE_BINARY_DIR}/screenshots")

add_executable(screenshot_windows screenshot_windows.cpp)
target_link_libraries(screenshot_windows PRIVATE pellimoran_ui Qt6::Test)
target_compile_definitions(screenshot_windows
                           PRIVATE PELLIMORAN_SCREENSHOT_DIR="${PELLIMORAN_SCREENSHOT_DIR}")

# Each on an X server of its own; skipped (77) where Xvfb cannot start.
set(run_xvfb "${PROJECT_SOURCE_DIR}/tests/run_xvfb.sh")
pellimoran_qt_test(NAME screenshots COMMAND ${run_xvfb} --screen 1024x768x24
                                            $<TARGET_FILE:screenshot_windows>)
pellimoran_test_env(screenshots)
set_tests_properties(screenshots PROPERTIES ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb")
# The same at twice the density, as *-x2.png, on a screen twice as large.
pellimoran_qt_test(NAME screenshots_x2 COMMAND ${run_xvfb} --screen 2048x1536x24
                                               $<TARGET_FILE:screenshot_windows>)
pellimoran_test_env(screenshots_x2)
set_tests_properties(screenshots_x2 PROPERTIES ENVIRONMENT_MODIFICATION
                     "QT_QPA_PLATFORM=set:xcb;QT_SCALE_FACTOR=set:2")
# At the fractional scales of most laptops (125 %, 150 %, 175 %).
foreach(factor 1.25 1.5 1.75)
  pellimoran_qt_test(NAME screenshots_x${factor} COMMAND ${run_xvfb} --screen 2048x1536x24
                                                         $<TARGET_FILE:screenshot_windows>)
  pellimoran_test_env(screenshots_x${factor})
  set_tests_properties(screenshots_x${factor} PROPERTIES ENVIRONMENT_MODIFICATION
                       "QT_QPA_PLATFORM=set:xcb;QT_SCALE_FACTOR=set:${factor}")
endforeach()

# The windows under a window manager (openbox): centred frame and all, and a
# message box's title bar. Skipped (77) where openbox is not installed.
add_executable(test_window_frames test_window_frames.cpp ui_fixture.h)
target_include_directories(test_window_frames PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                                      ${PROJECT_SOURCE_DIR}/tests/core)
target_link_libraries(test_window_frames PRIVATE pellimoran_ui Qt6::Test xcb)
target_compile_definitions(test_window_frames
                           PRIVATE PELLIMORAN_SCREENSHOT_DIR="${PELLIMORAN_SCREENSHOT_DIR}")
pellimoran_qt_test(NAME window_frames COMMAND ${run_xvfb} --wm --screen 1024x768x24
                                              $<TARGET_FILE:test_window_frames>)
pellimoran_test_env(window_frames)
set_tests_properties(window_frames PROPERTIES ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb")

# Keys held down through the X server with its auto-repeat on, under a
# window manager. Skipped (77) where openbox is not installed.
find_package(X11 COMPONENTS Xtst)
if(X11_FOUND AND X11_Xtst_FOUND)
  add_executable(test_held_keys test_held_keys.cpp)
  target_link_libraries(test_held_keys PRIVATE pellimoran_ui Qt6::Test xcb X11::X11 X11::Xtst)
  pellimoran_qt_test(NAME held_keys COMMAND ${run_xvfb} --wm --screen 1024x768x24
                                            $<TARGET_FILE:test_held_keys>)
  pellimoran_test_env(held_keys)
  set_tests_properties(held_keys PROPERTIES ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb")
endif()
