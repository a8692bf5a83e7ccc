# Start-up to the first frame, from inside (a probe that builds the app's window, the same look
# drawn plainly or the toolkit's floor itself) and from outside (the X server's damage reports on
# the unchanged programs).
add_executable(bench_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(bench_startup_probe PRIVATE report_ui same_look_window)
if(benchmark_FOUND)
    add_executable(bench_gather ${CMAKE_CURRENT_LIST_DIR}/bench_gather.cpp)
    target_link_libraries(bench_gather PRIVATE report_ui benchmark::benchmark)
endif()

# The outside probe needs only Xlib and DAMAGE, and is optional so that a machine set up to run the
# app alone still configures.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(X11_DAMAGE IMPORTED_TARGET x11 xdamage)
endif()
if(X11_DAMAGE_FOUND)
    add_executable(bench_outside_probe ${CMAKE_CURRENT_LIST_DIR}/outside_probe.cpp)
    target_link_libraries(bench_outside_probe PRIVATE project_options PkgConfig::X11_DAMAGE)
    # Plain Xlib: nothing for moc or uic to do.
    set_target_properties(bench_outside_probe PROPERTIES AUTOMOC OFF AUTOUIC OFF)

    # Each probe once per side, to show that it still works; no timing is judged.
    add_test(NAME startup_probes COMMAND ${CMAKE_CURRENT_LIST_DIR}/smoke.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(startup_probes PROPERTIES TIMEOUT 900)
endif()
