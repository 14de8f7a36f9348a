# Text through DrvTextOut: a page of 4,000 glyphs in one font with the glyph cache cold and
# warm, and one glyph-cache lookup.
add_executable(vplx_bench_text ${CMAKE_CURRENT_SOURCE_DIR}/text.cpp)
target_link_libraries(vplx_bench_text PRIVATE vplxgr_core benchmark::benchmark)
