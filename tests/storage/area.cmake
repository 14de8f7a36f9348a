# The install tests of tests/install/noui/ run here, on the library without the property sheet
# (tests/install/ itself runs on the property sheet's).
vplx_test_area(storage LIBS vplxcommon_noui SIBLINGS install/noui
  FIXTURES settings/env_fixture.cpp settings/devmode_fixture.cpp)
# The tool test runs vplxstore on a root that vplxctl sets up, with the two module stand-ins.
foreach(_dep vplxstore vplxctl vx4man64 ZOZERARI)
  if(TARGET vplx_test_storage AND TARGET ${_dep})
    add_dependencies(vplx_test_storage ${_dep})
  endif()
endforeach()
# The list tests play the document sheet and print a job to see what an applied preset gives.
foreach(_dep vplxprops vplxprint)
  if(TARGET vplx_test_storage AND TARGET ${_dep})
    add_dependencies(vplx_test_storage ${_dep})
  endif()
endforeach()
