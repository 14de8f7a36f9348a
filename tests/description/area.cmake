vplx_test_area(description LIBS vplxcommon_noui)

# The cache file is the same bytes whichever of the three libraries writes it.
if(VPLX_TESTS AND TARGET vplxctl AND TARGET vplxapp AND TARGET vplxprint AND TARGET vplxprops)
  add_test(NAME description_cache_same_in_every_library
    COMMAND ${VPLX_TEST_LAUNCHER} sh ${CMAKE_CURRENT_LIST_DIR}/cache_libraries.sh ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(description_cache_same_in_every_library PROPERTIES LABELS description TIMEOUT 300)
endif()
