vplx_fuzz_target(gr_device PRINTER LIBS vplxgr_core)
