# The gathering rules: trimming and the incident time.
komorebi_add_test(test_gathering_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gathering_rules.cpp)
