vplx_test_area(platform LIBS vplxplatform)

# A small module that the loader tests load with LoadLibraryW from the bin folder.
add_library(vplxtest_module SHARED ${CMAKE_CURRENT_LIST_DIR}/module/vplxtest_module.cpp)
target_link_libraries(vplxtest_module PRIVATE vplxplatform)
if(TARGET vplx_test_platform)
  add_dependencies(vplx_test_platform vplxtest_module)
  target_include_directories(vplx_test_platform PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
endif()

# A small program that CreateProcessW and the install worker's tests start (copied into a root).
add_executable(vplxtest_expand ${CMAKE_CURRENT_LIST_DIR}/expand/vplxtest_expand.cpp)
if(TARGET vplx_test_platform)
  add_dependencies(vplx_test_platform vplxtest_expand)
endif()
