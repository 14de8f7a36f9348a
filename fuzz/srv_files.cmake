vplx_fuzz_target(srv_files PRINTER LIBS vplxcommon_noui)
