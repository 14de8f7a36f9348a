// The common settings block of the devmode: a small numeric code any program can write into
// the member part of the private devmode (duplex, collation, punching, stapling, output tray,
// resolution, print area, scale, n-up, paper size, and requests to reset or refresh), applied
// while a devmode is merged; and the capability part the driver publishes beside it, saying
// which codes the model and its installed options offer now.
#pragma once
#include "settings/context/context.h"
#include "devmode_layout.h"
#include "devmode_merge_flags.h"  // DM_MERGE_COMMON_BLOCK

// Bytes of the member part (offsets within its 32 bytes).
enum {
    DM_COMMON_REQUEST = 0,  // DM_COMMON_REQ_*; any other value applies the setting bytes
    DM_COMMON_PRESENT = 1,  // 1: the block is to be processed
    DM_COMMON_DUPLEX = 2,
    DM_COMMON_SORT = 3,
    DM_COMMON_PUNCH = 4,
    DM_COMMON_STAPLE = 5,
    DM_COMMON_OUTPUT_TRAY = 6,
    DM_COMMON_RESOLUTION = 7,
    DM_COMMON_PRINT_AREA = 8,
    DM_COMMON_SCALE = 10,  // u16, little-endian
    DM_COMMON_NUP = 12,
    DM_COMMON_PAPER = 13,
};

// Requests of byte 0.
enum {
    DM_COMMON_REQ_RESET = 2,         // the devmode becomes the defaults
    DM_COMMON_REQ_REFRESH = 3,       // the devmode is refreshed from the printer
    DM_COMMON_REQ_RESET_RELOAD = 4,  // defaults, printer-data items, then refresh
};
#define DM_COMMON_PRESENT_MARK 1

// Bytes of the capability part.
enum {
    DM_CAPS_DUPLEX = 1,
    DM_CAPS_SORT = 2,
    DM_CAPS_FIXED3 = 3,  // always 3
    DM_CAPS_PUNCH = 4,
    DM_CAPS_STAPLE = 5,  // bytes 5-6: a 16-bit mask
    DM_CAPS_TRAY = 7,    // bytes 7-8: a 16-bit mask, bit n = member tray code n + 1
    DM_CAPS_RESOLUTION = 10,
    DM_CAPS_FIXED11 = 11,  // always 1
    DM_CAPS_FIXED12 = 12,  // always 0x3F
    DM_CAPS_PAPER = 13,    // bytes 13-15: a 24-bit mask, bit n = member paper code n + 1
    DM_CAPS_FIXED17 = 17,  // always 1
};

// The items a member part may set, in list order; an item's position is its bit in the change
// mask. The list ends with 0xFFFF.
#define DM_COMMON_ITEM_END 0xFFFF
#define DM_COMMON_ITEM_COUNT 19

VPLX_BEGIN_DECLS
// The common-block item list (DM_COMMON_ITEM_COUNT ids, then DM_COMMON_ITEM_END).
const UINT16* DmGetCommonItemList(void);

// Applies the member part of devmode (the merge's working copy: 1,236 bytes of this driver's
// layout) to it. Nothing happens unless byte 1 is 1; otherwise DM_MERGE_COMMON_BLOCK is added
// to the context's merge flags first, and the request of byte 0 runs: reset to the defaults,
// refresh from the printer, reset with reload and refresh, or the setting bytes applied
// through the context (whose own devmode is the same afterwards). 1; 0 when memory runs out
// or a requested printer refresh fails.
BOOL DmApplyCommonBlock(DriverContext* ctx, DEVMODEW* devmode);

// The setting bytes of a member part turned into item values of the context (steps that set
// nothing for a code 0), dmCollate from the collation switch; returns the change mask. The
// action lists are not run here.
UINT32 DmSetCommonItemsFromMember(DriverContext* ctx, const BYTE* member);
// When the item is in the common-block item list: its stored value := value, and its bit is
// returned; otherwise 0 and nothing is written.
UINT32 DmSetCommonItem(DriverContext* ctx, UINT16 itemId, LONG_PTR value);
// The action lists of the description nodes of the items whose bits are set, in list order.
void DmRunCommonActions(DriverContext* ctx, UINT32 changeMask);

// Fills the capability part of the context's devmode (item 703) and clears its member part
// (item 702). 1; 0 when scratch memory runs out (then neither item is written) or the two
// items cannot be written (a devmode whose section-base word is not the driver's).
BOOL DmBuildCommonCaps(DriverContext* ctx);

// The stored values of the options of the item's PickOne feature that the model's rules do
// not disable, in option order, into out (when given: it must hold as many as the count);
// their count, or -1 when the item has no PickOne feature with options, an option has no
// value name, or no option is offered.
INT32 DmListFeatureValues(DriverContext* ctx, UINT16* out, UINT16 itemId);
// The same with out bounded: at most capacity values are written, all are counted.
INT32 DmListFeatureValuesBounded(DriverContext* ctx, UINT16* out, INT32 capacity, UINT16 itemId);
// DmListFeatureValues for item 53 vdmOutputTrayID.
INT32 DmListOutputTrays(DriverContext* ctx, UINT16* out);
VPLX_END_DECLS
