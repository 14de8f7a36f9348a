vplx_fuzz_target(gr_escape LIBS vplxgr_core)
target_compile_definitions(fuzz_gr_escape PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
