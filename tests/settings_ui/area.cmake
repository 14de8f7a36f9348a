vplx_test_area(settings_ui LIBS vplxcommon_ui FIXTURES settings/devmode_fixture.cpp
  settings/env_fixture.cpp storage/storage_fixture.cpp
  # Storage tests whose expectations differ by build run against the property sheet's build too.
  storage/preset_list_test.cpp storage/font_tables_test.cpp)
