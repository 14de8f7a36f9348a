vplx_fuzz_target(exc_session PRINTER LIBS vplxexc_core)
