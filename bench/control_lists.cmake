# The list and edit controls of the property pages on the default model: painting the preset
# list with sixteen presets, filling the paper-size combo box, re-showing a numeric edit.
add_executable(vplx_bench_control_lists ${CMAKE_CURRENT_SOURCE_DIR}/control_lists.cpp)
target_include_directories(vplx_bench_control_lists PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_control_lists PRIVATE vplxui_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_control_lists PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}" VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_control_lists res_VX95R1us_DLL)
