vplx_fuzz_target(pjl_answer LIBS kolstat64 vplxplatform)
