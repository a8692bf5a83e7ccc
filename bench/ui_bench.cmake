add_executable(bench_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(bench_startup_probe PRIVATE report_ui)
add_executable(bench_gather ${CMAKE_CURRENT_LIST_DIR}/bench_gather.cpp)
target_link_libraries(bench_gather PRIVATE report_ui benchmark::benchmark)
