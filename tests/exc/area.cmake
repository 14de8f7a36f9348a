vplx_test_area(exc LIBS vplxexc_core)
# The job-code tests put the job-credential library stand-in beside the driver.
if(TARGET vplx_test_exc AND TARGET ZANJC64)
  add_dependencies(vplx_test_exc ZANJC64)
endif()
if(TARGET vplx_test_exc AND TARGET res_VX95R1us_DLL)
  add_dependencies(vplx_test_exc res_VX95R1us_DLL)
endif()
# The tool test runs vplxapp on a root that vplxctl sets up.
if(TARGET vplx_test_exc)
  add_dependencies(vplx_test_exc vplxapp vplxctl)
endif()
# The bidi error test puts the bidi module stand-in beside the driver.
if(TARGET vplx_test_exc AND TARGET vx4man64)
  add_dependencies(vplx_test_exc vx4man64)
endif()
# The job-notice test puts the print-notification module stand-in into the system directory.
if(TARGET vplx_test_exc AND TARGET ZIRADev)
  add_dependencies(vplx_test_exc ZIRADev)
endif()
