# The feature modules' dialog halves, driven through their callbacks on a context of the
# default model with the built printer-interface and graphics libraries installed.
vplx_test_area(ui_modules LIBS vplxui_core FIXTURES ui/ui_fixture.cpp)
if(TARGET vplx_test_ui_modules)
  add_dependencies(vplx_test_ui_modules vplxui vplxgr)
endif()
