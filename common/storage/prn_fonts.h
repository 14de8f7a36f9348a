// The three variable-length font lists of a queue in its printer data (the device fonts, the
// option fonts of installed cartridges and the TrueType substitution table, with a default
// substitution table to return to), and the printer-data form of the custom media list.
//
// A list lives in the value block as a count item and a pointer item to a global block, and in
// printer data as a 2-byte count and one binary value (the font lists) or two 64-byte values per
// row (the substitution tables). A queue without a list is seeded once from the description.
//
// What comes back from printer data is outside input: a list value must have exactly the size
// its count gives, and every name read is cut to end inside its record. A substitution table's
// count goes before its rows: the current table's "FontTableNum", then its rows and
// "LastFontTableNum"; the default table's "DefFontTableNum", its rows and "DefFontTableNum" again.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Printer data: "DeviceFontNum"/"OptionFontNum" (2 bytes) and "DeviceFont"/"OptionFont" (count x
// 68-byte records {u32 id; WCHAR name[32]}); "FontTableNum" and the rows "TTFontTable%d" and
// "DevFontTable%d" (the two 64-byte halves of a 128-byte row {WCHAR face[32]; WCHAR device
// font[32]}), "LastFontTableNum" the rows last written; the default table "DefFontTableNum",
// "TTFontDefTable%d", "DevFontDefTable%d". Counts are the low 16 bits.
#define PRNDATA_FONTS_FROM_DESCRIPTION 0x1u  // the description's lists, always written
#define PRNDATA_FONTS_IF_CHANGED 0x2u        // from the items, not when a mode-0 context's applied copy is equal
#define PRNDATA_FONTS_DEFAULT_TABLE 0x100u   // the default substitution table

// The three loads below, each always; 1 when all three give 1.
INT32 PrnDataLoadFontTables(HANDLE printer, DriverContext* ctx);
// The same three from what the queue holds, writing nothing: a list the queue lacks stays empty
// (not seeded). 1 when all three were read.
INT32 PrnDataReadFontTables(HANDLE printer, DriverContext* ctx);

// One font list into its count and list items (the list the settings held is freed first): a
// queue without a count is seeded from the description (1 when the description has none). 1
// when loaded; 0 for an empty list, or a list value that is missing or not count x 68 bytes. Each
// name is cut to end inside its record.
INT32 PrnDataLoadDeviceFonts(HANDLE printer, DriverContext* ctx);

// The current table into items 10004/10005 (the table held is freed first), seeded like the
// font lists; a count of 0 gives an empty table and 1; 0 when a row cannot be read (the items
// stay 0).
INT32 PrnDataLoadFontSubstTable(HANDLE printer, DriverContext* ctx);

// Replaces the context's table by the queue's default table (never seeded); 1, or 0 when a
// non-empty default table cannot be read.
INT32 PrnDataLoadDefaultFontTables(HANDLE printer, DriverContext* ctx);

// A section-2 save pass (flags 0), then the font lists from the items when changed or from the
// description; the pass's result.
INT32 PrnDataSaveClass2AndFonts(HANDLE printer, DriverContext* ctx);
INT32 PrnDataSaveClass2AndDescFonts(HANDLE printer, DriverContext* ctx);  // no caller: kept for the interface

// The three savers with PRNDATA_FONTS_IF_CHANGED, or with PRNDATA_FONTS_FROM_DESCRIPTION; 1.
INT32 PrnDataSaveFontsIfChanged(HANDLE printer, DriverContext* ctx);

// Writes the current table ("FontTableNum", then the rows, the earlier ones deleted first by the
// property sheet, and "LastFontTableNum") or with PRNDATA_FONTS_DEFAULT_TABLE the default table
// ("DefFontTableNum", the rows, "DefFontTableNum" again). A failed write does not stop the
// others: the count stays written when the rows fail. 1 when written, unchanged or the
// description has no table; 0 when a count or row write fails or a count has no rows.
INT32 PrnDataSaveFontSubstTable(HANDLE printer, DriverContext* ctx, UINT32 flags);

// Reads `count` rows of the current table (or with PRNDATA_FONTS_DEFAULT_TABLE of the default
// table), both 64-byte halves of each, into 128-byte rows: ERROR_SUCCESS when all were read,
// ERROR_NOT_ENOUGH_MEMORY for NULL rows, else the error of the last row that failed (the
// spooler's answer, ERROR_INVALID_DATA for a half shorter than 64 bytes); a failed row is
// emptied.
DWORD PrnDataReadFontTableRows(HANDLE printer, BYTE* rows, UINT32 count, UINT32 flags);

// Without "DefFontTableNum", or with rows it counts that cannot be read (a write cut short), the
// description's table becomes the default table; else 1.
INT32 PrnDataEnsureDefaultFontTable(HANDLE printer, DriverContext* ctx);

// Without "FontTableNum", or with rows it counts that cannot be read (a rewrite cut short), the
// description's table becomes the current table, as the first load would seed it; a table the
// queue holds whole is left as it is. 1, or 0 when a write fails.
INT32 PrnDataEnsureFontSubstTable(HANDLE printer, DriverContext* ctx);

// The device and the option fonts of a queue that has none yet ("DeviceFontNum", "OptionFontNum"
// cannot be read, or the list they count is shorter: a write cut short): the description's lists
// are written, as the first load would seed them.
// Lists the queue holds are left as they are; 1.
INT32 PrnDataEnsureFontLists(HANDLE printer, DriverContext* ctx);

// Joins the two halves of each row back into 128-byte rows.
// No caller in the driver: kept for the interface.
void PrnDataJoinFontTableRows(BYTE* rows, const BYTE* halvesA, const BYTE* halvesB, UINT32 count);

// Frees the blocks of items 10007, 10009 and 10005 and sets them to NULL; 1.
INT32 PrnDataFreeListItems(DriverContext* ctx);

// Custom media: item 1495 := item 1494; every media of the table: Quot 1, name empty, CharSet 0. 1.
INT32 PrnDataResetCustomMedia(DriverContext* ctx);

// "CustomMediaDataNum" (item 1495) and "CustomMediaData" (item 1494 x 268-byte records {u32
// quot; u32 charset; char name[260]}); 1, or 0 on no memory or a failed write.
INT32 PrnDataWriteCustomMedia(HANDLE printer, DriverContext* ctx);

// Reset, then the records in use (at most item 1494 and 16); 1 when loaded, else 0.
INT32 PrnDataReadCustomMedia(HANDLE printer, DriverContext* ctx);
VPLX_END_DECLS
