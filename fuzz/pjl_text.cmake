vplx_fuzz_target(pjl_text LIBS vplxgr_core)
