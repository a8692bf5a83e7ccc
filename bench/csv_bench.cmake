# Appending to the CSV log: a small log against a 1 GiB one, in a folder on the build's own disk.
add_executable(bench_csv ${CMAKE_CURRENT_LIST_DIR}/bench_csv.cpp)
target_link_libraries(bench_csv PRIVATE report_core benchmark::benchmark)
target_compile_definitions(bench_csv PRIVATE CSV_BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}")
