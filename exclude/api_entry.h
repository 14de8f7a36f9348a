// The frame of the application driver interface: the negotiation of the interface version,
// enabling and disabling a queue, the 32-bit handles of enabled queues, the process-wide and
// per-handle state, the version limits and supported-id bitmaps that decide which capability
// and status ids exist, and the interface's own last error.
//
// Handles are keys into a table of live handles ((generation << 8) | slot): a disabled handle
// or one never given out finds no entry and is refused, never followed. What depends on the
// queue's model (the two supported bitmaps and the model's version) is kept per handle, so
// that enabling a second queue of another model does not change what the first may use; the
// process-wide copies remain for the callers that ask the global state. The status map of a
// handle has a slot for every status id the tables know (1-269), whatever version is current.
#pragma once
#include "settings/context/context.h"

typedef UINT32 ApiHandle;

#define API_BITMAP_BYTES 64
#define API_MAX_ID 512
#define API_VERSION_MAX 16
#define API_VERSION_INITIAL_CURRENT 3
#define API_VERSION_INITIAL_REQUESTED 16
#define API_STATUS_LAST_ID 269
#define API_CAPS_LAST_ID 282
#define API_STATUS_MAP_PAIRS 8
#define API_CHAPTER_ROW_BYTES 38
#define API_MAX_HANDLES 255

// Last-error codes of the interface.
enum {
    API_ERR_NONE = 0,
    API_ERR_BAD_FLAG = 1,
    API_ERR_NOT_ENABLED = 2,
    API_ERR_NOT_OFFERED = 3,
    API_ERR_MISSING_ARG = 5,
    API_ERR_BAD_VERSION = 6,
    API_ERR_NOT_VERIFIED = 7,
    API_ERR_NO_FONT = 8,
    API_ERR_NO_STAMP_SLOT = 9,
    API_ERR_NO_FILE = 10,
    API_ERR_BAD_CHARS = 11,
    API_ERR_PAPER_CONFLICT = 15,
    API_ERR_GENERAL = 100,
    API_ERR_BIDI = 200,
    API_ERR_BIDI_BUSY = 201,
    API_ERR_BIDI_OTHER = 202,
};

typedef struct _ApiGlobalState {
    BYTE capsSupported[API_BITMAP_BYTES];
    BYTE statusSupported[API_BITMAP_BYTES];
    INT32 currentVersion;
    INT32 requestedVersion;
} ApiGlobalState;

typedef struct _ApiStatusMapEntry {
    INT32 disabled;
    INT32 greyed;
} ApiStatusMapEntry;

// One slot of the status map: the entries of a status's related items, in the row's order.
typedef struct _ApiStatusMap {
    ApiStatusMapEntry related[API_STATUS_MAP_PAIRS];
} ApiStatusMap;

#define API_PRINTER_NAME_CHARS 261

struct ApiContextState {
    ApiStatusMap* statusMap;  // one slot per status id 1..API_STATUS_LAST_ID (at id - 1)
    BYTE* qualitySave;        // DmGetBufferSize bytes
    INT32 lastError;
    INT32 chapterRecord;
    ApiHandle handle;
    INT32 statusSlots;   // slots of statusMap
    INT32 modelVersion;  // the queue's model version at enable
    BYTE capsSupported[API_BITMAP_BYTES];
    BYTE statusSupported[API_BITMAP_BYTES];
    void* chapterRows;  // (wdmChapterMax + 1) rows of API_CHAPTER_ROW_BYTES
    INT32 chapterRowCount;
    WCHAR secondPrinterName[API_PRINTER_NAME_CHARS];  // a connection's name as the application gave it
};

typedef struct _ApiVersionLimit {
    INT32 low, high;
} ApiVersionLimit;

// The limits of every interface version 0-16 (above 16 row 16, below 0 row 0): an id n is
// inside them when 1 <= n <= low or 257 <= n <= high.
typedef struct _ApiVersionLimits {
    ApiVersionLimit status[API_VERSION_MAX + 1];
    ApiVersionLimit caps[API_VERSION_MAX + 1];
} ApiVersionLimits;

// One row of the capability or status row tables: its id and whether the build implements it
// (0 marks a reserved id). The handlers of the rows belong to the capability and status parts.
typedef struct _ApiIdRow {
    UINT32 id;
    UINT32 supported;
} ApiIdRow;

// How a queue's devmode is fetched to prime it before its context is opened. The default asks
// the spooler for the queue's stored devmode (PRINTER_INFO_2); the user-interface library's
// DocumentPropertiesW takes its place once it exists.
typedef struct _ApiPrimeServices {
    BOOL (*primeQueue)(HANDLE printer, LPWSTR name);
} ApiPrimeServices;

VPLX_BEGIN_DECLS
ApiGlobalState* ApiGetGlobalState(void);
INT32 ApiGetCurrentVersion(void);
INT32 ApiGetRequestedVersion(void);
// The limits of a version (above 16: row 16; below 0: row 0).
const ApiVersionLimit* ApiStatusLimits(INT32 version);
const ApiVersionLimit* ApiCapsLimits(INT32 version);
// The limit of the current version (0 low, 1 high); ApiCapsLimit with another index answers 1.
INT32 ApiStatusLimit(INT32 which);
INT32 ApiCapsLimit(INT32 which);
const ApiIdRow* ApiFindStatusRow(UINT32 id);
const ApiIdRow* ApiFindCapsRow(UINT32 id);
// Rebuilds both bitmaps under the version (rows that exist, are supported and are in the
// template).
BOOL ApiBitmapHas(const BYTE* bitmap, UINT32 id);
// Whether the id is enabled for the handle (0 capability, 1 status); ids outside 1-512 never.
INT32 ApiIsIdEnabled(ApiHandle handle, INT32 which, UINT32 id);

// The context and state of a live handle; NULL for 0 and for handles that are not live.
DriverContext* ApiContextOf(ApiHandle handle);
ApiContextState* ApiStateOf(ApiHandle handle);
// Stores the code when the handle is live, the current version is 9 or above and the state
// exists: 1, else 0.
INT32 ApiSetLastError(ApiHandle handle, INT32 code);

// The exports' work.
INT32 ApiCheckVersion(LPCSTR queueName);
INT32 ApiInit(INT32 flag, const void* callerRecord);
ApiHandle ApiEnable(LPCSTR queueName);
INT32 ApiDisable(ApiHandle handle);
INT32 ApiGetLastError(ApiHandle handle);

// The priming seam; NULL restores the default. Returns the previous services.
ApiPrimeServices ApiSetPrimeServices(const ApiPrimeServices* services);
// Back to the state at load (tests and process detach): versions 3 and 16, bitmaps empty,
// every live handle disabled.
void ApiResetGlobalState(void);
VPLX_END_DECLS
