vplx_test_area(storage LIBS vplxcommon_noui FIXTURES settings/env_fixture.cpp)
