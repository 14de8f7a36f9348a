# The command writer: small state records, a page of fills, and image rows, written into the
# block chain and flushed to an output that only counts the bytes.
add_executable(vplx_bench_cmd_writer ${CMAKE_CURRENT_SOURCE_DIR}/cmd_writer.cpp)
target_link_libraries(vplx_bench_cmd_writer PRIVATE vplxgr_core benchmark::benchmark)
