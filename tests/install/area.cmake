vplx_test_area(install LIBS vplxcommon_ui)
# The unpacking programs of the tests are copies of the platform's test program.
if(TARGET vplx_test_install AND TARGET vplxtest_expand)
  add_dependencies(vplx_test_install vplxtest_expand)
endif()
