# The upgrade check when nothing changed, as every document event pays it, and the full check.
add_executable(vplx_bench_upgrade_check ${CMAKE_CURRENT_SOURCE_DIR}/upgrade_check.cpp)
target_link_libraries(vplx_bench_upgrade_check PRIVATE vplxcommon_noui vplx_driverinstall benchmark::benchmark)
