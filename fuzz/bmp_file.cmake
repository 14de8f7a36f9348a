vplx_fuzz_target(bmp_file LIBS vplxui_pages)
