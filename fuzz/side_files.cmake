vplx_fuzz_target(side_files PRINTER LIBS vplxcommon_noui)
