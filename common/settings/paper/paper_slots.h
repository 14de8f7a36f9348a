// The custom paper size slots of the work record: the user's ten free sizes (papers 384-393),
// kept per user in the "FreeSize<n><language>" sections of the user settings file, and the two
// built-in custom sizes of the devmode (the page custom size, paper 256, and the print custom
// size, paper 448). The paper geometry, the device capabilities and devmode validation read
// the slots; the custom-size items 915-919 and 920-924 carry one entry at a time between the
// slots, the settings and the file.
#pragma once
#include "settings/context/context.h"
#include "settings/base/storage_state.h"

VPLX_BEGIN_DECLS
// Slots 0-9 are the user's ten free sizes (papers 384-393), slot 10 the page custom size
// (paper 256) and slot 11 the print custom size (paper 448); FREE_SIZE_SLOT_COUNT, the user's
// slots, is the storage record's (settings/base/storage_state.h). Sizes are in 1/1200 inch.
enum {
    PAPER_FREE_SIZE_FIRST = 384,
    PAPER_FREE_SIZE_LAST = 393,
    PAPER_CUSTOM_PAGE = 256,
    PAPER_CUSTOM_PRINT = 448,
    FREE_SIZE_SECTION_CHARS = 40,  // "FreeSize%d%s" with any slot number and language code
    CHANGE_FLAG_FREE_SIZE_LOADED = 0x4000000,
};

// 1 for the ten free-size papers 384-393, else 0.
BOOL UsetIsFreeSizePaper(LONG_PTR paperId);

// Number of free-size slots (10) and of rows of the slot-to-paper table (12).
INT32 UsetGetFreeSizeSlotCount(DriverContext* ctx);
INT32 UsetGetPaperSlotRows(DriverContext* ctx);

// Slot of a paper id (FREE_SIZE_SLOT_NONE when the id has no row, which UsetGetFreeSizeSlot and
// the slot operations refuse) and the paper id of a slot (0 when the slot is not below rowCount
// or has no row).
enum { FREE_SIZE_SLOT_NONE = 0xFFFF };
UINT16 UsetPaperIdToSlot(UINT16 paperId, DriverContext* ctx);
UINT16 UsetSlotToPaperId(UINT16 slot, UINT16 rowCount);

// The per-slot item ids: 10 rows, then a row of zeros.
typedef struct _FreeSizeSlotItems {
    UINT16 width, length, tray, orientation;
} FreeSizeSlotItems;
const FreeSizeSlotItems* UsetGetFreeSizeSlotItems(void);

// The context's custom-size slot (0 to STORAGE_FREE_SIZE_SLOTS - 1), or NULL for another slot
// number or a context without a work record.
FreeSizeSlot* UsetGetFreeSizeSlot(DriverContext* ctx, UINT16 slot);

// "FreeSize%d%s" with the slot and the code of the display language (item 169) into buf
// (FREE_SIZE_SECTION_CHARS characters); returns buf.
LPWSTR UsetFormatFreeSizeSection(LPWSTR buf, UINT16 slot, DriverContext* ctx);

// Paper 256: the slot := resource string 752, the option values of items 340/341 and the
// stored values of 342/343; paper 448: string 753 and items 344-347. Other papers change
// nothing (0).
INT32 UsetLoadBuiltinCustomSize(DriverContext* ctx, UINT16 paperId, UINT16 slot);

// Clears items 915-919 and loads the slot's section of the user settings file into them, then
// copies items 916-919 into the slot's per-slot items (slots 0-9). 1 when the section gave at
// least one item, 0 when it is missing (the items stay cleared) or the slot is out of range.
INT32 UsetLoadFreeSizeIndex(DriverContext* ctx, UINT16 slot);

// Loads the ten free sizes of the user settings file into slots 0-9 unless change flag
// 0x4000000 says they are loaded; the settings are as before afterwards, except the per-slot
// items, which take the slots' values. In a display language whose list the file has never
// held (no "FreeSizeCount" in its language section) while the language the install wrote the
// list in (the help file's) has one, a slot without an entry
// takes the model's default size (as UsetLoadFreeSizeDefaults gives it). 1 when loaded or
// already loaded.
INT32 UsetLoadFreeSizeList(DriverContext* ctx);

// Items 920-924 := the slot's section of the user settings file (keys of items 915-919), cleared
// first; items 915-917 := the slot's section of the model INI (918 and 919 stay). 1 when a key was read.
INT32 UsetLoadSrcFreeSizeIndex(DriverContext* ctx, UINT16 slot);
INT32 UsetLoadModelFreeSizeIndex(DriverContext* ctx, UINT16 slot);

// "FreeSizeCount" of the model INI's language section (the display language's) when it is 10,
// else 0; the setter writes the user settings file's count in that section.
INT32 UsetGetModelFreeSizeCount(DriverContext* ctx);
BOOL UsetSetFreeSizeCount(DriverContext* ctx, INT32 count);

// Slots 0-9 from the model INI's "FreeSize%d%s" sections: names from resource strings 109-118,
// width 9921, length 14031, tray 4 and orientation 1 for what the model INI does not give. 1.
INT32 UsetLoadFreeSizeDefaults(DriverContext* ctx);

// Paper 256 with the display unit in inches, or in millimetres.
BOOL UsetIsCustomPaperInInch(DriverContext* ctx);  // no caller: kept for the interface
BOOL UsetIsCustomPaperInMm(DriverContext* ctx);    // no caller: kept for the interface

// Hundredths of an inch to tenths of a millimetre (x 254 / 100, raised until the way back gives
// at least the value; saturating) and back (x 100 / 254, truncated).
UINT32 UsetInchToMetricUnits(UINT32 value);
UINT32 UsetMetricToInchUnits(UINT32 value);

// Items 915-919 (920-924 for the source form) := the slot's name, width and length (option
// values), tray and orientation (stored values).
INT32 UsetCopySlotToFreeSizeItems(DriverContext* ctx, UINT16 slot);
INT32 UsetCopySlotToSrcFreeSizeItems(DriverContext* ctx, UINT16 slot);

// The slot := items 915-919 (920-924): width and length as option values, tray and orientation
// as stored values, the name from item 915 (920), or resource string 109 + slot when empty.
INT32 UsetCopyFreeSizeItemsToSlot(DriverContext* ctx, UINT16 slot);
INT32 UsetCopySrcFreeSizeItemsToSlot(DriverContext* ctx, UINT16 slot);

// The slot's per-slot items (1118 + 4 x slot ...) := its width, length, tray, orientation.
INT32 UsetCopySlotToFreeSizeNItems(DriverContext* ctx, UINT16 slot);
VPLX_END_DECLS
