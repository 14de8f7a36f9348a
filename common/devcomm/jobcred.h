// The driver's side of the job-credential library: the binding of a context (loaded for one
// request and freed when it ends), the request dispatcher with its field masks, the exchange of
// each job field between the library and the context's settings, the copy of the fields kept
// as printer data for install-time hand-over, the driver identity, the card-authentication
// probe and the card-authentication request at the start of a document.
#pragma once
#include "settings/context/context.h"
#include "storage/store_seams.h"
#include "devcomm/jobcred_iface.h"
#include "devcomm/devcomm_state.h"

// Field mask bits: codes 1-8 are 0x1-0x80, the identity codes 256-258 0x100-0x400 and the
// authentication codes 9-11 0x800-0x2000. The masks storage asks for (the user code, the owner
// name, the user id, the authentication user name and network key, the job and authentication
// fields) are storage/store_seams.h's.
#define JOBCRED_MASK_IDENTITY 0x700u  // product word, driver version, language id
#define JOBCRED_MASK_AUTH 0x3800u     // the three authentication fields
#define JOBCRED_MASK_AUTH_PASSWORD 0x1000u
#define JOBCRED_MASK_JOB_FIELDS 0x9Eu        // owner, job password, user id, document, stored password
#define JOBCRED_MASK_ALL 0x389Fu             // the job and authentication fields and the user code
#define JOBCRED_MASK_NO_NETWORK_KEY 0x189Eu  // the job and authentication fields but the network key
static_assert(JOBCRED_MASK_JOB_AND_AUTH == (JOBCRED_MASK_JOB_FIELDS | JOBCRED_MASK_AUTH) &&
                  JOBCRED_MASK_ALL == (JOBCRED_MASK_JOB_AND_AUTH | JOBCRED_MASK_USER_CODE) &&
                  JOBCRED_MASK_NO_NETWORK_KEY == (JOBCRED_MASK_JOB_AND_AUTH & ~JOBCRED_MASK_AUTH_NETWORK_KEY),
              "the masks are made of the fields");

// Requests of JobCredRequest.
enum {
    JOBCRED_REQ_GET = 0x100,          // fetch the masked fields on the open session
    JOBCRED_REQ_PUT = 0x200,          // send them
    JOBCRED_REQ_PUT_CLEARED = 0x400,  // clear them, then send the cleared values
    JOBCRED_REQ_OPEN = 0x10004,       // bind and open a session
    JOBCRED_REQ_CLOSE = 0x20008,      // close the session and release the binding
    JOBCRED_REQ_CHECK = 0x30001,      // the user code no longer counts as taken from a provider
    JOBCRED_REQ_PULL = 0x30040,       // bind, open, fetch, close, release in one call
    JOBCRED_REQ_PUSH = 0x30080,       // bind, open, send, close, release in one call
};

// Record of EVENT_DRIVER_VERSION, sent with the driver version text before it goes to the
// library; a module may rewrite the text (capacity in characters, terminator included).
typedef struct _JobCredVersionEvent {
    LPWSTR text;
    INT64 capacity;
} JobCredVersionEvent;

// A row of the field table: the field code and its mask bit, the setting it is exchanged with
// (0 for the product word) and the capacity of its UTF-16 buffer in characters (0: a number).
typedef struct _JobCredFieldRow {
    UINT32 code;
    UINT32 maskBit;
    UINT16 itemId;
    UINT16 capacity;
} JobCredFieldRow;
#define JOBCRED_FIELD_ROWS 14

// A field value the library claims to need more than this many bytes for is not read.
#define JOBCRED_MAX_FIELD_BYTES 0x10000u

VPLX_BEGIN_DECLS
// ---- tables -----------------------------------------------------------------------------------
// The 14 rows in exchange order; the zero-ended list of interface versions tried in order.
const JobCredFieldRow* JobCredFieldTable(void);
const UINT16* JobCredVersionList(void);
// The row of a field code, or NULL.
const JobCredFieldRow* JobCredFindField(UINT32 code);
// The item of a field code 1-11, or 0.
UINT16 JobCredFieldItem(UINT code);
// The mask as the requests apply it: without the authentication feature the bits of codes
// 9-11 are dropped.
UINT32 JobCredEffectiveMask(DriverContext* ctx, UINT32 mask);
// 1 when a field of the mask that the user gives (not the driver's identity) holds a text in
// the settings: what a push hands the library, and what is lost when the library is missing.
BOOL JobCredFieldsHoldText(DriverContext* ctx, UINT32 mask);

// ---- public entries (each answers 0 while the job-information switch is off) --------------------
void JobCredPutValue(DriverContext* ctx, UINT32 mask);
UINT32 JobCredCheckInterface(DriverContext* ctx);
UINT32 JobCredSendLanguage(DriverContext* ctx);  // Used by the print-type dialog's user-code button.
UINT32 JobCredSaveFieldsToPrinterData(DriverContext* ctx, UINT32 mask);
UINT32 JobCredNotify(DriverContext* ctx, UINT32 code);
UINT32 JobCredPushDriverIdentity(DriverContext* ctx);
UINT32 JobCredSyncFields(DriverContext* ctx);
// The card-authentication request at the start of a document, with a binding of its own.
void JobCredOpenFromDocumentEvent(HANDLE printer);
// GetPrinterW of that level into a new zero-filled block (free with UtilFreeGlobal), or NULL.
LPVOID JobCredGetPrinterInfoAlloc(HANDLE printer, DWORD level);

// ---- the dispatcher and its steps -------------------------------------------------------------
// 0, or the failure code of binding or opening.
UINT32 JobCredRequest(DriverContext* ctx, UINT32 request, UINT32 mask);
// Loads the library from the driver directory (unless the binding holds it) and obtains the
// entry points and the table; on failure the binding is released and the code returned.
UINT32 JobCredBind(JobCredentialBinding* binding, DriverContext* ctx);
// Gives the table back and frees the library; the binding is empty afterwards. Returns 0.
UINT32 JobCredRelease(JobCredentialBinding* binding, DriverContext* ctx);
UINT32 JobCredOpenSession(DriverContext* ctx);
UINT32 JobCredCloseSession(DriverContext* ctx);
// One field between the library and its setting: the library's answer to the last call made,
// 0 without a session, JOBCRED_MORE_DATA for a code outside the table.
UINT32 JobCredFetchField(DriverContext* ctx, UINT32 code);
UINT32 JobCredSendField(DriverContext* ctx, UINT32 code, UINT32 request);
// Set language on the open session (0 without one).
UINT32 JobCredSetLanguage(DriverContext* ctx, UINT32 code);
// Printer-data copy and clearing of one field: 0, or JOBCRED_MORE_DATA for the identity codes
// and codes outside the table.
UINT32 JobCredLoadField(DriverContext* ctx, UINT32 code);
UINT32 JobCredSaveField(DriverContext* ctx, UINT32 code);
UINT32 JobCredClearField(DriverContext* ctx, UINT32 code);
// The name the graphics library's job-credential step uses for JobCredClearField.
UINT32 JobCredClearOneField(DriverContext* ctx, UINT32 code);
// 1 when the library can be bound and a session opened (or one is open already), else 0.
UINT32 JobCredProbe(DriverContext* ctx);
// The value of property 1 of field 9 inside a set-flags bracket (0 when it cannot be read).
UINT32 JobCredQueryCardAuth(const JobCredentialOps* ops, UINT64 session);
UINT32 JobCredSetSessionFlags(DriverContext* ctx, UINT32 set, UINT32 clear);
UINT32 JobCredGetFieldProperty(DriverContext* ctx, UINT32 code, UINT32* value);
// The Windows language id sent for the driver language of vdmLanguageID (0 when unknown).
UINT32 JobCredWindowsLanguageId(DriverContext* ctx);

// The job-credential requests; each answers 0 while the job-information switch is off.
UINT32 JobCredOpen(DriverContext* ctx);
UINT32 JobCredClose(DriverContext* ctx);
UINT32 JobCredGetFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPutFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPullFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPushFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredClearFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredStoreMaskedFields(DriverContext* ctx, UINT32 mask);
// The masked fields as the queue's printer data (for install-time hand-over), and a provider
// notification by code.
UINT32 JobCredSaveFieldsToPrinterData(DriverContext* ctx, UINT32 mask);
UINT32 JobCredNotify(DriverContext* ctx, UINT32 code);
VPLX_END_DECLS
