vplx_test_area(platform LIBS vplxplatform)
