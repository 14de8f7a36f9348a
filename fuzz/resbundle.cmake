vplx_fuzz_target(resbundle LIBS vplxplatform)
