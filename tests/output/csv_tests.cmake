# The CSV log on real files; the test runs itself as the second writer of the two-process cases.
komorebi_add_test(test_csv_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_csv_log.cpp)
if(WIN32)
    # Another program holding a file open as a spreadsheet does, for the saves it refuses; the
    # tests start it from beside themselves.
    add_executable(hold_file ${CMAKE_CURRENT_LIST_DIR}/hold_file.cpp)
    target_link_libraries(hold_file PRIVATE project_options)
    if(MINGW)
        target_link_options(hold_file PRIVATE -municode)
    endif()
    add_dependencies(test_csv_log hold_file)
endif()
