// What the settings library uses of settings storage: the printer's names and the paths the
// work record keeps, the display language, the items kept as printer data, the font list
// buffers, preset snapshots and the install-time directives.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// ---- directories, paths and names -------------------------------------------------------------
UINT LocGetSystemDir(LPWSTR buf, UINT size, DriverContext* ignored);
// The path of the user settings file (the model's settings INI name) in the work record's
// settingsIniPath: the name itself when it is absolute; else the per-user directory on a
// Terminal Server for a context that is not doing install work, otherwise (or when that gives
// nothing) the data directory, then "\" and the name. Empty when no directory is known or the
// path does not fit; NULL without a work record.
LPWSTR LocGetUserIniPath(DriverContext* ctx);
LPWSTR LocGetModelIniPath(DriverContext* ctx);
LPWSTR LocGetVplxIniPath(DriverContext* ctx);
LPWSTR LocGetPrinterName(DriverContext* ctx);
LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo);
void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity);
LPWSTR LocGetDriverName(DriverContext* ctx);
void LocInitLanguageCode(DriverContext* ctx);
// The file-name part (after the last backslash) of the help file in the context's driver
// information, into buf (MAX_PATH characters); 1, or 0 when there is none or it has no backslash.
int LocGetDriverHelpFileName(void* unused, LPWSTR buf, UINT unusedSize, DriverContext* ctx);
LPCWSTR UsetGetLanguageSection(DriverContext* ctx);
BOOL LocIsJapaneseUi(DriverContext* ctx);

// ---- custom paper size slots ---------------------------------------------------------------------
// Slots 0-9 are the user's ten free sizes (papers 384-393), slot 10 the page custom size
// (paper 256) and slot 11 the print custom size (paper 448). Sizes are in 1/1200 inch.
enum {
    FREE_SIZE_SLOT_COUNT = 10,
    PAPER_FREE_SIZE_FIRST = 384,
    PAPER_FREE_SIZE_LAST = 393,
    PAPER_CUSTOM_PAGE = 256,
    PAPER_CUSTOM_PRINT = 448,
    FREE_SIZE_SECTION_CHARS = 40,       // "FreeSize%d%s" with any slot number and language code
    CHANGE_FLAG_FREE_SIZE_LOADED = 0x4000000,
};

// 1 for the ten free-size papers 384-393, else 0.
BOOL UsetIsFreeSizePaper(LONG_PTR paperId);
// Number of free-size slots (10) and of rows of the slot-to-paper table (12).
INT32 UsetGetFreeSizeSlotCount(DriverContext* ctx);
INT32 UsetGetPaperSlotRows(DriverContext* ctx);
// Slot of a paper id (0 when the id has no row; callers test the id first) and the paper id of
// a slot (0 when the slot is not below rowCount or has no row).
UINT16 UsetPaperIdToSlot(UINT16 paperId, DriverContext* ctx);
UINT16 UsetSlotToPaperId(UINT16 slot, UINT16 rowCount);
// The per-slot item ids: 10 rows, then a row of zeros.
typedef struct _FreeSizeSlotItems {
    UINT16 width, length, tray, orientation;
} FreeSizeSlotItems;
const FreeSizeSlotItems* UsetGetFreeSizeSlotItems(void);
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
// items, which take the slots' values. 1 when loaded or already loaded.
INT32 UsetLoadFreeSizeList(DriverContext* ctx);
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

// ---- printer data ---------------------------------------------------------------------------------
// Loads the items kept as printer data into the context's values; items that are missing keep
// their values. Returns 1.
INT32 PrnDataLoadDeviceState(DriverContext* ctx);
INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags);
INT32 PrnDataFreeListItems(DriverContext* ctx);
BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* d);

// ---- presets, install-time directives ---------------------------------------------------------------
INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation);
BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName);
BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value);
// ---- companion programs ----------------------------------------------------------------------------
// Kinds of RegIsCompanionInstalled.
#define REG_COMPANION_JOB_COMBINING 2   // "INSTALL_COUNT" of Software\ZANDO\Calverant\Quirewell
#define REG_COMPANION_PREVIEW 8         // "VERSION" of Software\ZANDO\Calverant\Preview
// 1 when the machine-wide registry value of that companion reads as a non-zero 32-bit number
// (at most 4 bytes); 0 for other kinds, a missing key or value, or a longer value.
BOOL RegIsCompanionInstalled(int kind, DriverContext* ctx);
// The driver directory with its trailing backslash into buf (the folder of the driver file,
// else the spool driver folder of this environment); FALSE and an empty buf when it does not fit.
BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity);
VPLX_END_DECLS
