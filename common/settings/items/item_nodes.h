// Lookups in the bound description image of a driver context that need no rule: the feature
// node of a settings item (one indexed read for the item ids with a header slot, a walk of the
// node list for the others), its type, default, options and option count, the nodes of a run of
// item rows, printable areas and paper sizes of papers, papers by size, the font lists and the
// language resource library's name. Every operation takes the context and only reads its image;
// a context without an image, or an item without a node, gives the neutral answer (NULL, 0 or
// -1) and leaves out-parameters untouched unless said otherwise. The lookups that ask the rules
// (the node of an item that passes them) are the rules layer's: rules/rule_lookup.h.
#pragma once
#include "settings/context/context.h"
#include "description/desc_image.h"

// Paper width and length (0.1 mm for paper sizes, device dots for printable areas).
typedef struct _DescPaperSize {
    INT32 width;
    INT32 length;
} DescPaperSize;

// One row of the device-font and cartridge lists.
typedef struct _DescFontRow {
    UINT16 id;  // low 16 bits of the entry's id
    UINT16 reserved;
    WCHAR name[32];
} DescFontRow;

// One TrueType face and the device font printed in its place.
typedef struct _DescFontSubstitutionRow {
    WCHAR trueTypeName[32];
    WCHAR deviceName[32];
} DescFontSubstitutionRow;

static_assert(sizeof(DescFontRow) == 68 && offsetof(DescFontRow, name) == 4, "DescFontRow");
static_assert(sizeof(DescFontSubstitutionRow) == 128, "DescFontSubstitutionRow");

VPLX_BEGIN_DECLS
// Number of records of a list linked through their first field (0 for NULL).
INT32 DescListLength(const void* first);

FeatureNode* DescFindFeatureNode(UINT16 itemId, DriverContext* ctx);
// The type word without the Identity and TypeUnknown flags; 0 without a node.
UINT16 DescGetFeatureType(UINT16 itemId, DriverContext* ctx);
UINT16 DescGetFeatureTypeRaw(UINT16 itemId, DriverContext* ctx);
#if VPLX_BUILD_GR
// The graphics library's form: the type word reduced to its low byte, so that every member of
// the PickOne family (1, 0x101, 0x201, 0x401) and their flagged forms answer 1; 0 without a node.
UINT16 DescGetFeatureTypeLow(UINT16 itemId, DriverContext* ctx);
#endif
// The default value: the option value at the default index (list kinds), the Boolean, numeric
// or string default; 0 without a node or value, or for a default index past the options.
INT32 DescGetFeatureDefault(UINT16 itemId, DriverContext* ctx);
// The same default read from a node already found (0 for NULL).
INT32 DescNodeDefault(const FeatureNode* node);
// The node's value (first option for the list kinds); for a node of the PickOne family the
// default index goes to *defaultIndex (when given).
void* DescGetOptionList(UINT16 itemId, DriverContext* ctx, INT16* defaultIndex);
// -1 without a node; 0 for Boolean, Numeric and String nodes; else the number of options.
INT32 DescGetOptionCount(UINT16 itemId, DriverContext* ctx);
// The "UIResDLLName" text of the image, or NULL.
LPCWSTR DescGetUiResDllName(DriverContext* ctx);
// The first node of each item that has no slot in the image's header, from one walk of the node
// list: a walk over every row of the item table finds those items here instead of walking the
// list once for each. `complete` is FALSE when the image has more such items than the record
// holds.
#define DESC_UNSLOTTED_ITEMS 32
typedef struct _DescUnslottedNodes {
    UINT count;
    BOOL complete;
    UINT16 ids[DESC_UNSLOTTED_ITEMS];
    FeatureNode* first[DESC_UNSLOTTED_ITEMS];
} DescUnslottedNodes;
void DescCollectUnslottedNodes(DriverContext* ctx, DescUnslottedNodes* out);
// DescGetNodeByItemRow's answers for rows [first, first + count) into nodes[0..count), the record
// (of the same context's image) used for the items without a slot; the rows outside the table
// get NULL.
void DescGetNodesByItemRows(DriverContext* ctx, INT32 first, INT32 count, const DescUnslottedNodes* unslotted,
                            FeatureNode** nodes);

// Printable area of the paper option with value paperValue (low 16 bits) at the context's
// resolution (item 38) and orientation (item 7): 1 with both outputs filled, else 0. An entry
// only for the other orientation gives the rectangle with the axes exchanged.
INT32 DescGetPrintableArea(DriverContext* ctx, RECT* area, DescPaperSize* size, UINT32 paperValue);
// Size (0.1 mm) of the paper selected by an item (0: the paper feature's own item), exchanged
// for landscape (item 7 stored as 2): 1 when the paper option was found.
INT32 DescGetPaperSize(DriverContext* ctx, DescPaperSize* size, UINT16 itemId);
// The next paper option after `after` (NULL: from the first) whose size matches width x
// length in either orientation: exactly, or when tolerant with the given size up to 1.7 mm
// larger than the option's, never smaller. NULL when none is left.
const PaperOptionRecord* DescNextPaperOfSize(DriverContext* ctx, const PaperOptionRecord* after, INT16 width, INT16 length,
                                             BOOL tolerant);

// ---- font lists of the description -------------------------------------------------------------
// New arrays of rows (global memory, the caller frees them with GlobalFree); *count (when
// given) receives the number of rows (0 with no array) for the two font lists, and is written
// only when an array is made for the substitutions. NULL without an image or rows. The
// font-table store seeds a queue's lists from these.
DescFontRow* DescListDeviceFonts(DriverContext* ctx, INT32* count);
DescFontRow* DescListFontCartridges(DriverContext* ctx, INT32* count);
DescFontSubstitutionRow* DescListFontSubstitutions(DriverContext* ctx, INT32* count);
VPLX_END_DECLS
