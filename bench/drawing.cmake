# The drawing hooks: image rows against memcpy, a vector page of 10,000 path segments, a
# full-page 600-dpi image, and clip-cache hits.
add_executable(vplx_bench_drawing ${CMAKE_CURRENT_SOURCE_DIR}/drawing.cpp)
target_link_libraries(vplx_bench_drawing PRIVATE vplxgr_core benchmark::benchmark)
