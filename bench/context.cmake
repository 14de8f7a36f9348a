# Driver contexts: open from the cache, create and destroy, item reads and writes.
add_executable(vplx_bench_context ${CMAKE_CURRENT_SOURCE_DIR}/context.cpp)
target_link_libraries(vplx_bench_context PRIVATE vplxcommon_noui vplx_driverinstall benchmark::benchmark)
