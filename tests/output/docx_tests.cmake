# The Word report read back: by our own reader, and by a real word processor, whose first start
# can take most of a minute.
komorebi_add_test(test_docx_report
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/test_docx_report.cpp
        ${CMAKE_CURRENT_LIST_DIR}/docx_reader.h
        ${CMAKE_CURRENT_LIST_DIR}/docx_reader.cpp
    LIBS zip_library
    TIMEOUT 420)
