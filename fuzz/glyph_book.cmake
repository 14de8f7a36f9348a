vplx_fuzz_target(glyph_book LIBS vplxplatform)
