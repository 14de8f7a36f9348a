vplx_test_area(settings LIBS vplxcommon_noui FOLDERS session devcomm storage)
# The stand-ins of the bidi module and the print-server module, copied into the test roots, and
# the language libraries the string tests read.
foreach(_mod vx4man64 ZOZERARI res_VX95R1us_DLL res_VX95R1gm_DLL)
  if(TARGET vplx_test_settings AND TARGET ${_mod})
    add_dependencies(vplx_test_settings ${_mod})
  endif()
endforeach()
