# A printer added on the default model's driver with the built vplxui.dll as its configuration
# library (the printer event runs the install worker), beside a printer added on a driver without
# one (the spooler stand-in's own part), with the fsync calls of each.
add_executable(vplx_bench_printer_add ${CMAKE_CURRENT_SOURCE_DIR}/printer_add.cpp)
target_include_directories(vplx_bench_printer_add PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_printer_add PRIVATE vplxui_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_printer_add PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}" VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_printer_add res_VX95R1us_DLL vplxui)
