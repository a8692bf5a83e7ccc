# The CSV log: the row encoder and the appending writer.
target_sources(report_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/csv_row.h ${CMAKE_CURRENT_LIST_DIR}/csv_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/csv_log.h ${CMAKE_CURRENT_LIST_DIR}/csv_log.cpp)
