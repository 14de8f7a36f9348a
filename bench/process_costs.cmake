# The fixed costs a new process of the tools pays: a print job of one page (and the cost of each
# further page) through vplxprint, and the first document sheet of a process through vplxprops,
# each beside the same tool's --help, on a machine root the benchmark makes with vplxctl demo.
add_executable(vplx_bench_process_costs ${CMAKE_CURRENT_SOURCE_DIR}/process_costs.cpp)
target_link_libraries(vplx_bench_process_costs PRIVATE benchmark::benchmark)
target_compile_definitions(vplx_bench_process_costs PRIVATE VPLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vplx_bench_process_costs vplxctl vplxprint vplxprops vplxgr vplxui VX95C124 res_VX95R1us_DLL
  res_VX95H1us_DLL)
