vplx_fuzz_target(ui_user_ini PRINTER LIBS vplxui_core)
