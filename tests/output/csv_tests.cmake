# The CSV log on real files; the test runs itself as the second writer of the two-process cases.
komorebi_add_test(test_csv_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_csv_log.cpp)
