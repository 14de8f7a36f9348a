vplx_fuzz_target(locale_ini PRINTER LIBS vplxcommon_noui)
