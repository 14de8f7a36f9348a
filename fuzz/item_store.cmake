vplx_fuzz_target(item_store PRINTER LIBS vplxcommon_noui)
