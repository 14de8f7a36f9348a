// The bodies of the printer interface's exports (dll/ui_exports.cpp forwards to them) and the
// queue records every entry point that works on a queue fetches first.
//
// Entry points answer the spooler and applications without user interface here: device
// capabilities, the silent document properties and devmode conversion, the document and
// printer events, the driver upgrade and the job query. Each opens the contexts it needs and
// closes them (into the context caches) before it returns.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <compstui.h>

typedef struct _DriverContext DriverContext;

// The spooler records of a queue, fetched once per call and freed by UiQueueEnd, and the two
// facts of the client-side-rendering clean-up that the call's end runs.
typedef struct _UiQueue {
    HANDLE printer;
    PRINTER_INFO_2W* pi2;  // NULL when the spooler gave none
    DRIVER_INFO_3W* di3;
    BOOL cleanUp;    // the call ends with the clean-up (UiQueueBeginWithCleanUp)
    BOOL lacksName;  // the directory-service printer name cannot be read
    BOOL csr;        // the queue is a client's mirror of a server queue
} UiQueue;

VPLX_BEGIN_DECLS
// ---- the library ------------------------------------------------------------------------------------
// Process attach: keeps the module handle, makes the locks and empties the context caches.
// Process detach: destroys every cached context, then frees the description images they point
// at, then deletes the locks. Thread reasons do nothing. Always TRUE.
BOOL UiDllMain(HMODULE module, DWORD reason);
// The module handle of the library (NULL before attach).
HMODULE UiGetModule(void);

// Fetches the queue's level-2 printer and level-3 driver information. FALSE (and nothing to
// free) when the printer information cannot be had.
BOOL UiQueueBegin(HANDLE printer, UiQueue* q);
// UiQueueBegin for the entry points that end with the client-side-rendering clean-up: whether
// the queue lacks its directory-service name and whether it is a mirror queue are noted first
// (the clean-up runs at UiQueueEnd even when the information cannot be had). A printer set-up
// that was cut short is completed here (InstResumeInitialization).
BOOL UiQueueBeginWithCleanUp(HANDLE printer, UiQueue* q);
// Runs the clean-up when the queue was begun with it (a queue without its directory-service
// name: its mirror entries; a mirror queue: its printer values), then frees what was fetched;
// safe on a queue that was not begun.
void UiQueueEnd(UiQueue* q);
// The upgrade and first-use check every entry point runs before it works on a queue
// (InstCheckUpgradeAndMigrate with the flags); 1 to go on.
INT32 UiCheckQueue(UiQueue* q, UINT32 flags);

// ---- device capabilities -------------------------------------------------------------------------
DWORD UiDeviceCapabilities(HANDLE printer, LPCWSTR device, WORD index, PVOID output, const DEVMODEW* devmode);
// The extent answers of DC_MINEXTENT and DC_MAXEXTENT: CapsGetPaperExtent (settings/caps/caps_lists.h).
// The DC_MEDIAREADY answer: the distinct papers loaded in the trays, their names (64
// characters each) into names when given; -1 when no tray holds a paper.
INT32 CapsMediaReady(DriverContext* ctx, LPWSTR names);
// Bit number (bit & 31) of the value's low byte: 0 or 1 (bits past the low byte read 0).
INT32 CapsTestBit(UINT32 value, UINT32 bit);

// ---- document properties and conversion ----------------------------------------------------------
LONG UiDocumentProperties(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input, DWORD mode);
LONG UiAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input);
// The silent merge and copy of a document-properties request. 1 on success (or the exchange size
// 1,236 for a size request), -1 on failure.
INT32 UiDocumentPropertiesSilent(DOCUMENTPROPERTYHEADER* header, PRINTER_INFO_2W* pi2, DRIVER_INFO_3W* di3,
                                 BOOL nameChanged);
// The context's devmode as a sheet or a silent request takes it: one of another size than the
// exchange size starts from the defaults; one of an older format of this model is brought up when
// it is of an older step of this generation, otherwise it starts from the defaults too.
void UiCheckContextDevmode(DriverContext* ctx);

// ---- the property sheets (ui_sheets.cpp) ---------------------------------------------------------
// The callbacks of the common property-sheet service for the document sheet and the device sheet,
// by the reason of info (INIT, GET_INFO_HEADER, DESTROY, SET_RESULT, GET_ICON); -1 on every
// failure. Without info the document callback is the silent request of the header in lParam.
// A sheet's context lives from INIT (info->UserData) to DESTROY, which commits it when the sheet
// was accepted, reports the result through the service and closes it into the cache with its
// authentication secrets cleared.
LONG_PTR UiDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG_PTR UiDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
// The device sheet of the printer (DPS_NOPERMISSION when the printer data cannot be written);
// TRUE when the sheet reported a positive result (also when the service cannot be loaded).
BOOL UiPrinterProperties(HWND owner, HANDLE printer);
// The document sheet for a document-properties request with DM_IN_PROMPT: the result the sheet
// reported (1 accepted, 0 cancelled), or -1 when the service cannot be loaded or refused.
INT32 UiRunDocumentSheet(HWND owner, DOCUMENTPROPERTYHEADER* header);
BOOL UiConvertDevMode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode);

// ---- events ---------------------------------------------------------------------------------------
INT UiDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
BOOL UiPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
BOOL UiUpgradePrinter(DWORD level, LPBYTE info);
// The job query: FALSE without info, TRUE without a devmode; otherwise, once the queue passes
// its upgrade check, TRUE when the job's devmode merges into a context of the printer and its
// form is not a built-in form larger than every paper of the model (then FALSE, with the
// reason in pszErrorStr). The job's form, when the spooler knows it, is written back into its
// devmode (ui_jobform.h).
BOOL UiDevQueryPrintEx(PDEVQUERYPRINT_INFO info);
// 1 when the printer's print type in the user settings file is a merge (5) or overlay (7) job.
BOOL UiIsMergeOrOverlayPrnMethod(HANDLE printer);
// The "APIUseFlag" of the printer's section in the user settings file; 0 when absent.
INT32 UiGetApiUseFlag(HANDLE printer);

// ---- the caller of a document request ---------------------------------------------------------
// Sets the context's call source and system kind for a document request of mode: the user's
// defaults (DM_USER_DEFAULT) are edited only from the shell on Windows 2000 service pack 4, and
// always before it.
void UiSetCallSource(DriverContext* ctx, DWORD mode);

// ---- the document-start texts for the graphics library ------------------------------------------
// Loads the three texts of the printer's text library and hands them to the graphics library
// of the DC in escape 122 (2,104 bytes).
void DocSendStartTexts(HANDLE printer, HDC dc);
VPLX_END_DECLS
