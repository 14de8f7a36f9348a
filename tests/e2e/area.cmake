# The end-to-end suite on the shipped model: the roads a setting takes (a job's own settings as
# vplxprint gives them, the application library's PJL interface) to the decoded job header, with
# the expectations read from the model's text. The printer is the one vplxctl demo sets up; the
# job is printed through vplxgr.dll with the output library beside the driver, the PJL interface
# loaded from vplxexc.dll, as an application loads them.
vplx_test_area(e2e LIBS vplxcommon_noui vplxtools vplxdescfacts vplxwords vplxstream_decode vplxscript)
if(TARGET vplx_test_e2e)
  target_sources(vplx_test_e2e PRIVATE ${PROJECT_SOURCE_DIR}/tools/vplxprint/job_options.cpp)
  target_include_directories(vplx_test_e2e PRIVATE ${PROJECT_SOURCE_DIR}/tools/vplxprint ${PROJECT_SOURCE_DIR}/exclude
    ${PROJECT_SOURCE_DIR}/ui64)
  foreach(_dep vplxgr vplxexc vplxctl vplxprops vplxstore VX95C124)
    if(TARGET ${_dep})
      add_dependencies(vplx_test_e2e ${_dep})
    endif()
  endforeach()
endif()
