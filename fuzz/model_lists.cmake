vplx_fuzz_target(model_lists PRINTER LIBS vplxexc_core)
