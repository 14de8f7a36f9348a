# Lookups of the static item table: by id, and by item name through the index and linearly.
add_executable(vplx_bench_item_lookup ${CMAKE_CURRENT_SOURCE_DIR}/item_lookup.cpp)
target_link_libraries(vplx_bench_item_lookup PRIVATE vplxcommon_noui benchmark::benchmark)
