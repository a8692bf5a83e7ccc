# The CSV log: the row encoder and the appending writer, whose platform half is chosen here.
target_sources(report_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/csv_row.h ${CMAKE_CURRENT_LIST_DIR}/csv_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/csv_log.h ${CMAKE_CURRENT_LIST_DIR}/csv_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/csv_log_append.h)
if(WIN32)
    target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/csv_log_windows.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows_files.h ${CMAKE_CURRENT_LIST_DIR}/windows_files.cpp)
else()
    target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/csv_log_posix.cpp)
endif()
