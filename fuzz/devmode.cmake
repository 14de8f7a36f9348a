vplx_fuzz_target(devmode LIBS vplxcommon_noui)
