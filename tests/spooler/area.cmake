# The spooler, printer data, the machine-root tool and the other host tools; the crash tests read machine.db
# directly to check its integrity.
find_package(SQLite3 REQUIRED)
vplx_test_area(spooler LIBS vplxplatform SQLite::SQLite3 vplxtools vplxstream_decode)
if(TARGET vplx_test_spooler AND TARGET vplxctl)
  add_dependencies(vplx_test_spooler vplxctl)
endif()
# The tools' tests run every host tool as a user would.
if(TARGET vplx_test_spooler)
  foreach(_tool vplxprint vplxstream vplxstatus vplxctx resbundle res_VX95R1us_DLL vplxdesc vplxstore vplxapp vplxprops)
    if(TARGET ${_tool})
      add_dependencies(vplx_test_spooler ${_tool})
    endif()
  endforeach()
endif()
# The output-filter stand-in the printing tool's filter test installs.
if(TARGET vplx_test_spooler AND TARGET VXFILTER)
  add_dependencies(vplx_test_spooler VXFILTER)
endif()
