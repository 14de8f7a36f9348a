vplx_fuzz_target(usercode PRINTER LIBS vplxcommon_noui)
# The provider stand-in the seeds name.
add_dependencies(fuzz_usercode ZANUCODE)
