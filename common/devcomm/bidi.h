// The driver's side of the bidi module: asking the printer what it has installed (trays with
// their paper, media, orientation and lock, input and output options, memory, version texts),
// turning the answers into settings items and saving them as the queue's printer data.
//
// The module is loaded for one operation and freed before it returns. Every operation keeps the
// module's entry table in a session record of its own on the caller's stack, so two threads that
// query at the same time never share (or free) each other's table.
#pragma once
#include "settings/context.h"
#include "settings/devcomm_services.h"
#include "settings/static_tables.h"
#include "devcomm/bidi_iface.h"

// Modes of a query.
#define BIDI_MODE_PROGRESS 0x1u   // show the progress dialog
#define BIDI_MODE_PARTIAL 0x2u    // the version texts only
#define BIDI_MODE_WIN9X 0x8u      // the Windows 9x module by bare name (never passed here)
#define BIDI_MODE_FULL_PROGRESS 1u
#define BIDI_MODE_FULL_SILENT 4u

// Messages of the language resource library.
#define BIDI_MESSAGE_PROGRESS 7001u
#define BIDI_MESSAGE_FAILED 7002u

// Feature-module events of a query and their records.
enum {
    BIDI_EVENT_TRAY_SEPARATOR = 8,  // BidiTraySeparatorEvent
    BIDI_EVENT_CHAPTER_TRAY = 9,    // BidiChapterTrayEvent
    BIDI_EVENT_RESET_CHAPTERS = 10, // no record
    BIDI_EVENT_TRAY_DETAILS = 21,   // BidiAnswerEvent
    BIDI_EVENT_DECODED = 22,        // no record
    BIDI_EVENT_QUERY_NOW = 17,      // {owner; answer}, sent by the state flags' code
};
typedef struct _BidiAnswerEvent {
    INT32 answer;
} BidiAnswerEvent;
typedef struct _BidiTraySeparatorEvent {
    UINT64 attributes;
    UINT64 subKind;   // 0 any chapter use, 1-3 separator 1-3
    UINT64 answer;    // 16 bits used
} BidiTraySeparatorEvent;
static_assert(sizeof(BidiTraySeparatorEvent) == 24, "BidiTraySeparatorEvent: three 64-bit fields");
typedef struct _BidiChapterTrayEvent {
    UINT64 attributes;
    UINT64 trayValue;
    BYTE* functionByte;
} BidiChapterTrayEvent;
static_assert(sizeof(BidiChapterTrayEvent) == 24, "BidiChapterTrayEvent: three 64-bit fields");

// Bits of the function byte.
#define BIDI_FUNC_COVER 0x01u
#define BIDI_FUNC_MARK_SHEET 0x02u
#define BIDI_FUNC_SEPARATOR1 0x04u
#define BIDI_FUNC_SEPARATOR2 0x08u
#define BIDI_FUNC_SEPARATOR3 0x10u
#define BIDI_FUNC_REVERSE_COVER 0x40u

// One operation's binding of the module: the entry table the module filled, the module, the
// printer handle and the request handle.
typedef struct _BidiSession {
    BidiEntryTable table;
    HMODULE module;
    BIDI_HANDLE handle;
    BIDI_HANDLE request;
    BOOL opened;
} BidiSession;

// What a query hands to neighbours that are not part of it: the bidi state flags and the
// device-information cache, and the progress dialog and warning of the user interface. A NULL
// entry does nothing and reports 0 (the default for the dialogs and for saving the cache
// section; the flags default to printer data writes, the section delete to the INI file).
typedef struct _BidiStateOps {
    BOOL (*setFlag)(HANDLE printer, UINT32 value);
    BOOL (*setFunc)(HANDLE printer, BYTE value);
    BOOL (*rewriteBidiFlag)(DriverContext* ctx);
    BOOL (*deleteDeviceStateSection)(DriverContext* ctx);
    BOOL (*saveDeviceStateSection)(DriverContext* ctx);
    BOOL (*openProgress)(DriverContext* ctx, void* window, UINT messageId);
    void (*closeProgress)(DriverContext* ctx);
    void (*showWarning)(DriverContext* ctx, HWND owner, UINT messageId);
} BidiStateOps;

VPLX_BEGIN_DECLS
// ---- neighbours ------------------------------------------------------------------------------------
// Installs the operations (NULL: the defaults) and returns the previous ones.
BidiStateOps BidiSetStateOps(const BidiStateOps* ops);
const BidiStateOps* BidiGetStateOps(void);
// The defaults: "BidiFlag" (4 bytes) and "BidiFunc" (1 byte) as REG_BINARY printer data; the
// rewrite reads "BidiFlag" and writes the same value back (1 only when both work); the delete
// removes the printer's section of the device-information INI file.
BOOL BidiSetFlag(HANDLE printer, UINT32 value);
BOOL BidiSetFunc(HANDLE printer, BYTE value);
BOOL BidiRewriteBidiFlag(DriverContext* ctx);
BOOL BidiDeleteDeviceStateSection(DriverContext* ctx);

// What a failed module step reports beyond its answer (a failed open, an open the printer did
// not confirm, a failed request or a failed prepare of the extended answers): the application
// library records the thread's last error as its interface's last error. The thread's last
// error is the module's when the reporter runs. NULL (the default): nothing. Returns the
// previous reporter.
typedef INT32 (*BidiFailureReporter)(DriverContext* ctx);
BidiFailureReporter BidiSetFailureReporter(BidiFailureReporter reporter);
void BidiReportFailure(DriverContext* ctx);

// ---- entry points (1 success or nothing to do, 0 failure) ---------------------------------------------
INT32 BidiQueryDeviceInfo(DriverContext* ctx, void* window);
INT32 BidiQueryDeviceInfoPartial(DriverContext* ctx, void* window);
INT32 BidiRunQuery(DriverContext* ctx, void* window, UINT32 mode);
// 1 when the module loads, initialises and opens the printer with a non-zero ok flag; all of it
// is released again before the return.
INT32 BidiProbeModule(DriverContext* ctx, UINT32 mode);
// Binds the module, checks the model, sends the request and decodes (versions only with
// BIDI_MODE_PARTIAL).
INT32 BidiQueryModule(DriverContext* ctx, UINT32 mode);
// Shows warning 7002 through the user interface's hook.
void BidiShowDialog(DriverContext* ctx, HWND owner);
// The thread's last error after a failed module call.
DWORD BidiGetLastError(const BidiEntryTable* table);
// A per-model hook; it does nothing.
void BidiCheckValueList(LONG_PTR value, DriverContext* ctx);
// The bidi support switch and the model check switch: the user settings file is an absolute
// path with a drive letter and "bIsBIDISupportForVPLX" ("...Model") of the display language's
// section reads exactly 1 (default 1).
BOOL BidiIsSupported(DriverContext* ctx);
BOOL BidiIsModelCheckOn(DriverContext* ctx);
// The printer's model name is allowed by the model INI ("Models" and "Models%d"); printerModel
// is what the printer reported, driverModel the "Models" entry of the driver.
BOOL BidiModelMatches(DriverContext* ctx, LPCWSTR driverModel, LPCWSTR printerModel);

// ---- session ---------------------------------------------------------------------------------------
// Loads the module (the driver directory's, or by bare name with BIDI_MODE_WIN9X on Windows 9x),
// initialises the session's table and opens the printer; FALSE on any failure (the caller
// still ends the session).
BOOL BidiSessionBegin(BidiSession* s, DriverContext* ctx, UINT32 mode);
// Closes the printer when opened and frees the module; the session is empty afterwards.
void BidiSessionEnd(BidiSession* s);

// ---- decoding (the session's request; 1 success, 0 failure) -------------------------------------------
INT32 BidiDecodeAll(DriverContext* ctx, BidiSession* s);
INT32 BidiDecodeTrays(DriverContext* ctx, const BidiSession* s);
INT32 BidiDecodeOptions(DriverContext* ctx, const BidiSession* s);
INT32 BidiDecodeMemory(DriverContext* ctx, const BidiSession* s);
INT32 BidiDecodeSystemVersion(DriverContext* ctx, const BidiSession* s);
INT32 BidiDecodeExtended(DriverContext* ctx, BidiSession* s);
INT32 BidiDecodeVersions(DriverContext* ctx, BidiSession* s);

// ---- device code tables ------------------------------------------------------------------------------
// Columns of the tray tables.
enum {
    BIDI_TRAY_PRESENT = 1,
    BIDI_TRAY_ORIENT = 2,
    BIDI_TRAY_PAPER = 3,
    BIDI_TRAY_MEDIA = 4,
    BIDI_TRAY_LOCK = 5,
    BIDI_TRAY_VALUE = 6,
};
// The tray table of a column: the model list unless it is empty, else the default list.
const ItemCodePair* BidiTrayTable(int column);
// The first row's value for the device code, 0 when no row holds it.
UINT16 BidiLookup(const ItemCodePair* table, UINT32 code);
// The tray value of a device tray code; 0 for a code no row holds.
UINT16 BidiMapDeviceCode(UINT32 code);
// Driver paper value of a device paper code (orientation 0 from the portrait list, 1 from the
// second list); 0 for an unknown code or an empty tray.
UINT16 BidiMapPaper(UINT32 code, UINT16* orientation);
// Driver media value of a device media code; 0 for an unknown code or an empty tray.
UINT16 BidiMapMedia(UINT32 code);
// The option item of an installed-option code, 0 for none.
UINT16 BidiMapOption(UINT32 code);
const ItemCodePair* BidiOptionTable(void);
// The tray preference list (19 codes, best first) and the pick among candidates: the code that
// comes first in the list (codes not in it are never chosen); 3 when none is.
const UINT32* BidiTrayPreference(UINT* count);
UINT32 BidiPickPreferredTray(const UINT32* candidates, UINT count);
VPLX_END_DECLS
