# The page refresh on the default model: a full refresh of the largest page (68 controls), a
# partial refresh after one change, and how many refreshes one user action causes.
add_executable(vplx_bench_page_refresh ${CMAKE_CURRENT_SOURCE_DIR}/page_refresh.cpp)
target_include_directories(vplx_bench_page_refresh PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_page_refresh PRIVATE vplxui_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_page_refresh PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}" VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_page_refresh res_VX95R1us_DLL)
