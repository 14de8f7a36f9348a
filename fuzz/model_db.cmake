vplx_fuzz_target(model_db PRINTER LIBS vplxcommon_noui)
