# Lookups of the static name tables: symbol names and value names through the index and by scan.
add_executable(vplx_bench_name_lookup ${CMAKE_CURRENT_SOURCE_DIR}/name_lookup.cpp)
target_link_libraries(vplx_bench_name_lookup PRIVATE vplxcommon_noui benchmark::benchmark)
