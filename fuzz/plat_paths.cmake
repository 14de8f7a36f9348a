vplx_fuzz_target(plat_paths LIBS vplxcommon_noui)
# The mapping's flags are the platform's own, in its internal header.
target_include_directories(fuzz_plat_paths PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
