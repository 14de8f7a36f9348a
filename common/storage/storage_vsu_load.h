// Loading and saving a setting file as a whole: the section probe of plain files, the section
// and the printer-level item range under the global mutex, and around a plain load or save the
// steps that keep the context's derived settings consistent (custom sizes, the active
// watermark and quality set, the operating-system kind, the preset number, the country
// defaults, the job credentials and the devmode merge).
//
// The section is chosen through the context's printer-name field; it is swapped only while the
// mutex is held and always put back before a load or save returns.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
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
// 1) reads none of the section's items and gives 1: the printer-level range and the steps of a
// plain load still run, and a quality file is replaced by its data-directory copy
// (VsuListOps.restoreQualityFile). A file that cannot be read (status 2) or whose locked
// settings differ (status 3) changes nothing and gives 0.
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
// new section sealed: setting_file_seal.h) and renames it over the file only when the whole save
// succeeded, so the file is always the old one or the new one.
void VsuRemoveStaleStages(LPCWSTR file);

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

// What a load and a save call of the per-user lists and files that other parts of the settings
// storage keep (the user settings file's custom sizes, watermarks and quality sets, the preset
// and quality files, the country defaults). Their owners install them; a NULL entry is a step
// that does not run.
typedef struct _VsuListOps {
    INT32 (*saveFreeSizeIndex)(DriverContext* ctx, UINT16 slot);     // custom-size items into the slot's section
    INT32 (*loadSrcFreeSizeIndex)(DriverContext* ctx, UINT16 slot);  // the slot's section into items 920-924
    INT32 (*getStampCount)(DriverContext* ctx);                      // number of stored watermarks
    INT32 (*saveStampIndex)(DriverContext* ctx, INT32 index);        // the watermark items into entry index
    INT32 (*saveQualityIndex)(DriverContext* ctx, INT32 index);      // the quality set into entry index
    BOOL (*restoreQualityFile)(DriverContext* ctx, LPCWSTR file);    // the data-directory copy over the file, read again
    INT32 (*applyCountryDefaults)(DriverContext* ctx);               // the locale INI's defaults
} VsuListOps;

// The list operations the setting-file load uses.
const VsuListOps* VsuGetListOps(void);

// What a plain load asks of the session layer above the storage: the devmode merge that takes
// the loaded settings into the context's devmode (DmMerge, session/devmode_merge.h). The
// session installs the table once, when the library is loaded (session/session_seams.cpp), so
// every plain load merges; a load before that is a wiring fault (seam_guard.h): a debug build
// stops, a release build ends the load without the merge.
typedef struct _VsuSessionHooks {
    BOOL (*merge)(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags);
} VsuSessionHooks;
// Installs the table (NULL: none) and returns the previous one. The table is kept by address:
// it must stay in place while the library is loaded (a static table).
const VsuSessionHooks* VsuSetSessionHooks(const VsuSessionHooks* hooks);
// The private copy of the file that this thread's save writes: "<file>.~vs" and sixteen
// hexadecimal digits (process and thread). FALSE when the name would not fit MAX_PATH.
BOOL VsuStageName(LPCWSTR file, LPWSTR out);
VPLX_END_DECLS
