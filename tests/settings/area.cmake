vplx_test_area(settings LIBS vplxcommon_noui)
# The stand-ins of the bidi module and the print-server module, copied into the test roots.
foreach(_mod vx4man64 ZOZERARI)
  if(TARGET vplx_test_settings AND TARGET ${_mod})
    add_dependencies(vplx_test_settings ${_mod})
  endif()
endforeach()
