# The status data library: its exports called directly and through LoadLibraryW and
# GetProcAddress as the status monitor binds them.
vplx_test_area(status LIBS kolstat64 vplxplatform)
if(TARGET vplx_test_status)
  add_dependencies(vplx_test_status kolstat64)
endif()
