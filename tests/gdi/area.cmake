# The drawing layer: raster operations, DIBs, shapes, regions, palettes, text, window pictures.
# The window pictures use the window-layer tests' fixture and bundle.
vplx_test_area(gdi LIBS vplxplatform FIXTURES ui_platform/ui_test.cpp)
if(TARGET vplx_test_gdi)
  # The text tests read the font files themselves, to check extents against them.
  find_package(Freetype REQUIRED)
  target_link_libraries(vplx_test_gdi PRIVATE Freetype::Freetype)
  add_dependencies(vplx_test_gdi uitest_bundle)
endif()
