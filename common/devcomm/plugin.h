// The plug-in registry: the outside libraries that extend the driver in three places
// (user-interface control plug-ins that can take over copy guard and watermark, the tint-block
// plug-in that adds a page to the device property sheet, output filters through which the
// graphics library sends the print stream). Each kind is a category; its plug-ins are registered
// under HKEY_LOCAL_MACHINE\Software\ZANDO\VplxPlugins\<category>\<id> and in "VPLXPLUG.ini"
// beside the driver, and one reader merges both into one list.
//
// A plug-in library is only ever loaded from inside the driver directory (PluginIsTrustedPath):
// the lists are outside input that anyone who can write the registry key or the INI could point
// at any library of the machine.
#pragma once
#include "settings/context/context.h"
#include <prsht.h>

#define PLUGIN_CATEGORY_UI_CONTROL "UIControl"
#define PLUGIN_CATEGORY_TINT_BLOCK "DedudUI"
#define PLUGIN_CATEGORY_OUTPUT_FILTER "iVPLXFilter"
#define PLUGIN_INI_NAME "VPLXPLUG.ini"
#define PLUGIN_REGISTRY_FORMAT "Software\\ZANDO\\VplxPlugins\\%s"
// The tint-block plug-in's id, in the printer data list, in the category list and in the test.
#define PLUGIN_TINT_BLOCK_ID "com.zando.vplx.TintBlockUI"
// Longest id, name or path taken (longer ones count as absent).
#define PLUGIN_TEXT_CHARS 250

// Interface version of both interfaces and the capabilities a control plug-in is asked for.
#define PLUGIN_INTERFACE_VERSION 256
#define PLUGIN_CAP_COPY_GUARD 1
#define PLUGIN_CAP_WATERMARK 2

// Exports of the user-interface control plug-ins and of the tint-block plug-in.
#define PLUGIN_UICTRL_GET_INTERFACE "UICTRLGetInterface"
#define PLUGIN_UICTRL_DISPOSE_INTERFACE "UICTRLDisposeInterface"
#define PLUGIN_TBUI_GET_INTERFACE "TBUIGetInterface"
#define PLUGIN_TBUI_DISPOSE_INTERFACE "TBUIDisposeInterface"

// The control plug-in's table (pointer-sized slots; slots 1-2 are not called): slot 3 open
// (printer, out instance) -> non-zero with an instance when opened; slot 4 close (instance);
// slot 5 query (instance, capability, out value) -> non-zero and a non-zero value when provided.
typedef INT32(WINAPI* PluginUiOpenFn)(HANDLE printer, void** instance);
typedef void(WINAPI* PluginUiCloseFn)(void* instance);
typedef INT32(WINAPI* PluginUiQueryFn)(void* instance, UINT32 capability, UINT32* value);
typedef struct _PluginUiControlTable {
    void* slot0;
    void* slot1;
    void* slot2;
    PluginUiOpenFn open;
    PluginUiCloseFn close;
    PluginUiQueryFn query;
} PluginUiControlTable;
// UICTRLGetInterface reports success with a non-zero result.
typedef INT32(WINAPI* PluginUiGetInterfaceFn)(UINT32 version, PluginUiControlTable** table);
typedef void(WINAPI* PluginUiDisposeInterfaceFn)(PluginUiControlTable* table);

// The tint-block plug-in's table (pointer-sized slots; slots 0-1 are not called): slot 2 create
// (out instance), slot 3 destroy (instance), slot 4 page (request, out page handle, instance) -> 0
// when a page was made. TBUIGetInterface reports success with 0.
typedef struct _PluginTbPageRequest {
    UINT32 size;  // 40
    UINT32 reserved;
    LPCWSTR printerName;
    UINT32 changeable;  // 1 when the user may change the settings
    UINT32 color;       // 1 for a colour machine
    UINT32 authenticationMode;
    UINT16 driver[3];  // the driver's entry in the model's driver table
    UINT16 fixed17;
    UINT16 fixed1;
    UINT16 reserved2;
} PluginTbPageRequest;
static_assert(sizeof(PluginTbPageRequest) == 40, "PluginTbPageRequest: 40 bytes");
typedef INT32(WINAPI* PluginTbCreateFn)(void** instance);
typedef void(WINAPI* PluginTbDestroyFn)(void* instance);
typedef INT32(WINAPI* PluginTbPageFn)(const PluginTbPageRequest* request, HPROPSHEETPAGE* page, void* instance);
typedef struct _PluginTintBlockTable {
    void* slot0;
    void* slot1;
    PluginTbCreateFn create;
    PluginTbDestroyFn destroy;
    PluginTbPageFn page;
} PluginTintBlockTable;
typedef INT32(WINAPI* PluginTbGetInterfaceFn)(UINT32 version, PluginTintBlockTable** table);
typedef void(WINAPI* PluginTbDisposeInterfaceFn)(PluginTintBlockTable* table);

// A list of ANSI strings (ids, or the graphics library's filter chain of install paths).
typedef struct _PluginIdList {
    UINT32 count;
    LPSTR* paths;
} PluginIdList;

typedef struct _PluginEntry {
    LPSTR id;
    LPSTR name;         // NULL when absent
    LPSTR installPath;  // NULL when absent
    UINT32 forceRaw;
    UINT32 perPrinter;
} PluginEntry;

typedef struct _PluginEntryList {
    UINT32 count;
    PluginEntry** entries;
} PluginEntryList;

VPLX_BEGIN_DECLS
// The merged list of a category: the registry's plug-ins first (in enumeration order, their
// "InstallPath" as stored), then those of "<directory>\VPLXPLUG.ini" that the registry does not
// name (case-insensitive; an id the INI lists twice is taken once), in INI order, their
// "InstallPath" prefixed with the directory and a backslash. NULL when neither source names a
// plug-in or memory runs out. Freed with PluginFreeEntryList.
PluginEntryList* PluginListRead(LPCSTR category, LPCSTR directory);
// What the list of a category is read from, in a few numbers: the INI file's size and write
// time (or its absence) and, for the registry key, its write time and each plug-in key's name
// and write time (or its absence). Two equal stamps read the same list, provided no source was
// written within two seconds before the first (file times advance in coarse steps): `settled`
// says so. FALSE when the stamp cannot be had.
typedef struct _PluginListStamp {
    UINT64 ini[2];
    UINT64 registry[2];
    BOOL settled;
} PluginListStamp;
BOOL PluginListReadStamp(LPCSTR category, LPCSTR directory, PluginListStamp* stamp);
// Free a list with everything it points to (NULL allowed); 1.
INT32 PluginFreeEntryList(PluginEntryList* list);
INT32 PluginFreeIdList(PluginIdList* list);

// 1 when `path` names a file inside the driver directory `driverDir` (with or without its
// trailing backslash): an absolute path with drive, below that folder, without "." or ".."
// elements; 0 otherwise.
BOOL PluginIsTrustedPath(LPCSTR path, LPCWSTR driverDir);
// Drops the entries whose install path is missing or not trusted for `driverDir`, each told in
// one line of debug output (OutputDebugStringW); the list, or NULL (the list freed) when no entry
// is left.
PluginEntryList* PluginKeepTrustedEntries(PluginEntryList* list, LPCWSTR driverDir);

// Sets vdmFunc2SelectUICtrlCopyGuard and vdmFunc2SelectUICtrlWaterMark from the "UIControl"
// plug-ins of the driver directory (each loaded, asked and freed); a provided copy guard turns
// vdmFuncSelectCopyProtect off, a provided watermark vdmFuncSelectWaterMark. The answer of the
// plug-ins is kept per process for the driver directory and printer, so that a devmode merge
// loads no library once it has been asked.
void PluginProbeUiControlPlugins(DriverContext* ctx);
// Forgets the kept answers (the plug-ins are asked again).
void PluginResetProbeCache(void);  // Test seam.
// 1 when the queue's printer data list ("PluginIDCount", "PluginID%d") holds the tint-block id.
BOOL PluginIsTintBlockListed(DriverContext* ctx);
// 1 when the "DedudUI" list of the driver directory has the tint-block id with an install path
// (copied into `installPath`, 260 bytes, when given).
BOOL PluginFindTintBlockPlugin(DriverContext* ctx, LPSTR installPath);
// The same without the path (the devmode merge's question).
BOOL PluginHasTintBlockPlugin(DriverContext* ctx);
// Printer data "VCapability" := value (REG_DWORD); 1 when written.
BOOL PluginGetVCapability(HANDLE printer, UINT32 value);

// ---- the tint-block plug-in's page on the device sheet ----------------------------------------------
// When the printer lists the tint-block plug-in and the driver directory holds it (both recorded
// in the context's binding): loads it, checks that the driver is one of the model's, asks it for
// an instance and for its page (the request below) and adds the page to the sheet the context
// serves (its sheet callback, CPSFUNC_ADD_HPROPSHEETPAGE). 1 when the page was added; on any
// failure part-way what was bound is released again (PluginToolbarUnload) and 0 is returned.
INT32 PluginToolbarLoad(DriverContext* ctx);
// Releases what PluginToolbarLoad bound (the instance, the interface table, the library), only
// when both tests were recorded and a library is loaded; the binding is cleared.
void PluginToolbarUnload(DriverContext* ctx);
// The plug-in registry (common/devcomm/plugin.h): whether the queue lists the tint-block plug-in
// and the driver has it installed, and the probe of the user-interface control plug-ins.
BOOL PluginIsTintBlockListed(DriverContext* ctx);
BOOL PluginHasTintBlockPlugin(DriverContext* ctx);
void PluginProbeUiControlPlugins(DriverContext* ctx);
VPLX_END_DECLS
