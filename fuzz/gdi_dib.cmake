vplx_fuzz_target(gdi_dib LIBS vplxplatform)
