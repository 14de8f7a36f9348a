vplx_fuzz_target(printer_data PRINTER LIBS vplxgr_core)
