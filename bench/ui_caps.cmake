# The printer interface on the default model: a warm DeviceCapabilitiesW through the spooler
# stand-in (vplxui.dll loaded as the printer's configuration library, the context from its cache),
# a cold one (the caches emptied before each call), and the page-start event per page.
add_executable(vplx_bench_ui_caps ${CMAKE_CURRENT_SOURCE_DIR}/ui_caps.cpp)
target_include_directories(vplx_bench_ui_caps PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_ui_caps PRIVATE vplxui_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_ui_caps PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}" VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_ui_caps res_VX95R1us_DLL vplxui)
