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
// Slot of a paper id (0 when the id has no row; callers test the id first) and the paper id of
// a slot (0 when the slot is not below rowCount or has no row).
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
#if VPLX_BUILD_GR
// The graphics library's load of the stored settings: every storage class of items from the
// queue's printer data and, unless the context runs in server-client mode, the cached device
// state when its "BidiFlag" is set. It only reads: the printer data and the cache stay as they
// are. 1.
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx);
#endif
INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags);
INT32 PrnDataFreeListItems(DriverContext* ctx);

// ---- saving items ------------------------------------------------------------------------------------
// Flags of a save pass.
#define PRNDATA_SAVE_PRINTER_PROPERTIES 0x1u    // only the printer-property items
#define PRNDATA_SAVE_CUSTOM_FUNCS 0x4u          // only items 1462-1493 (wdmCustomFunc0-31)
#define PRNDATA_SAVE_FORCE 0x80000000u          // write values also when they equal the applied copy
// One save pass over the items of a value section (1-3): section-2 items of store kind 1 as
// printer data of the queue (bit items as a 32-bit 0 or 1, the others as their stored bytes),
// items of store kind 2 as keys of their section (the printer's name) in the user settings
// file (numbers as unsigned decimal, texts as they are; nothing without an absolute path). In a
// context of mode 0 a section-2 value equal to the applied copy's is passed over unless the
// force bit is given. Items without key name, the public fields, the private header, the
// environment bytes, the font lists, the combined lock groups, the action bits 211-226 and the
// custom media items are not written. Runs under the global mutex, ends with event 23 {section,
// flags}; a value that cannot be written does not stop the pass. Returns 1.
INT32 PrnDataSaveItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags);
// Save passes of sections 3 and 1 (flags 0); 1.
INT32 PrnDataSaveClass3And1(HANDLE printer, DriverContext* ctx);
// The save pass of section 2 (flags 0); the font tables are not saved yet. 1.
INT32 PrnDataSaveClass2AndFonts(HANDLE printer, DriverContext* ctx);

// ---- presets, install-time directives ---------------------------------------------------------------
INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation);
// The one-time preset refresh (mode 0 when the document sheets open, 2 when the device sheets
// open, 1 after the device sheets were applied) belongs to the preset module, which installs
// its handler; without one nothing is refreshed. Always 1.
typedef INT32 (*PresetRefreshFn)(DriverContext* ctx, INT32 mode);
PresetRefreshFn PresetSetRefreshHandler(PresetRefreshFn handler);
INT32 PresetRefreshOnce(DriverContext* ctx, INT32 mode);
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
// The locked values of every active lock from the queue's printer data into the items (tray,
// media, print method, colour, N-up, duplex, resolution), then query 312 to the feature
// modules; 0 at the first value that cannot be read (earlier steps stay), else 1.
INT32 PrnDataReadLockData(HANDLE printer, DriverContext* ctx);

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
// Key by key (one flushed profile write per key) the named items first-last of the section;
// the font-table items 10004-10009 are written as 0 and keep their values; with
// VSU_DEFAULT_FILE the log codes 10001-10003 are left out; 1 when every item went.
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
// Event 12 to the feature modules: items they keep outside the devmode are loaded.
void CtxNotifyLoadDeferredItems(DriverContext* ctx);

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
// A value shorter than the item leaves the rest of the item zero.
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
