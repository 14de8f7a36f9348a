vplx_fuzz_target(api_devmode PRINTER LIBS vplxexc_core)
