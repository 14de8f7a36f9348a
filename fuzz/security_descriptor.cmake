vplx_fuzz_target(security_descriptor LIBS vplxplatform)
# The target reads the descriptor parser of the stand-in itself.
target_include_directories(fuzz_security_descriptor PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
