# The plug-in registry's tests (tests/devcomm/ui/) run here too, on the property sheet's library.
vplx_test_area(install LIBS vplxcommon_ui SIBLINGS devcomm/ui)
# The unpacking programs of the tests are copies of the platform's test program.
if(TARGET vplx_test_install AND TARGET vplxtest_expand)
  add_dependencies(vplx_test_install vplxtest_expand)
endif()
