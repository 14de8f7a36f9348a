# PJL command sessions on the default model: a command base (a fresh context each time) and the
# changeable values of PAPER (one trial per candidate).
add_executable(vplx_bench_exc_session ${CMAKE_CURRENT_SOURCE_DIR}/exc_session.cpp)
target_include_directories(vplx_bench_exc_session PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(vplx_bench_exc_session PRIVATE vplxexc_core vplx_driverinstall benchmark::benchmark)
target_compile_definitions(vplx_bench_exc_session PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VPLX_DRIVER_FILES_DIR="${VPLX_DRIVER_FILES_DIR}")
add_dependencies(vplx_bench_exc_session res_VX95R1us_DLL)
