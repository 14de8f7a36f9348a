// The readable form of a feature node's value record, shared by the dump of a parse state and
// the dump of a compiled image: the options with their paper sizes, printable areas, slot
// papers and font substitutions, or the Boolean, Numeric or String record, the item slots of
// the header and its font lists. The two dumps differ only in how they write an option value
// and an orientation.
#pragma once
#include "desc_parse.h"
#include "desc_text.h"

typedef struct _DescValueDumpStyle {
    // An option value of the node's item (for the printable areas: item 7, the orientation).
    void (*putValue)(DescText* t, UINT16 itemId, UINT64 value);
    // The orientation of a printable area, after "area N dpi ".
    void (*putOrientation)(DescText* t, UINT32 orientation);
} DescValueDumpStyle;

VPLX_BEGIN_DECLS
// An 8-bit text as DescTextPutBytes writes it; "-" for none.
void DescTextPutCommand(DescText* t, const char* s);
// The node's value record, one line or more, each ending in a newline; nothing for a node
// without value or of no value layout.
void DescDumpValueRecord(DescText* t, const FeatureNode* node, const DescValueDumpStyle* style);
// The "slots" line: every item id with a header slot and the key (and sub-key) of its node.
void DescDumpSlots(DescText* t, const DescImageHeader* h);
// A font list: "<title> <count>", then one line "  <id> <name>" per entry.
void DescDumpFontList(DescText* t, const char* title, DeviceFontEntry* const* list, INT32 count);
VPLX_END_DECLS
