vplx_fuzz_target(model_ini PRINTER LIBS vplxexc_core)
