vplx_fuzz_target(devmode_merge LIBS vplxcommon_noui)
target_compile_definitions(fuzz_devmode_merge PRIVATE VPLX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
