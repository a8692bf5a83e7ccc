# Exporting the Word report: a typical one, and ones whose answers run to many KiB each.
add_executable(bench_docx ${CMAKE_CURRENT_LIST_DIR}/bench_docx.cpp)
target_link_libraries(bench_docx PRIVATE report_core benchmark::benchmark)
target_compile_definitions(bench_docx PRIVATE DOCX_BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}")
