# The description parse against libcups's PPD reader on files of the same shape and size, and
# its growth in the number of features. Built only where libcups (libcups2-dev) is installed:
# libcups is the benchmark's yardstick and nothing else uses it.
find_path(VPLX_CUPS_INCLUDE_DIR cups/ppd.h)
find_library(VPLX_CUPS_LIBRARY cups)
if(VPLX_CUPS_INCLUDE_DIR AND VPLX_CUPS_LIBRARY)
  add_executable(vplx_bench_desc_parse ${CMAKE_CURRENT_SOURCE_DIR}/desc_parse.cpp)
  target_include_directories(vplx_bench_desc_parse PRIVATE ${VPLX_CUPS_INCLUDE_DIR})
  target_link_libraries(vplx_bench_desc_parse PRIVATE vplxcommon_noui vplx_driverinstall benchmark::benchmark ${VPLX_CUPS_LIBRARY})
  # The PPD functions are deprecated in libcups 2; they are what the yardstick measures.
  target_compile_options(vplx_bench_desc_parse PRIVATE -Wno-deprecated-declarations)
else()
  message(STATUS "libcups not found: vplx_bench_desc_parse is not built (install libcups2-dev)")
endif()
