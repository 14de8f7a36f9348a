vplx_fuzz_target(sheet_files PRINTER LIBS vplxui_core)
