vplx_fuzz_target(num_parse LIBS vplxui_pages)
