vplx_fuzz_target(gr_takeover LIBS vplxgr_core)
