vplx_test_area(ui LIBS vplxui_core)
# The spooler tests load vplxui.dll and vplxgr.dll as the printer's driver, with the model's
# language and text libraries and the output library installed beside them.
if(TARGET vplx_test_ui)
  add_dependencies(vplx_test_ui vplxui vplxgr)
  foreach(t res_VX95R1us_DLL res_VX95R1gm_DLL res_VX95C1XX_DLL VX95C124 res_VX95H1us_DLL VXTINT vx00c150 ZOZERARI)
    if(TARGET ${t})
      add_dependencies(vplx_test_ui ${t})
    endif()
  endforeach()
endif()
# The page-table generator refuses broken rows.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME ui_gen_pages_refuses_broken_rows COMMAND ${VPLX_TEST_LAUNCHER} ${Python3_EXECUTABLE}
    ${CMAKE_CURRENT_LIST_DIR}/gen_pages_check.py ${PROJECT_SOURCE_DIR}/ui64/pages/gen_pages.py
    ${PROJECT_SOURCE_DIR}/common/settings/tables/symbols.cpp)
endif()
# The page tool tests run vplxprops, and beside it the context, application and stream tools, on
# a root that vplxctl sets up (with the driver files, the job-credential library among them).
foreach(_dep vplxprops vplxctl vplxprint vplxctx vplxapp vplxstream ZIRADev ZANJC64)
  if(TARGET vplx_test_ui AND TARGET ${_dep})
    add_dependencies(vplx_test_ui ${_dep})
  endif()
endforeach()
# The script reader of vplxprops, tested on its own.
if(TARGET vplx_test_ui AND TARGET vplxpropsscript)
  target_link_libraries(vplx_test_ui PRIVATE vplxpropsscript)
endif()
# The sources of the two language libraries hold the same string ids with the same format
# arguments, and every string id the code names, which the code takes from
# common/settings/resources/res_string_ids.h and never writes as a number (scripts/lang_strings.py); and the
# script reports each kind of fault on a small tree that holds it (scripts/lang_strings_faults.py).
if(Python3_Interpreter_FOUND)
  add_test(NAME ui_language_library_sources COMMAND ${VPLX_TEST_LAUNCHER} ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/scripts/lang_strings.py)
  add_test(NAME ui_language_library_sources_faults COMMAND ${VPLX_TEST_LAUNCHER} ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/scripts/lang_strings_faults.py)
endif()
