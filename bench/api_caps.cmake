# The all-capabilities record of the application interface on the default model: its latency
# through the export (under the machine-wide mutex) and the time the mutex is held for it.
add_executable(vplx_bench_api_caps ${CMAKE_CURRENT_SOURCE_DIR}/api_caps.cpp)
target_include_directories(vplx_bench_api_caps PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_api_caps PRIVATE vplxexc_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_api_caps PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}")
add_dependencies(vplx_bench_api_caps res_VX95R1us_DLL)
