# The settings library's concerns (settings/base/, settings/items/, ...) and, in the same program,
# the layers whose tests build on its fixtures: the session, printer communication and what the
# merge takes of storage (tests/storage/merge/); the storage fixture for the base's locations and
# registry names.
vplx_test_area(settings LIBS vplxcommon_noui FOLDERS base context devmode items paper resources tables
  SIBLINGS session devcomm storage/merge FIXTURES storage/storage_fixture.cpp)
# The stand-ins of the bidi module and the print-server module, copied into the test roots, and
# the language libraries the string tests read.
foreach(_mod vx4man64 ZOZERARI res_VX95R1us_DLL res_VX95R1gm_DLL)
  if(TARGET vplx_test_settings AND TARGET ${_mod})
    add_dependencies(vplx_test_settings ${_mod})
  endif()
endforeach()
