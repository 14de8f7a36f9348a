# The property pages on the default model: the layout and the full refresh of the largest page
# (68 controls shown and greyed by their rule states), the picture of a page, and the page made
# from its template.
add_executable(vplx_bench_pages ${CMAKE_CURRENT_SOURCE_DIR}/pages.cpp)
target_include_directories(vplx_bench_pages PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_pages PRIVATE vplxui_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_pages PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}" VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_pages res_VX95R1us_DLL)
