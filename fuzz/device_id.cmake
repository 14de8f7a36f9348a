vplx_fuzz_target(device_id LIBS kolstat64 vplxplatform)
