// Status items of the application driver interface: the application-level settings a caller
// reads with VPLXDrvGetStatus and changes with VPLXDrvSetStatus, each named by a status id and
// carried across the interface in a caller-owned record of fixed binary layout.
//
// A set is all or nothing. Before the handler runs, the devmode part, item section 3 and the
// chapter rows of the handle's context are copied; when the handler, the rules or the check
// after the rules refuse the change, all three are put back and the class 3 items written back
// to printer data, and a changed-status bitmap the caller gave is cleared. A successful set
// fills the bitmap with the other statuses whose items the rules changed.
//
// Records begin with a u32 version. A record newer than the status's row knows is applied for
// the fields the row knows (mode 2 only asks which version the row knows and changes nothing).
#pragma once
#include "api_entry.h"

// Handlers: set and verify answer 1 for success; get answers the record size or -1.
typedef INT32 (*ApiStatusSetFn)(DriverContext* ctx, UINT32 id, BYTE* record, BYTE* bitmap, INT32 mode);
typedef INT32 (*ApiStatusGetFn)(DriverContext* ctx, UINT32 id, BYTE* record, UINT32 version);

#define API_STATUS_RELATED 8

// One status of the table: its id, whether it is implemented (0: a reserved id), the highest
// record version the row understands, the settings item it is about (0: none), the handlers
// (each may be absent) and the items whose change the post-set resolution reports (ended by 0).
typedef struct _ApiStatusRow {
    UINT32 id;
    UINT32 supported;
    UINT32 highestVersion;
    UINT16 mainItem;
    UINT64 reserved;
    ApiStatusSetFn set;
    ApiStatusSetFn verify;
    ApiStatusGetFn get;
    UINT16 related[API_STATUS_RELATED];
} ApiStatusRow;

// Record size and lowest interface version of a record version of a versioned status.
typedef struct _ApiStatusRecordVersion {
    INT32 size;
    INT32 lowestApi;
} ApiStatusRecordVersion;

// What the status code asks of the rest of the library. capsGet answers a capability of the
// context's handle (ApiCapsGet by default; -1 when it cannot be answered), a list capability
// filling the buffer when one is given; callerIsAdmin and callerName tell who calls (the
// platform's security and identity functions by default). NULL members restore the defaults.
typedef struct _ApiStatusServices {
    INT32 (*capsGet)(DriverContext* ctx, UINT32 capsId, void* buffer);
    BOOL (*callerIsAdmin)(void);
    BOOL (*callerName)(LPWSTR buffer, DWORD chars);
} ApiStatusServices;

// Bytes of a changed-status bitmap at the current interface version (32 below 6, else 64).
#define API_STATUS_BITMAP_SMALL 32
#define API_STATUS_BITMAP_LARGE 64
// The caller's changed-status bitmap as the set operation sees it (its bytes by version).
typedef BYTE* ApiChangedStatusBitmap;

VPLX_BEGIN_DECLS
// The table row of an id (the 79 ids 1-79 and the 13 ids 257-269), whatever the version;
// NULL for any other id.
const ApiStatusRow* ApiStatusTableRow(UINT32 id);
// The row of an id when the current version's limits reach it (ApiFindStatusRow), else NULL.
const ApiStatusRow* ApiStatusFindRow(UINT32 id);
// The record size of a version of a versioned status (NULL for other statuses and versions
// beyond the table: 0 is entry {0, 0}).
const ApiStatusRecordVersion* ApiStatusRecordVersionOf(UINT32 id, UINT32 version);
// 1 when the status has a table of record sizes.
INT32 ApiStatusIsVersioned(UINT32 id);
// The record size of a version of a versioned status; -1 with the last error API_ERR_BAD_VERSION
// when the table has no such version or the current interface version is below its lowest.
INT32 ApiStatusVersionedSize(DriverContext* ctx, UINT32 id, UINT32 version);
// The version gate: 1 when the version has an entry whose lowest interface version the current
// version reaches, else 0.
INT32 ApiStatusVersionGate(UINT32 id, UINT32 version);
// The size of the record a get answers for an unversioned status (32 for the value records).
INT32 ApiStatusFixedRecordSize(UINT32 id);

// 2 for a NULL record; else 0 when its version is at most `highest`, and for a higher one 2
// with mode 2, 1 with any other mode.
INT32 ApiStatusCheckRecordVersion(UINT32 id, const BYTE* record, UINT32 highest, INT32 mode);
// 0 when `requested` is 0 or equals `highest`, 1 when lower, 2 when higher.
INT32 ApiStatusCompareVersion(UINT32 id, UINT32 highest, UINT32 requested);

// The set operation: -1 on failure (the reason in the handle's last error) with every setting
// as before; 0 on success; the row's highest version when the record was newer than the row.
INT32 ApiStatusSetItem(ApiHandle handle, UINT32 id, void* record, BYTE* bitmap, INT32 mode);
// The get operation: the record size, or -1 (the reason in the last error).
INT32 ApiStatusGetItem(ApiHandle handle, UINT32 id, void* record, UINT32 version);
// The exports' work: -1 for handle 0, last error 2 for an id the handle does not enable.
INT32 ApiSetStatus(ApiHandle handle, UINT32 id, void* record, BYTE* bitmap, INT32 mode);
INT32 ApiGetStatus(ApiHandle handle, UINT32 id, void* record, UINT32 version);

ApiStatusServices ApiSetStatusServices(const ApiStatusServices* services);
const ApiStatusServices* ApiGetStatusServices(void);
VPLX_END_DECLS
