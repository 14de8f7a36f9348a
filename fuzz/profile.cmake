vplx_fuzz_target(profile LIBS vplxplatform)
