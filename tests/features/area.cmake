vplx_test_area(features LIBS vplxexc_core FIXTURES exc/exc_fixture.cpp)
# The contexts are opened on the embedded model with its language library (the German one built
# too, for the test that copies it beside the English one) and the job-credential
# library stand-in beside the driver, as the application library's tests install them.
foreach(_dep ZANJC64 res_VX95R1us_DLL res_VX95R1gm_DLL)
  if(TARGET vplx_test_features AND TARGET ${_dep})
    add_dependencies(vplx_test_features ${_dep})
  endif()
endforeach()
