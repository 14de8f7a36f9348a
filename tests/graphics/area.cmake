vplx_test_area(graphics LIBS vplxgr_core vplxstream_decode)
# The library test loads vplxgr.dll from the bin folder as GDI would.
if(TARGET vplx_test_graphics)
  add_dependencies(vplx_test_graphics vplxgr)
endif()
# The header-template tests install the model's language library with the driver.
if(TARGET vplx_test_graphics AND TARGET res_VX95R1us_DLL)
  add_dependencies(vplx_test_graphics res_VX95R1us_DLL)
endif()
# The document tests print through the output library stand-in, installed with the driver.
if(TARGET vplx_test_graphics AND TARGET VX95C124)
  add_dependencies(vplx_test_graphics VX95C124)
endif()
# The document-settings tests put the job-credential library stand-in beside the driver.
if(TARGET vplx_test_graphics AND TARGET ZANJC64)
  add_dependencies(vplx_test_graphics ZANJC64)
endif()
