vplx_fuzz_target(spool_folder PRINTER LIBS vplxui_core)
