vplx_fuzz_target(version_dialog PRINTER LIBS vplxui_core)
