# Condition evaluation over the default model's rules: every condition, the option tests of
# every rule set, and the repair actions run by name.
add_executable(vplx_bench_desc_eval ${CMAKE_CURRENT_SOURCE_DIR}/desc_eval.cpp)
target_link_libraries(vplx_bench_desc_eval PRIVATE vplxcommon_noui vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_desc_eval PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
