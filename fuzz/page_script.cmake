vplx_fuzz_target(page_script LIBS vplxscript)
