vplx_test_area(settings LIBS vplxcommon_noui)
