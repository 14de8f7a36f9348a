// What the settings library uses of settings storage: the printer's names and the paths the
// work record keeps, the display language, the items kept as printer data and their codec, the
// function-enable flags, the font list buffers, preset snapshots and the install-time
// directives. The parts marked common/storage are implemented there (the storage layer builds on
// this library and is declared here so that the library reads no header of that layer).
#pragma once
#include "context.h"
#include "storage_dirs.h"
#include "storage_ini.h"
#include "storage_reg.h"
#include "storage_lists.h"

VPLX_BEGIN_DECLS
// ---- printer identity (common/storage) -------------------------------------------------------
// The context's printer name, the section of every per-printer INI access: when empty it is
// filled once from the queue's level-2 information (or the given record's pPrinterName; nothing
// when that is NULL), qualified by LocQualifyPrinterName, and the printer facts of the context
// are cached. NULL without a work record; empty for an unreadable printer.
LPWSTR LocGetPrinterName(DriverContext* ctx);
LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo);
// On Vista and later a connection's name ("\\...") becomes "\\" + the directory-service
// names "DsSpooler"/"shortServerName" + "\" + "printerName" of the queue, when both are known
// (at most 129 characters each) and the result fits `capacity`; any other name stays.
void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity);
// pPrinterName of the record (or of a fresh level-2 query) when it fits, then qualified; the
// buffer is left as it was without a record or name. Returns buf.
LPWSTR LocGetQualifiedPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocGetQualifiedPrinterNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity);
// The spooler's own name of the queue (pPrinterName, never qualified), filled once.
LPWSTR LocGetPlainPrinterName(DriverContext* ctx);
// The driver name (the section of driver-wide settings): pDriverName of the context's printer,
// else the model's default driver name. The handle form writes into buf (ENV_NAME_CHARS
// characters) and returns it.
LPWSTR LocGetDriverName(DriverContext* ctx);
LPWSTR LocGetDriverNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity);
// At context creation: the language code from the driver's help-file name (mode word 1) or
// from the printer data "HelpFileName"; "us" when neither gives one.
void LocInitLanguageCode(DriverContext* ctx);
LPCWSTR UsetGetLanguageSection(DriverContext* ctx);
// 1 when the language library's name carries "JP" (any case) as the two characters before a
// four-character extension.
BOOL LocIsJapaneseUi(DriverContext* ctx);
// 1 when the host program is the Windows directory's explorer.exe (any case).
BOOL LocIsHostExplorer(void);
// 1 for the items that select an input tray (their values pass the model's tray mapping).
BOOL ItemIsTraySelection(UINT16 id);

// Client-side-rendering names. On Vista and later a connection whose name begins with
// "\\CSR|" (any case) followed by the server and a backslash is the client's mirror of the
// server's queue: LocResolveCsrName then writes "\\" + server + "\" + the queue's
// directory-service printer name ("DsSpooler"/"printerName") into buf, when that name is known
// and everything fits; any other queue leaves buf as it is. It returns buf, or NULL without a
// buffer, printer information or printer name. LocResolveCsrPrinterName gives the mapped name,
// or the queue's own name (pPrinterName); LocGetCsrResolvedPrinterName the same for a context.
LPWSTR LocResolveCsrName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocResolveCsrPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocGetCsrResolvedPrinterName(DriverContext* ctx, LPWSTR buf, UINT capacity);

// ---- driver file locations (common/storage) ----------------------------------------------------------
// The user settings file in the work record's settingsIniPath: the model's settings INI name
// itself when it is absolute; else the per-user directory on a Terminal Server for a context
// that is not doing install work, otherwise (or when that gives nothing) the data directory,
// then "\" and the name. Empty when no directory is known or the path does not fit; NULL
// without a work record.
LPWSTR LocGetUserIniPath(DriverContext* ctx);
// Makes path the context's user setting file (an escape of the application names one): FALSE,
// with nothing changed, without a context or work record, for the template, for NULL or for a
// path of MAX_PATH characters or more.
BOOL LocSetUserIniPath(DriverContext* ctx, LPCWSTR path);
LPWSTR LocGetUserIniPathFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
// The same for a printer handle into buf (MAX_PATH characters) with the template's name: mode 1
// the per-user directory, other modes the data directory; 1, or 0 when the directory is unknown
// or the path does not fit.
BOOL LocGetUserIniPathByHandle(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer);
BOOL LocGetUserIniPathByHandleFromInfo(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer, struct _PRINTER_INFO_2W* info);
// The model INI: its name when absolute, else the driver directory + the name. The work record's
// modelIniPath (empty when it does not fit), or buf for the handle form.
LPWSTR LocGetModelIniPath(DriverContext* ctx);
LPWSTR LocGetModelIniPathWithInfo(DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
LPWSTR LocGetModelIniPathByHandle(HANDLE printer, LPWSTR buf, UINT capacity);
// The installer INI: the driver directory + the model's installer-INI name (installerIniPath).
LPWSTR LocGetInstallerIniPath(DriverContext* ctx);
// The install-state INI: the system directory + "\VPLX.ini" (vplxIniPath); the buffer form
// writes only into a buffer of at least MAX_PATH characters and returns it.
LPCWSTR LocGetVplxIniName(void);
LPWSTR LocGetVplxIniPath(DriverContext* ctx);
LPWSTR LocGetVplxIniPathToBuffer(LPWSTR buf, UINT capacity);
// The driver directory with its trailing backslash into buf: the folder of the driver file
// (from the given driver information, else the queue's), else the spooler's driver folder of
// this environment and version 3. FALSE and an empty buf when it does not fit.
BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirWithInfo(DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirByHandle(HANDLE printer, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirFromInfo(HANDLE printer, LPWSTR buf, UINT capacity, const struct _DRIVER_INFO_3W* info);
// The driver directory followed by a file name; FALSE and an empty buf when it does not fit.
BOOL LocGetDriverFilePath(DriverContext* ctx, LPCWSTR name, LPWSTR buf, UINT capacity);
BOOL LocGetDriverFilePathByHandle(HANDLE printer, LPWSTR buf, UINT capacity, LPCWSTR name);
// The language resource library: the driver directory, then the description's "UIResDLLName"
// with the two characters before its extension replaced by the code of the display language.
// FALSE and an empty buf without a name or when the path does not fit.
BOOL LocGetLanguageFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity);
// The bitmap library: the driver directory, then "UIResDLLName" with the eighth character from
// its end set to 'C' and the sixth and fifth to 'X' (ABCDEFus.DLL gives ABCDCFXX.DLL); FALSE
// and an empty buf for a name shorter than eight characters.
BOOL LocGetResourceDllPath(DriverContext* ctx, LPWSTR buf, UINT capacity);
// The help file: the driver directory + the printer data "HelpFileName"; without that value the
// language library's path with its last three characters replaced by "hlp".
BOOL LocGetHelpFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity);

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
// items, which take the slots' values. 1 when loaded or already loaded.
INT32 UsetLoadFreeSizeList(DriverContext* ctx);
// Items 920-924 := the slot's section of the user settings file (keys of items 915-919), cleared
// first; items 915-917 := the slot's section of the model INI (918 and 919 stay). 1 when a key was read.
INT32 UsetLoadSrcFreeSizeIndex(DriverContext* ctx, UINT16 slot);
INT32 UsetLoadModelFreeSizeIndex(DriverContext* ctx, UINT16 slot);
// "FreeSizeCount" of the model INI's language section when it is 10, else 0; the setter writes
// the user settings file's count.
INT32 UsetGetModelFreeSizeCount(DriverContext* ctx);
BOOL UsetSetFreeSizeCount(DriverContext* ctx, INT32 count);
// Slots 0-9 from the model INI's "FreeSize%d%s" sections: names from resource strings 109-118,
// width 9921, length 14031, tray 4 and orientation 1 for what the model INI does not give. 1.
INT32 UsetLoadFreeSizeDefaults(DriverContext* ctx);
// Paper 256 with the display unit in inches, or in millimetres.
BOOL UsetIsCustomPaperInInch(DriverContext* ctx);
BOOL UsetIsCustomPaperInMm(DriverContext* ctx);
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

// ---- the printer-data item store (common/storage) ---------------------------------------------------
// Where a row is stored: section-2 rows of store kind 1 as printer data of the queue named by the
// key name, rows of store kind 2 (any section) as keys of the printer's section in the user
// settings file (LocGetUserIniPath), every other row and every row without key name nowhere.
// Three lock groups travel as one value each through their first row ("vdmLockInfo", 4 bytes,
// items 10386-10417; "vdmLock000InfoBit", 1 byte, 10418-10425; "vdmLock001InfoBit", 1 byte,
// 10426-10433), the action bits 211-226 as one unsigned 16-bit key "vdmAction" through item 211.
// Pass flags (beside the save flags below).
#define PRNDATA_PASS_CHAPTER 0x2u           // the chapter pass: events 4/5 before each row
#define PRNDATA_LOAD_READ_ONLY 0x100u       // a load that writes nothing back (no rebuilt lock words)
// One load pass over the rows of a value section (-1 all), under the global mutex: items 35 on,
// passing over 697-722. Printer data for section-2 store-kind-1 rows (with 0x10 from the
// print-server module and its state), the settings file for store-kind-2 rows unless the context
// is of mode 1 or of a kind with a bit of 0x3010000; the function-enable items 1169-1184 from
// the user-information file when a pass over section 3 finds one enabled, 1185-1200 from the
// feature bits, query 312 at item 1201. A combined lock value that is missing or of another size
// is rebuilt from the per-item values ("LockDefault", ...) and written back (not with
// PRNDATA_LOAD_READ_ONLY). With the chapter pass (flags exactly 2) a row that no feature module
// vetoes (event 5) and that is one of the chapter items 996-1009 is bound for good to its item
// name and store kind 2. Then event 18 {section, flags}; with the default lock set the stored
// default settings ("LockDefaultData") into the default block. Missing values leave their items
// as they were. 1.
INT32 PrnDataReadPrinterItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags, void* serverState);
// One load pass without server state; 1.
INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags);
// -1: a pass over every section, then the font tables; 1: section 3, then section 1; 2: section
// 2, then the font tables; other values nothing. 1.
INT32 PrnDataLoadItems(HANDLE printer, DriverContext* ctx, INT32 which);
// PrnDataLoadItems -1 on the context's queue; then, unless the devmode is in server-client mode
// or the device-information cache has no "BidiFlag", the cached device state into the devmode,
// and when the printer data is writable for this user (the flag rewritten) a forced save of the
// printer-property items (0x80000001) and the cached section deleted. 1.
INT32 PrnDataLoadDeviceState(DriverContext* ctx);
#if VPLX_BUILD_GR
// The graphics library's load of the stored settings: a read-only pass over every section and,
// unless the context runs in server-client mode, the cached device state when its "BidiFlag" is
// set. It only reads: the printer data and the cache stay as they are. 1.
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx);
#endif
// One group as one combined value: the row lent the value name and the type code (sections 1 and
// 3 from the settings file, others from local printer data of exactly the row's size); when that
// fails, every item firstId-lastId with a key name by its own key, then the combined value stored.
// The row is given back as it was. 1, or 0 for a NULL row.
INT32 PrnDataLoadCombinedItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 section, UINT typeCode,
                              LPCWSTR valueName, UINT16 firstId, UINT16 lastId);
// Stores the row lent the value name and type code; 1 when written, 0 for a NULL row or a failed write.
INT32 PrnDataStoreCombinedItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 ignored, UINT typeCode,
                               LPCWSTR valueName);
// One row by the routing above into iniPath (NULL: the user settings file); TRUE for rows that
// are not stored, else the writer's answer.
BOOL PrnDataStoreItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath);
// VsuIsPrinterPropertyItem.
BOOL PrnDataFilterItem(const ItemDescriptor* row);
// Custom media support: feature bit 12 and mode flag 1 (off in this build's feature bitmap).
BOOL PrnDataCustomMediaOn(DriverContext* ctx);

// ---- saving items ------------------------------------------------------------------------------------
// Flags of a save pass.
#define PRNDATA_SAVE_PRINTER_PROPERTIES 0x1u    // only the printer-property items
#define PRNDATA_SAVE_CUSTOM_FUNCS 0x4u          // only items 1462-1493 (wdmCustomFunc0-31)
#define PRNDATA_SAVE_FORCE 0x80000000u          // write values also when they equal the applied copy
// One save pass over the rows of a value section (1-3) under the global mutex, by the routing
// above. In a context of mode 0 a section-2 value equal to the applied copy's is passed over
// unless the force bit is given; the lock words are written on every pass that reaches them; on
// a connection whose vdmServerLogCode is 0 items 10002/10003 are not written. Not written one
// by one: the public fields, the private header and environment bytes, the font lists, the
// action bits (one key after the pass). Flag 1 with custom media support also writes the custom
// media. Ends with event 23 {section, flags}; a section-3 pass with flags 0 then runs the
// chapter pass (flags 2). A value that cannot be written does not stop the pass: 1 when every
// write succeeded, 0 when one failed.
INT32 PrnDataSaveItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags);
// Save passes of sections 3 and 1 (flags 0); 1 when both wrote everything.
INT32 PrnDataSaveClass3And1(HANDLE printer, DriverContext* ctx);

// ---- font tables and custom media in printer data (common/storage) ---------------------------------
// Printer data: "DeviceFontNum"/"OptionFontNum" (2 bytes) and "DeviceFont"/"OptionFont" (count x
// 68-byte records {u32 id; WCHAR name[32]}); "FontTableNum" and the rows "TTFontTable%d" and
// "DevFontTable%d" (the two 64-byte halves of a 128-byte row {WCHAR face[32]; WCHAR device
// font[32]}), "LastFontTableNum" the rows last written; the default table "DefFontTableNum",
// "TTFontDefTable%d", "DevFontDefTable%d". Counts are the low 16 bits.
#define PRNDATA_FONTS_FROM_DESCRIPTION 0x1u     // the description's lists, always written
#define PRNDATA_FONTS_IF_CHANGED 0x2u           // from the items, not when a mode-0 context's applied copy is equal
#define PRNDATA_FONTS_DEFAULT_TABLE 0x100u      // the default substitution table
// The three loads below, each always; 1 when all three give 1.
INT32 PrnDataLoadFontTables(HANDLE printer, DriverContext* ctx);
// One font list into its count and list items (the list the settings held is freed first): a
// queue without a count is seeded from the description (1 when the description has none). 1
// when loaded; 0 for an empty list, or a list value that is missing or not count x 68 bytes. Each
// name is cut to end inside its record.
INT32 PrnDataLoadDeviceFonts(HANDLE printer, DriverContext* ctx);
INT32 PrnDataLoadOptionFonts(HANDLE printer, DriverContext* ctx);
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
INT32 PrnDataSaveClass2AndDescFonts(HANDLE printer, DriverContext* ctx);
// The three savers with PRNDATA_FONTS_IF_CHANGED, or with PRNDATA_FONTS_FROM_DESCRIPTION; 1.
INT32 PrnDataSaveFontsIfChanged(HANDLE printer, DriverContext* ctx);
INT32 PrnDataSaveFontsFromDescription(HANDLE printer, DriverContext* ctx);
// Writes one font list (count, then records); 1, or 0 when there is nothing to write or a write
// fails. 1 without writing when PRNDATA_FONTS_IF_CHANGED finds the list unchanged.
INT32 PrnDataSaveDeviceFonts(HANDLE printer, DriverContext* ctx, UINT32 flags);
INT32 PrnDataSaveOptionFonts(HANDLE printer, DriverContext* ctx, UINT32 flags);
// Writes the current table (rows, then "FontTableNum") or with PRNDATA_FONTS_DEFAULT_TABLE the
// default table (rows, then "DefFontTableNum"): a failed row write leaves the count of the table
// written before. 1 when written, unchanged or the description has no table; 0 on a failure.
INT32 PrnDataSaveFontSubstTable(HANDLE printer, DriverContext* ctx, UINT32 flags);
// Without "DefFontTableNum" the description's table becomes the default table; else 1.
INT32 PrnDataEnsureDefaultFontTable(HANDLE printer, DriverContext* ctx);
// Writes the row values (the current rows deleted first, by "LastFontTableNum") and then the
// count ("LastFontTableNum", or "DefFontTableNum"); 1, or 0 for NULL rows, no memory or any
// failed write.
INT32 PrnDataWriteFontTables(HANDLE printer, const BYTE* rows, UINT32 count, UINT32 flags);
// Reads count rows (both halves of exactly 64 bytes each) into 128-byte rows; ERROR_SUCCESS when
// all were read, ERROR_NOT_ENOUGH_MEMORY for NULL rows, else an error (the failed rows emptied).
DWORD PrnDataReadFontTableRows(HANDLE printer, BYTE* rows, UINT32 count, UINT32 flags);
// Deletes the current row values 1 ... "LastFontTableNum"; 1.
INT32 PrnDataDeleteFontTableRows(HANDLE printer);
void PrnDataSplitFontTableRows(const BYTE* rows, BYTE* halvesA, BYTE* halvesB, UINT32 count);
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

// ---- presets, install-time directives ---------------------------------------------------------------
// ---- the preset list (common/storage) ----------------------------------------------------------------
// Entries n = 0-15 of the list section: "PresetList%d" the preset's setting file, + "Name" (at most
// 36 characters), + "Comment" (at most 512); "Count" the number of entries.
// "PresetList%d" with the index, "Name" appended for kind 1, "Comment" for kind 2; returns buf
// (at least 40 characters).
LPWSTR PresetFormatListKey(LPWSTR buf, INT32 index, INT32 kind);
// The entry of exactly "PresetList<n>" (n 0-15), or -1.
INT32 PresetKeyIndex(LPCWSTR key);
// "Count" of the list section (default 0).
INT32 PresetGetCount(DriverContext* ctx);
// The values of items 925 wdmPresetName and 926 wdmPresetComment in the current settings.
BYTE* PresetGetNameBuffer(DriverContext* ctx);
BYTE* PresetGetCommentBuffer(DriverContext* ctx);
// The snapshot of an entry (one block of the preset items' values): op 2 takes it (0), op 1
// restores it (1, or 0 without one; bit items by their own bit only), op 3 frees all, op 0
// forgets all without freeing; ops 1 and 2 give 0 for a key that names no entry 0-15.
INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation);
// Makes the entry current: its snapshot when one was taken, else its file (entry 0's when it has
// none; VsuLoadFile 0x8004). A file that cannot be loaded is warned about (message 10023) and
// entry 0 applied; only a file that is gone or unreadable empties the entry's link. Then its
// name and comment into 925/926, the watermark checked against "StampCount" (items 60/118), the
// snapshot taken and event 11. 1, or 0 without a context or key.
INT32 PresetApplyByKey(DriverContext* ctx, LPCWSTR key);
// Index 0-15: PresetApplyByKey of its key; any other index empties items 925 and 926. 1.
INT32 PresetSelectIndex(DriverContext* ctx, INT32 index);
// Reloads the entry from the driver's installed copy (the data directory, the entry file's base
// name with extension "vsd", its language section) when there is one; 1 when reloaded.
INT32 PresetReloadFromDataDir(DriverContext* ctx, INT32 index);
// FALSE when the file's "Readonly" (section: the printer name) reads 1.
BOOL PresetIsFileWritable(DriverContext* ctx, LPCWSTR file);
// FALSE for an index outside 0-15, else PresetIsFileWritable of the entry's file.
BOOL PresetIsIndexWritable(DriverContext* ctx, INT32 index);
// Gives an entry without a file, or one whose file has the extension "vsr" (a user copy of an
// installed preset), a new file (PresetSaveNewEntry: the current settings saved into the first
// free name before the entry names it). 1, or 0 when no name is free or the file could not be
// written (the entry then stays as it was).
INT32 PresetAssignVsuFile(DriverContext* ctx, INT32 index);
// The one-time preset refresh (mode 0 when the document sheets open, 2 when the device sheets
// open, 1 after the device sheets were applied): the storage layer's PresetRefreshStep unless
// another handler is installed; NULL refreshes nothing. Always 1.
typedef INT32 (*PresetRefreshFn)(DriverContext* ctx, INT32 mode);
PresetRefreshFn PresetSetRefreshHandler(PresetRefreshFn handler);
INT32 PresetRefreshOnce(DriverContext* ctx, INT32 mode);
// ---- preset and quality files (common/storage) ----------------------------------------------------
// Whether a shipped file is offered: [disable] (a key named by the driver name, non-zero:
// withheld), [condition] (keys "ConditionOption<g>_<a>", g and a 0-9, each an expression of terms
// "[!]name" joined by '&' or '|', read left to right: groups joined by and, alternatives by or; a
// term is true when the model's "VPD_ConditionOption" node disables the named option value,
// inverted by '!', false for a name that is no option value name; a model without the rule or
// node offers every preset), and, with the tint-block function (item 540) on, a watermark that is
// off in the file's own section (printer name for ".vsr", language code for ".vsd").
enum { PRESET_OFFERED = 0, PRESET_WITHHELD_DISABLED = 1, PRESET_WITHHELD_CONDITION = 2, PRESET_WITHHELD_WATERMARK = 3 };
INT32 PresetCheckConditionOptions(LPCWSTR file, DriverContext* ctx);
INT32 PresetCheckNotDisabled(LPCWSTR file, DriverContext* ctx);
INT32 PresetCheckWatermarkOff(LPCWSTR file, DriverContext* ctx);
// The three checks in that order: PRESET_OFFERED or the first that withholds the file.
INT32 PresetOfferedReason(LPCWSTR file, DriverContext* ctx);
// One term of a condition (ANSI): blanks, one '!' (negate), the name up to a blank, tab, '|' or
// '&' (cut to nameBytes - 1), blanks, then '|' or '&' (andOp; none counts as or). The characters
// consumed; 0 for a NULL argument.
INT32 PresetParseConditionToken(const char* text, char* name, UINT32 nameBytes, BOOL* negate, BOOL* andOp);
// 1 when the key's integer (default 0x7FFF) is neither 0 nor 0x7FFF.
BOOL IniGetFlag(LPCWSTR file, LPCWSTR section, LPCWSTR key);

BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName);
// 1 when "BatchInstVsu" of the printer's section in the data directory's copy of the user
// settings file has a value (whether or not the printer runs under Terminal Server).
BOOL InstHasBatchInstVsu(DriverContext* ctx);
BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value);
// ---- settings versions -----------------------------------------------------------------------------
// Answers of InstCompareVersions and InstCompareDevmodeVersion (-1 for no devmode).
enum { INST_DEVMODE_AS_IS = 0, INST_DEVMODE_UPGRADE = 1, INST_DEVMODE_FOREIGN = 2 };
// A stored settings version against the current one, each read as generation (v / 100) and
// step (v % 100): 2 when both generations are below 3; with the same generation 1 when the
// stored step is lower, else 0; 0 for a higher stored generation, 2 for a lower one.
INT32 InstCompareVersions(UINT32 stored, UINT32 current);
// InstCompareVersions of the devmode's private version (dmSize + 137) and the model's current
// version; 2 for a devmode too short to hold a version, -1 for none.
INT32 InstCompareDevmodeVersion(const DEVMODEW* devmode);
// Runs the description's rule set "VPD_ConvertDevmode" once per step from + 1 ... to, item
// 1020 wdmConvertVersion holding the step's version (the rule may move it on to skip steps; the
// walk ends once it reads `to` or more). A description without the rule set runs nothing. 0
// only when the symbol table lacks the rule's name, else 1.
INT32 InstRunConvertDevmodeRule(UINT32 from, UINT32 to, DriverContext* ctx);
// When the comparison gives 1: the conversion from the devmode's version to the current one on
// the context's settings, then the current version into the context's own devmode; the rule
// run's result. Otherwise 0 and nothing changes. The given devmode is only read.
INT32 InstUpgradeDevmode(const DEVMODEW* devmode, DriverContext* ctx);

// ---- administrator locks ---------------------------------------------------------------------------
// How a locked resolution applies: 0 a list of choices, 1 a numeric value, -1 not usable.
INT32 PrnDataGetResolutionLockMode(DriverContext* ctx);
// The locked values of every active lock from the queue's printer data (4-byte values
// "LockTrayData", "LockMediaData", "LockPrnMethodData" into 209 and 689, "LockColorData",
// "LockNUPPOSTKindData" and "LockNUPTypeData" with 56 := 1, "LockDuplexTypeData" with 58 := 1,
// the resolution from item 10434), then query 312. A lock whose value is missing or of another
// size stays unapplied, the others apply: 1 when every active lock applied, else 0.
INT32 PrnDataReadLockData(HANDLE printer, DriverContext* ctx);
// Writes the lock data value of every active lock from its item; 0 at the first failed write.
INT32 PrnDataWriteLock(HANDLE printer, DriverContext* ctx);
// "LockDefaultData" (a whole value block of DmGetBufferSize bytes, its list-pointer slots
// zeroed) to and from the context's default block; 0 without a block, for a value of another
// size, or a failed read or write.
INT32 PrnDataReadLockDefault(HANDLE printer, DriverContext* ctx);
INT32 PrnDataSetLockDefault(HANDLE printer, DriverContext* ctx);
// Item 10418: "vdmLock000InfoBit", 10426: "vdmLock001InfoBit", exactly one byte into buf; 1 when
// read, 0 for another id, a NULL buffer or a failed read.
INT32 PrnDataGetLockInfoBits(HANDLE printer, BYTE* buf, UINT16 itemId);
// "AuthenticationMode" (4 bytes) into buf; 1 when read.
INT32 PrnDataGetAuthenticationMode(HANDLE printer, void* buf);

// ---- setting files ------------------------------------------------------------------------------------
// Transfer flags.
#define VSU_READ 0x1u
#define VSU_WRITE 0x2u
#define VSU_PRESET 0x4u
#define VSU_DEFAULT_FILE 0x8u
#define VSU_QUALITY 0x10u
#define VSU_STAMP 0x20u
#define VSU_CUSTOM_SIZE 0x80u
#define VSU_PRINTER_PROPERTY 0x100u
#define VSU_SOURCE_CUSTOM_SIZE 0x200u
#define VSU_SIDE_SECTION 0x800u
#define VSU_SECTION3_ONLY 0x1000u
#define VSU_LANGUAGE 0x2000u
#define VSU_SILENT 0x8000u
#define VSU_SAVE_LANGUAGE 0x10000u  // VsuSaveFile only: into the language section
#define VSU_PROBE_DRIVER 0x20000u   // probe the driver section as a plain load does
// Status of the last transfer (CtxGetFileLoadError).
enum { VSU_STATUS_OK = 0, VSU_STATUS_REFUSED = 1, VSU_STATUS_UNREADABLE = 2, VSU_STATUS_LOCKED = 3 };

// Loads a setting file into the context under the global mutex. A plain load (flags 0 or
// VSU_SILENT) reads the driver-name section when it holds "VsuVersion", else the printer-name
// section; the section is read (VsuTransferSection), then the printer-level range, then for a
// plain load the consistency steps (saved function flags back, custom sizes and the active
// watermark stored, the operating-system kind kept, vdmPresetNo 255, country defaults, job
// credentials, the devmode merge and event 11). Non-zero on success. A refused header (status
// 1) or a file that cannot be read (status 2) or whose locked settings differ (status 3)
// changes nothing and gives 0; a quality file refused falls back on its data-directory copy
// (VsuListOps.restoreQualityFile) and then gives 1.
INT32 VsuLoadFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);
// Saves the context into the file under the global mutex: a plain save into the driver-name
// section (and, as every exact write, refreshes the data directory's side file), with
// VSU_SAVE_LANGUAGE into the language section, else into the printer-name section. Plain and
// preset saves write a completed copy of the settings (custom sizes, watermark and quality set
// from their stored sections, deferred items, derived fields); the context is as before
// afterwards. Non-zero when the section and the range were both written.
INT32 VsuSaveFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);
// Removes the private copies "<file>.~vs" + sixteen hexadecimal digits that saves of the file
// killed before they finished left behind; call with the named mutex held. Every save of a
// setting file other than the user settings file writes such a copy (the file as it was, the
// new section sealed: storage_ini.h) and renames it over the file only when the whole save
// succeeded, so the file is always the old one or the new one.
void VsuRemoveStaleStages(LPCWSTR file);
// The private copy of the file that this thread's save writes: "<file>.~vs" and sixteen
// hexadecimal digits (process and thread). FALSE when the name would not fit MAX_PATH.
BOOL VsuStageName(LPCWSTR file, LPWSTR out);
// The custom media types (options 1025-1040) of the seven media items (29, 54, 404-407, 409)
// that a plain or language save leaves out while the custom-paper function is on: swapped for
// option 1 before the save and put back after it. The swap returns the rows to restore (NULL
// when memory runs out, nothing changed); the restore frees them (NULL does nothing).
#define VSU_MEDIA_SWAP_ROWS 7
typedef struct _VsuMediaSwapRow {
    LONG_PTR saved;
    BOOL swapped;
    UINT16 id;
    LONG_PTR replacement;
} VsuMediaSwapRow;
VsuMediaSwapRow* VsuSwapCustomMediaTypes(DriverContext* ctx);
void VsuRestoreCustomMediaTypes(DriverContext* ctx, VsuMediaSwapRow* rows);
// One section, read (VSU_READ) or written (VSU_WRITE), without the mutex. Status 0 first; a
// path that is not absolute gives 0. Read: the file is loaded once (missing or unreadable:
// status 2, 0), the header checked (refused: status 1, message 10023 unless VSU_QUALITY or
// VSU_SILENT, result 1, nothing read), the locked settings checked (differ: status 3, message
// 12041, 0), then every selected item read; a missing section reads nothing and gives 0. Write:
// header and selected items replace the whole section (the buffer grows as needed). A failed
// item makes the result 0 and the walk goes on. Ends with event 24 {flags, file}.
INT32 VsuTransferSection(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);
// The section of a transfer (sanitised, 261 characters into out): "VPLXVsdSection" with
// VSU_SIDE_SECTION, the language section for reads with VSU_LANGUAGE or VSU_DEFAULT_FILE, else
// the printer-name field. Returns out.
LPWSTR VsuSectionName(DriverContext* ctx, UINT32 flags, LPWSTR out);
// The printer-level items 10001-10434 of the section: only exact reads and writes act (others
// give 1). The authentication modes 10354-10355 always (an exact read only where printer data
// can be written); with the lock function, on an exact write or with VSU_DEFAULT_FILE, also
// the lock items (VsuIsRangeItemSelected), 10386 written as "any lock bit set". Read items are
// also stored as printer data while every read so far succeeded. 1 when every transfer did.
INT32 VsuTransferItemRange(LPCWSTR file, UINT32 flags, DriverContext* ctx, UINT16 first, UINT16 last);
// Writes "VsuVersion" and, unless versionOnly, "VsuMachine", "VsuLanguage", "VsuOSKind" as
// decimal text: appended to buffer (capacity characters, *cursor its end) when one is given,
// else into the file's section; the result of the last write.
INT32 VsuWriteHeader(LPCWSTR file, LPWSTR buffer, UINT32 capacity, DriverContext* ctx, LPCWSTR section, UINT32* cursor,
                     BOOL versionOnly);
// The header test of a read of the in-memory section (NULL: missing): accepted when the kind of
// file has no header to test (VSU_LANGUAGE, VSU_SOURCE_CUSTOM_SIZE, VSU_DEFAULT_FILE,
// VSU_STAMP, VSU_CUSTOM_SIZE) or when "VsuMachine" is the model code, "VsuLanguage" the current
// vdmLanguageID and "VsuVersion" of the same hundred as the build's setting-file version. An
// accepted older version of the same generation (300 or later) steps the settings up with the
// conversion rule. A refusal shows message 10023 with the path when `message` is set, unless
// the flags hold VSU_QUALITY or VSU_SILENT.
INT32 VsuCheckHeader(LPCWSTR file, const WCHAR* section, UINT32 flags, DriverContext* ctx, UINT32* cursor, BOOL message);
BOOL VsuSameVersionHundred(UINT16 a, UINT16 b);
// The row a transfer with these flags takes for row `row` at position `index` of the walk (the
// custom-size item of that position for VSU_CUSTOM_SIZE and VSU_SOURCE_CUSTOM_SIZE), or NULL:
// the subsets of the flags, feature-module event 6, the section-3, printer-property, document,
// side-section tests, and never the authentication secrets, the lock words (with the lock
// function), the job secrets (exact write) or the passwords (any write).
ItemDescriptor* VsuSelectItem(DriverContext* ctx, ItemDescriptor* row, INT32 index, UINT32 flags);
// 915 (VSU_CUSTOM_SIZE) or 920 (VSU_SOURCE_CUSTOM_SIZE), else 0.
UINT16 VsuCustomSizeFirstId(UINT32 flags);
// An exact read with the lock function and some lock bit set: each locked setting (tray, media,
// N-up, N-up kind, print method, duplex, colour, resolution) must be present in the section
// and equal its current value (an N-up kind locked as "all" only 1-4). The first that is not
// shows message 12041 with the path and gives 0; else 1.
BOOL VsuCheckLockedItems(DriverContext* ctx, const WCHAR* section, LPCWSTR file, UINT32 flags);
// Item classes. Document items: not 0, the five devmode header fields, ids 697-914, 1250-1543,
// 10001-10434, nor the job secrets and stored-job names. Printer-property items: 10012-10353
// and 10356-10434. Custom paper: 1495-1543 with the custom-paper function (off in this build).
BOOL VsuIsDocumentItem(const ItemDescriptor* row);
BOOL VsuIsPrinterPropertyItem(const ItemDescriptor* row);
BOOL VsuIsCustomPaperItem(DriverContext* ctx, const ItemDescriptor* row);
BOOL VsuItemIsNotLockInfo(UINT64 id);
BOOL VsuItemIsNotAuthSecret(const ItemDescriptor* row);
BOOL VsuItemIsNotNotifySupport(const ItemDescriptor* row);
BOOL VsuItemIsNotNotifyItem(const ItemDescriptor* row);
BOOL VsuItemIsNotJobSecret(const ItemDescriptor* row);
// 1 for 0, 10386 and the lock items 10418-10434 of the range transfer.
BOOL VsuIsRangeItemSelected(UINT64 id);

// The printer-property side: the data directory's "VX00C172.txt" (MAX_PATH characters).
BOOL VsuSideFilePath(DriverContext* ctx, LPWSTR path);
// The named items first-last of the section, read key by key, or written in one profile write
// that keeps the section's other keys; the font-table items 10004-10009 are written as 0 and
// keep their values; with VSU_DEFAULT_FILE the log codes 10001-10003 are left out; the user code
// is never written; 1 when every item went.
INT32 VsuTransferPrinterItems(LPCWSTR file, UINT32 flags, DriverContext* ctx, LPCWSTR section, UINT16 first, UINT16 last);
// The ranges 10001-10434 and 1453-1543 in "VPLXPrnSection" (the language section for reads
// with VSU_DEFAULT_FILE); 1.
INT32 VsuTransferPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx);
INT32 VsuReadPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx);
// With VSU_DEFAULT_FILE the file is the side file and the argument is ignored.
INT32 VsuWritePrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx);
// The side file's "VPLXVsdSection": header and preset subset (flags + 0x802); for a plain save
// with the driver name in the printer-name field. The file argument is not used.
INT32 VsuSavePrinterPropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);
// When the model INI names a default setting file ("DefaultVsu" of its language section; a
// name without drive letter is taken from the driver directory): the full header, key by key,
// then the printer-property items 10001-10434 and 1453-1543 as a default-file write, into that
// file's language section. 1 (also without a default file), 0 when a transfer failed.
INT32 VsuWriteDefaultVsuPrinterItems(DriverContext* ctx);
INT32 VsuWriteSavePropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);

// What a load and a save call of the per-user lists and files that other parts of the settings
// storage keep (the user settings file's custom sizes, watermarks and quality sets, the preset
// and quality files, the country defaults). Their owners install them; a NULL entry is a step
// that does not run.
typedef struct _VsuListOps {
    INT32 (*saveFreeSizeIndex)(DriverContext* ctx, UINT16 slot);      // custom-size items into the slot's section
    INT32 (*loadSrcFreeSizeIndex)(DriverContext* ctx, UINT16 slot);   // the slot's section into items 920-924
    INT32 (*getStampCount)(DriverContext* ctx);                       // number of stored watermarks
    INT32 (*saveStampIndex)(DriverContext* ctx, INT32 index);         // the watermark items into entry index
    INT32 (*saveQualityIndex)(DriverContext* ctx, INT32 index);       // the quality set into entry index
    BOOL (*restoreQualityFile)(DriverContext* ctx, LPCWSTR file);     // the data-directory copy over the file, read again
    INT32 (*applyCountryDefaults)(DriverContext* ctx);                // the locale INI's defaults
} VsuListOps;
// Installs the operations (NULL: none) and returns the previous ones.
VsuListOps VsuSetListOps(const VsuListOps* ops);
const VsuListOps* VsuGetListOps(void);

// ---- the user settings file (common/storage) -------------------------------------------------------
enum { USET_VSU_NAME_CHARS = 1025 };
// The first free preset file name into buf (USET_VSU_NAME_CHARS characters): the per-user
// directory on a Terminal Server (not for an install context), else the data directory, then
// "\user%04d.vsu" with 0-9999; a name is free when its file has no "VsuMachine" in the printer's
// section. FALSE (buf empty) when every name is taken or no directory is known: nothing is
// overwritten.
BOOL UsetMakeNewVsuName(DriverContext* ctx, LPWSTR buf);
// The document-defaults section "<printer name>.DefaultSection" of the user settings file: when
// it holds the key of item 35, the setting-file section (VsuTransferSection) and the printer items
// 10004-10434 and 1453-1543 by their item names into the settings; 1, or 0 (nothing changed).
INT32 UsetLoadDefaultSection(DriverContext* ctx);
// The same written from the settings; 1 when everything was written.
INT32 UsetSaveDefaultSection(DriverContext* ctx);
// Brings the defaults section and "LockDefaultData" into step: without the section the lock
// default data (or the default block already held) validated (items 35-696, 10001-10434,
// 1453-1543) is the source, else the section; that becomes the default block, the printer's
// lock default data and the section. The context's settings are as before. 1, 0 without memory.
INT32 UsetSyncDefaultSection(DriverContext* ctx);
// ItemValidateAndFix on every item first-last that the table has; 1.
INT32 UsetValidateItemRange(DriverContext* ctx, UINT16 first, UINT16 last);
// Items 994/995 := "ChapterMax"/"ChapterTrayMax" of the list section (default 0); 1.
INT32 UsetLoadChapterLimits(DriverContext* ctx);
// Event 12 with a value slot preset to 1; the value the feature modules leave in it.
INT32 CtxNotifyLoadDeferredItems(DriverContext* ctx);
// Does nothing (the install worker's and the dialog code's empty host hook).
void InstEmptyHook(DriverContext* ctx, INT32 number);

// ---- per-user quality sets and watermarks ---------------------------------------------------------
// "QualityList%d" with the index into buf (at least 32 characters); returns buf.
LPWSTR UsetFormatQualityKey(LPWSTR buf, INT32 index);
// The section of the per-user lists in the user settings file: the printer name.
LPCWSTR UsetGetListSection(DriverContext* ctx);
// Item 927 wdmUserSetName := the entry's "<key>Name" value (empty when missing).
BOOL UsetLoadQualityName(DriverContext* ctx, LPCWSTR listKey);
// Loads the quality file the entry names (VsuLoadFile with VSU_QUALITY), then its name.
INT32 UsetApplyQualityByKey(DriverContext* ctx, LPCWSTR listKey);
INT32 UsetApplyQualityIndex(DriverContext* ctx, INT32 index);
// "Stamp%d%s" with the index and the language code of vdmLanguageID; returns buf (at least 40
// characters).
LPWSTR UsetFormatStampSection(LPWSTR buf, INT32 index, DriverContext* ctx);
// "StampCount" is written as decimal text into the language section of the user settings file
// (from the context's printer and driver records, as the count is read).
BOOL UsetSetStampCount(DriverContext* ctx, INT32 count);
// The watermark items of that section of the user settings file.
INT32 UsetLoadStampSection(DriverContext* ctx, LPCWSTR section);
// The watermark entry index, then vdmWmID := index.
INT32 UsetLoadStampIndex(DriverContext* ctx, INT32 index);
// "StampCount" of the display language's section of the user settings file (0 when absent),
// never more than the list holds (USET_STAMP_MAX).
INT32 UsetGetStampCount(DriverContext* ctx);
#define USET_STAMP_MAX 32
// While the watermark function is on and vdmWmKind is an allowed kind: the entry vdmWmID names.
INT32 UsetLoadSelectedStamp(DriverContext* ctx);
// ---- item values in printer data and INI form (common/storage) ------------------------------------
// The codec of one item row. Printer data: the value named by the row's key name (or, for the
// AltKey forms, by its item name) holds the item's little-endian bytes as REG_BINARY (item
// 10275 vdmLogging as REG_DWORD): 1, 2 or 4 bytes for numbers, 4 bytes 0/1 for bit items, the
// item's whole storage for texts. INI form: the key named by the row's key name in the row's
// section (the printer's name when it has none), as decimal text (signed for codes 1-3,
// unsigned for 4-6) or text; a number is read saturating at 32 bits and cut to the item's
// width. The INI forms do nothing and answer 1 for a path without a drive letter or a row
// without key name; a value holding CR or LF is never written.
#define PRNDATA_READ_FROM_SERVER 0x10u
BOOL PrnDataWriteItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);
// 1 when read (or no key name); 0 when missing, larger than the item, of size 0, or without memory.
// A value shorter than the item leaves the rest of the item zero. With PRNDATA_READ_FROM_SERVER
// the value is the server queue's, through the print-server module's state (SrvPullPrinterData:
// only of exactly the item's size, and stored in the local queue too); 0 without a state.
BOOL PrnDataReadItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, UINT32 flags, void* serverState);
BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);
BOOL PrnDataWriteItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);
// Reads the item's key from the file's section, or from an in-memory section (VsuFindSection)
// at *cursor when one is given; 1 when stored or nothing to do, 0 when the key is missing or
// empty (the two sentinel texts 524 and 1112 are emptied by an empty key) or memory runs out.
BOOL VsuReadItemKey(DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, const WCHAR* sectionText, UINT32* cursor);
// Writes the item's key into the file's section (flushed), or appends it to a write buffer
// (VsuAppendKey) at *cursor when `buffer` is given; 1 when written or nothing to do, 0 when the
// write fails, the text cannot be written safely or memory runs out.
BOOL PrnDataWriteItemIni(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, WCHAR* buffer,
                         UINT32* cursor, UINT32 bufferChars);

// ---- function-enable flags (common/storage) -----------------------------------------------------------
// Items 1169-1184 (wdmSpecial1-16) from the user-information file that the model INI's
// "UserInfomationFile" key names for the printer: value i is read only while feature bit i - 1
// is set; all others, and every item from the first failure on, are 0.
void FnLoadFunctionFlags(DriverContext* ctx);
// With feature bit 1 set: item 1170 := the settings switch (2 on, 1 off, 0 not set).
void FnLoadSettingsEnabled(DriverContext* ctx);
// HKEY_CURRENT_USER "SOFTWARE\ZANDO\DRIVER\SETTINGS" "Enabled": *value := 2 for 1, 1 for 0,
// else 0; 1 when the key opened and the value was read.
BOOL RegReadSettingsEnabled(UINT32* value);
VPLX_END_DECLS
