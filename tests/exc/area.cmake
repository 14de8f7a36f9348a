vplx_test_area(exc LIBS vplxexc_core)
# The job-code tests put the job-credential library stand-in beside the driver.
if(TARGET vplx_test_exc AND TARGET ZANJC64)
  add_dependencies(vplx_test_exc ZANJC64)
endif()
if(TARGET vplx_test_exc AND TARGET res_VX95R1us_DLL)
  add_dependencies(vplx_test_exc res_VX95R1us_DLL)
endif()
