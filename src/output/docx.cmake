target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/docx_report.h ${CMAKE_CURRENT_LIST_DIR}/docx_report.cpp)
