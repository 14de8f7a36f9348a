// The option lists a driver context offers to applications: the codes and names of an item's
// selectable values (the papers of dmPaperSize, the trays of dmDefaultSource, or any list
// item) and the paper sizes. The device capabilities of the printer interface and the
// application interface answer from them (the resolutions: CapsEnumResolutions, caps_resolutions.h).
//
// Every list walks the options of the item's description node in their order and leaves out
// those the rules disable. Each call counts every selectable option and writes at most
// `capacity` entries into the buffer when one is given (NULL: count only); the count is the
// answer whether or not anything was written. -1 means the list cannot be answered: the item
// has no node, the node is not of the list kind the item needs, it has no options, an option
// without a valid value-name row was met where its code is needed, or nothing is selectable.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The stored codes (the value-name rows' values) of the item's selectable options.
INT32 CapsListItemCodes(DriverContext* ctx, UINT16* codes, INT32 capacity, UINT16 itemId);
// The names of the same options: each field of `width` characters zero-filled, then the
// option's string of the language library (decorated); custom-size papers (384-393) get the
// name of their slot in the user's custom-size list. Options without a value-name row are
// named from their string.
INT32 CapsListItemNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity, UINT16 itemId);
// The trays of dmDefaultSource: codes and names, as above (the feature modules may ask for
// every tray).
INT32 CapsListTrayCodes(DriverContext* ctx, UINT16* codes, INT32 capacity);
INT32 CapsListTrayNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity);
// The sizes of the selectable papers: {width, length} pairs of i32 in 0.1 mm (two i32 per
// paper). Custom-size papers (384-393 and the custom page size 256) give their slot's size
// rounded up to 0.1 mm, every other paper its option's own size.
INT32 CapsPaperSizes(DriverContext* ctx, INT32* sizes, INT32 capacity);
// The extent answer of DC_MINEXTENT (4) or DC_MAXEXTENT (5): the model's smallest or largest
// custom size in 0.1 mm rounded up, kept within the custom-size limits; width in the low and
// length in the high 16 bits, and into out when given. -1 for another index.
LONG CapsGetPaperExtent(DriverContext* ctx, POINTS* out, INT32 index);
// The same extent as two 32-bit numbers {width, length} in 0.1 mm (no 16-bit cut): 1, or -1 for
// another index.
INT32 CapsGetPaperExtentLong(DriverContext* ctx, INT32* out, INT32 index);
VPLX_END_DECLS
