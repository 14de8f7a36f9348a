# The description image: parse, build and cache load of the default model and of a large
# synthetic description, and the lookups.
add_executable(vplx_bench_desc_image ${CMAKE_CURRENT_SOURCE_DIR}/desc_image.cpp)
target_link_libraries(vplx_bench_desc_image PRIVATE vplxcommon_noui vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_desc_image PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
