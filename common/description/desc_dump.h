// Readable dump of a description parse state: the file version and library names, every
// feature node with its options, commands, values, printable areas, tray papers and font
// tables, the item slots, the font lists and the line counts. Used by the tools and tests.
#pragma once
#include "desc_parse.h"

VPLX_BEGIN_DECLS
// A new NUL-terminated text (free it with DescFreeBlock), or NULL when memory runs out.
char* DescDumpParseState(const DescParseState* state);
VPLX_END_DECLS
