// The driver's side of the bidi module: asking the printer what it has installed (trays with
// their paper, media, orientation and lock, input and output options, memory, version texts),
// turning the answers into settings items and saving them as the queue's printer data.
//
// The module is loaded for one operation and freed before it returns. Every operation keeps the
// module's entry table in a session record of its own on the caller's stack, so two threads that
// query at the same time never share (or free) each other's table.
#pragma once
#include "settings/context/context.h"
#include "settings/base/static_tables.h"
#include "devcomm/bidi_iface.h"
#include "storage/bidi_cache.h"
#include "settings/items/item_tables.h"

// Modes of a query.
#define BIDI_MODE_PROGRESS 0x1u  // show the progress dialog
#define BIDI_MODE_PARTIAL 0x2u   // the version texts only
#define BIDI_MODE_WIN9X 0x8u     // the Windows 9x module by bare name (never passed here)
#define BIDI_MODE_FULL_PROGRESS 1u
#define BIDI_MODE_FULL_SILENT 4u

// Records of the feature-module events of a query (numbers: settings/context/context_event_ids.h).
// Event 21's record: one 64-bit answer, which the print-type module sets to 1.
typedef struct _BidiAnswerEvent {
    INT64 answer;
} BidiAnswerEvent;
static_assert(sizeof(BidiAnswerEvent) == 8, "BidiAnswerEvent: one 64-bit answer");
typedef struct _BidiTraySeparatorEvent {
    UINT64 attributes;
    UINT64 subKind;  // 0 any chapter use, 1-3 separator 1-3
    UINT64 answer;   // 16 bits used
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
// entry does nothing and reports 0. The defaults: printer data writes for the flags, the INI
// file for the cache section, and the progress window (message 7001, kept in the context's
// devcomm record from open to close) and warning box of the message layer, which the builds
// without a user interface do not show.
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
// ---- the state of a driver context ---------------------------------------------------------------------
// Off a printer connection a flag whose key the cache section holds counts from there, else
// the printer data value counts (each flag on its own).
// At the start of a document sheet: 1 when bidi is off (feature bit 37, or the support switch);
// a set cached or printer-data "BidiFlag" (and no forced query) gives vdmBiDirect from the
// switches and, from printer data, vdmBidiFunc := "BidiFunc"; a clear one asks for a query
// (BidiNotifyState) and gives its answer.
INT32 BidiStartDeviceInfo(DriverContext* ctx, UINT64 owner);
// Event 17 {owner, answer 0} to the feature modules; their answer.
INT32 BidiNotifyState(DriverContext* ctx, UINT64 owner);
// The configuration counts as acquired ("BidiFlag" from its store).
BOOL BidiIsAcquired(DriverContext* ctx);
// 1 when the default trays count as handed over ("BidiExFlag" from its store), or when printer
// data cannot be written (so they are never applied); else 0.
INT32 BidiStoreExState(DriverContext* ctx);
// Unless BidiStoreExState is 1 or a batch-install setting file is named for the printer: the
// cover, back cover, multi-purpose and reverse cover trays take the printer's default trays,
// wdmChapterTray vdmChapterDefTray1 (also as "wdmChapterTray" of the printer's section of the
// user settings file).
void BidiRefreshExState(DriverContext* ctx);
// Records the hand-over: the cached key := 1 when present off a connection, else printer data.
INT32 BidiLoadExState(DriverContext* ctx);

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
void BidiCheckValueList(LONG_PTR value, DriverContext* ctx);  // no caller: kept for the interface
// The bidi support switch and the model check switch: the user settings file is an absolute
// path with a drive letter and "bIsBIDISupportForVPLX" ("...Model") of the display language's
// section reads exactly 1 (default 1).
BOOL BidiIsSupported(DriverContext* ctx);

// ---- session ---------------------------------------------------------------------------------------

// ---- decoding (the session's request; 1 success, 0 failure) -------------------------------------------
INT32 BidiDecodeAll(DriverContext* ctx, BidiSession* s);
// TRUE when the context's last full query refused the printer's memory answer (a size the model
// does not offer: the stored size was kept), with what the printer said in kilobytes.
BOOL BidiGetRefusedMemory(DriverContext* ctx, UINT32* kilobytes);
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
UINT32 BidiPickPreferredTray(const UINT32* candidates, UINT count);
// Asks the printer through the bidi module, without any window, what it has installed (trays,
// options, memory, versions) and saves it as printer data (common/devcomm/bidi.h); 1 on success
// or when bidi is switched off, 0 on failure (also when the printer cannot be asked).
INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx);

// ---- the device-information INI ------------------------------------------------------------------------
// Gives the device-information INI "VX00C171.ini" of the data directory the shared rights of
// the data directory (a missing one is created with them, holding CR LF).
void BidiCreateDeviceIni(DriverContext* ctx);
VPLX_END_DECLS
