vplx_fuzz_target(preset_dialogs PRINTER LIBS vplxui_core)
