// Renderer of the VPLX print stream: draws each page of a job from its inner records the way
// the printer would (paths through the shared rasterizer, rectangles, spans and images, with
// colours, brush patterns, background modes, raster operations and clips) into a picture of
// 0x00RRGGBB pixels. The test oracle of the stream: what the engine draws for a page and what
// the printed stream renders back to must agree.
//
// Drawing rules: the page starts white at the page-start record's size. A path or fill paints
// the brush's pattern (or the colour) as the source of the ROP (pattern and source both the
// brush's pixel); a pattern's 0 bits are left alone in transparent mode and paint the second
// colour in opaque mode. Strokes paint the colour (for a filled stroke, the third colour) with
// the line width of the last line record. An image's pixels are the source and the colour the
// pattern; 1-bit images without a palette are black (0) and white (1), 4- and 8-bit ones grey.
// An image is the record's pixels from its source point to the end of its rows and columns,
// scaled to the target rectangle; a source point outside the pixels draws nothing.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

struct StreamPage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // rows top-down, 0x00RRGGBB
};

// Renders every page (each from a page-start record to its page-end record). Pages larger than
// `maxPixels` are refused. False with the reason in `error` for a stream that cannot be rendered
// (a record cut short, a bad size); the pages rendered so far stay in `pages`.
bool StreamRender(const uint8_t* data, size_t size, size_t maxPixels, std::vector<StreamPage>* pages, std::string* error);
