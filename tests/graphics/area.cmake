vplx_test_area(graphics LIBS vplxgr_core vplxstream_decode)
# The header-template tests install the model's language library with the driver.
if(TARGET vplx_test_graphics AND TARGET res_VX95R1us_DLL)
  add_dependencies(vplx_test_graphics res_VX95R1us_DLL)
endif()
