# The spooler, printer data and the machine-root tool; the crash tests read machine.db
# directly to check its integrity.
find_package(SQLite3 REQUIRED)
vplx_test_area(spooler LIBS vplxplatform SQLite::SQLite3)
if(TARGET vplx_test_spooler AND TARGET vplxctl)
  add_dependencies(vplx_test_spooler vplxctl)
endif()
