// The glyph source the engine's fonts ask (engine_glyph_source.h): the faces' own, each answer
// recorded while recording is on (PlatEngRecordGlyphs), or a glyph book in use
// (PlatEngUseGlyphBook), which answers only what it holds. A question that gets no answer
// (ENG_GLYPH_UNKNOWN) is kept in words as the reason PlatEngGlyphError gives.
#pragma once
#include "engine_glyph_source.h"

// Never NULL.
const EngGlyphSource* EngGlyphsInUse();
