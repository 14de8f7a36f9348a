vplx_test_area(settings_ui LIBS vplxcommon_ui FIXTURES settings/devmode_fixture.cpp)
