// The interface of the printer maker's job-credential library "ZANJC64.DLL": its two exports,
// the operations table it hands out, the value types, field codes and answers, and the
// language record. The library's own code and the driver both build on this contract.
#pragma once
#include <windows.h>

#define JOBCRED_LIBRARY_NAME TEXT("ZANJC64.DLL")
#define JOBCRED_EXPORT_GET_INTERFACE "JCGetInterface"
#define JOBCRED_EXPORT_DISPOSE_INTERFACE "JCDisposeInterface"

// The one interface version the driver asks for; set flags, field properties and with them the
// card authentication exist from this version on.
#define JOBCRED_VERSION_517 517

// Value types of get field, put field and get field property.
#define JOBCRED_TYPE_TEXT 1u  // UTF-16, NUL-terminated, size in bytes with the terminator
#define JOBCRED_TYPE_U32 4u   // a 32-bit number, size 4

// Field codes.
enum {
    JOBCRED_FIELD_USER_CODE = 1,
    JOBCRED_FIELD_OWNER_NAME = 2,
    JOBCRED_FIELD_JOB_PASSWORD = 3,
    JOBCRED_FIELD_USER_ID = 4,
    JOBCRED_FIELD_DOCUMENT_NAME = 5,
    JOBCRED_FIELD_TEL_NO = 6,
    JOBCRED_FIELD_TEL_LINE = 7,
    JOBCRED_FIELD_STORED_PASSWORD = 8,
    JOBCRED_FIELD_AUTH_USER_NAME = 9,
    JOBCRED_FIELD_AUTH_PASSWORD = 10,
    JOBCRED_FIELD_AUTH_NETWORK_KEY = 11,
    JOBCRED_FIELD_PRODUCT = 256,
    JOBCRED_FIELD_DRIVER_VERSION = 257,
    JOBCRED_FIELD_LANGUAGE = 258,
};

// Answers. 0 is success; the size probe of get field may also answer JOBCRED_MORE_DATA, which
// the driver takes like 0 (and uses itself for a field code it does not know).
#define JOBCRED_OK 0u
#define JOBCRED_MORE_DATA 0x20000001u

// Get field state: bit 0 set means the field has a value to fetch.
#define JOBCRED_STATE_HAS_VALUE 0x1u
// Property 1 of field 9 (the authentication user name): bit 0x100 set means the printer
// authenticates by card.
#define JOBCRED_PROPERTY_AUTH 1u
#define JOBCRED_CARD_AUTH 0x100u
// Flag values of set flags: 2 around the card-authentication probe, 3 around the request at
// the start of a document.
#define JOBCRED_FLAGS_PROBE 2u
#define JOBCRED_FLAGS_DOCUMENT 3u

// Set language: the record and its code.
#define JOBCRED_LANGUAGE_CODE 1u
typedef struct _JobCredLanguageRecord {
    UINT32 size;         // always 8
    UINT16 primary;      // Windows primary language id
    UINT16 sublanguage;  // Windows sublanguage id
} JobCredLanguageRecord;
static_assert(sizeof(JobCredLanguageRecord) == 8, "JobCredLanguageRecord: 8 bytes");

// The operations table, in slot order. Sessions are 64-bit handles, codes and sizes 32-bit,
// text UTF-16; every operation answers 0 for success or a failure code.
typedef struct _JobCredentialOps {
    UINT32(WINAPI* open)(LPCWSTR printerName, UINT64* session);
    UINT32(WINAPI* close)(UINT64 session);
    UINT32(WINAPI* getField)(UINT64 session, UINT32 code, UINT32 type, void* buffer, UINT32 size, UINT32* needed);
    UINT32(WINAPI* putField)(UINT64 session, UINT32 code, UINT32 type, const void* buffer, UINT32 size);
    UINT32(WINAPI* dropField)(UINT64 session, UINT32 code);
    UINT32(WINAPI* setLanguage)(UINT64 session, UINT32 code, const JobCredLanguageRecord* language);
    UINT32(WINAPI* setFlags)(UINT64 session, UINT32 set, UINT32 clear);
    UINT32(WINAPI* getFieldProperty)
    (UINT64 session, UINT32 code, UINT32 property, UINT32 type, void* buffer, UINT32 size, UINT32* needed);
    UINT32(WINAPI* getFieldState)(UINT64 session, UINT32 code, UINT32* state);
} JobCredentialOps;
static_assert(sizeof(JobCredentialOps) == 9 * sizeof(void*), "JobCredentialOps: nine entry points");

// The exports: JCGetInterface answers 0 and stores the table when it accepts the version;
// JCDisposeInterface takes a table back.
typedef UINT32(WINAPI* JobCredGetInterfaceFn)(UINT16 version, const JobCredentialOps** table);
typedef void(WINAPI* JobCredDisposeInterfaceFn)(const JobCredentialOps* table);
