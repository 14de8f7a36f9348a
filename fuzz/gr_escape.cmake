vplx_fuzz_target(gr_escape LIBS vplxgr_core)
