# The core's tests, one list for every build: the Linux one (tests/core) and
# the Windows one run under Wine (tests/windows).
set(PELLIMORAN_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/best_five_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidden_clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_stats_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/round_controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scoring_test.cpp
)
# Counts glibc's heap (mallinfo2): Linux only.
set(PELLIMORAN_CORE_SOAK_TEST_SOURCE ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
