vplx_test_area(platform LIBS vplxplatform)

# A small module that the loader tests load with LoadLibraryW from the bin folder.
add_library(vplxtest_module SHARED ${CMAKE_CURRENT_LIST_DIR}/module/vplxtest_module.cpp)
target_link_libraries(vplxtest_module PRIVATE vplxplatform)
if(TARGET vplx_test_platform)
  add_dependencies(vplx_test_platform vplxtest_module)
  target_include_directories(vplx_test_platform PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
  # The resource tests read the model's language library and the status library's version from
  # the bin folder.
  foreach(t res_VX95R1us_DLL kolstat64)
    if(TARGET ${t})
      add_dependencies(vplx_test_platform ${t})
    endif()
  endforeach()
endif()

# A small program that CreateProcessW and the install worker's tests start (copied into a root).
add_executable(vplxtest_expand ${CMAKE_CURRENT_LIST_DIR}/expand/vplxtest_expand.cpp)
if(TARGET vplx_test_platform)
  add_dependencies(vplx_test_platform vplxtest_expand)
endif()
