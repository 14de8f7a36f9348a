vplx_test_area(drawing LIBS vplxgr_core vplxstream_decode vplxscript FIXTURES graphics/device_fixture.cpp)
