vplx_fuzz_target(user_files PRINTER LIBS vplxui_core)
