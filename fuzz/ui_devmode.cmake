vplx_fuzz_target(ui_devmode PRINTER LIBS vplxui_core)
