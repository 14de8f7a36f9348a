vplx_fuzz_target(ui_devcaps PRINTER LIBS vplxui_core)
