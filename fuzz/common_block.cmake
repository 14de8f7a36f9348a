vplx_fuzz_target(common_block LIBS vplxcommon_noui)
# The context of the target is bound to the embedded default model.
target_compile_definitions(fuzz_common_block PRIVATE VPLX_MODEL_FILE="${PROJECT_SOURCE_DIR}/models/VX95D171.vpd")
