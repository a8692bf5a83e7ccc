target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/csv_log.h ${CMAKE_CURRENT_LIST_DIR}/csv_log.cpp)
