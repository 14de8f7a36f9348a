vplx_fuzz_target(usercode PRINTER LIBS vplxcommon_noui)
