vplx_test_area(ui_platform LIBS vplxplatform vplxcommon_noui)

# A small language bundle with dialogs, a menu, an icon and a cursor, compiled by resbundle.
set(_ui_fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures)
set(_ui_bundle ${CMAKE_BINARY_DIR}/bin/uitest_bundle.dat)
add_custom_command(OUTPUT ${_ui_bundle}
  COMMAND resbundle ${_ui_bundle} ${_ui_fixtures}/ui_bundle.txt
  DEPENDS resbundle ${_ui_fixtures}/ui_bundle.txt ${_ui_fixtures}/square.pic
  COMMENT "Resource bundle of the window-layer tests")
add_custom_target(uitest_bundle DEPENDS ${_ui_bundle})
if(TARGET vplx_test_ui_platform)
  add_dependencies(vplx_test_ui_platform uitest_bundle)
  if(VPLX_TESTS)
    # The host tool shows a bundle dialog played by a script.
    add_test(NAME vplxprops_dialog_script
      COMMAND ${VPLX_TEST_LAUNCHER} $<TARGET_FILE:vplxprops> dialog --bundle ${_ui_bundle} --id 1001 --script "type 1002 abc;click 1003;add 1004 A4;add 1004 Letter;select 1004 1;click 1")
    set_tests_properties(vplxprops_dialog_script PROPERTIES LABELS ui_platform
      PASS_REGULAR_EXPRESSION "CBN_SELENDOK\nWM_COMMAND id=1004 CBN_CLOSEUP\nWM_COMMAND id=1004 CBN_SELCHANGE.*ended with 1.*Edit #1002 [^\n]*\"abc\".*Button #1003 [^\n]*\\[checked\\].*ComboBox #1004 [^\n]*\"Letter\" \\[items=2 cur=1\\]")
    # A sheet of two bundle dialogs: the second page is made on its tab's first use, OK applies both.
    add_test(NAME vplxprops_sheet_script
      COMMAND ${VPLX_TEST_LAUNCHER} $<TARGET_FILE:vplxprops> sheet --bundle ${_ui_bundle} --pages 1001,1002 --script "type 1002 abc;changed;tab 1;click 1")
    set_tests_properties(vplxprops_sheet_script PROPERTIES LABELS ui_platform
      PASS_REGULAR_EXPRESSION "page 0 PSN_KILLACTIVE\npage 1 WM_INITDIALOG.*page 1 PSN_SETACTIVE\n.*page 0 PSN_APPLY\npage 1 PSN_APPLY\nended with 1\n.*SysTabControl32 [^\n]*\\[tabs=2 cur=1\\].*Edit #1002 [^\n]*\"abc\"")
    # The same pages as a wizard: Next, then Back.
    add_test(NAME vplxprops_wizard_script
      COMMAND ${VPLX_TEST_LAUNCHER} $<TARGET_FILE:vplxprops> sheet --bundle ${_ui_bundle} --pages 1001,1002 --wizard --script "click 12324;click 12323")
    set_tests_properties(vplxprops_wizard_script PROPERTIES LABELS ui_platform
      PASS_REGULAR_EXPRESSION "page 0 PSN_WIZNEXT\npage 0 PSN_KILLACTIVE\npage 1 WM_INITDIALOG.*page 1 PSN_SETACTIVE\n.*page 1 PSN_WIZBACK\npage 1 PSN_KILLACTIVE\npage 0 PSN_SETACTIVE\n.*SysTabControl32 [^\n]* hidden .*Button #12324 [^\n]*\"&Next >\"")
    add_test(NAME vplxprops_sheet_missing_page
      COMMAND ${VPLX_TEST_LAUNCHER} $<TARGET_FILE:vplxprops> sheet --bundle ${_ui_bundle} --pages 1001,4242)
    set_tests_properties(vplxprops_sheet_missing_page PROPERTIES LABELS ui_platform
      WILL_FAIL TRUE)
    add_test(NAME vplxprops_dialog_missing
      COMMAND ${VPLX_TEST_LAUNCHER} $<TARGET_FILE:vplxprops> dialog --bundle ${_ui_bundle} --id 4242)
    set_tests_properties(vplxprops_dialog_missing PROPERTIES LABELS ui_platform
      WILL_FAIL TRUE)
  endif()
endif()
