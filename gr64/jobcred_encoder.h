// The encoder table of the job-credential library "ZANJC64.DLL": JCGetInterface hands it out
// for the extended id 642 next to the operations table of interface version 517. The
// graphics library encodes the authentication password through it before the password goes
// into the settings; the library and the driver both build on this contract.
#pragma once
#include <windows.h>

#define JOBCRED_ENCODER_ID 642

// Encoder modes: 2 with the user name and network key as parameters (secure mode), 4 without,
// 1 for the second pass over the first result.
#define JOBCRED_ENCODE_SECURE 2u
#define JOBCRED_ENCODE_PLAIN 4u
#define JOBCRED_ENCODE_SECOND 1u
// Parameter id of set parameter: a JobCredEncoderKeys record.
#define JOBCRED_ENCODER_PARAM_KEYS 256u

typedef struct _JobCredEncoderKeys {
    LPCWSTR userName;
    LPCWSTR networkKey;
} JobCredEncoderKeys;
static_assert(sizeof(JobCredEncoderKeys) == 16, "JobCredEncoderKeys: two pointers");

// In slot order; every operation answers 0 for success. transform with no output reports the
// length it needs in *length.
typedef struct _JobCredEncoderOps {
    UINT32(WINAPI* open)(UINT32 mode, UINT64* handle);
    UINT32(WINAPI* close)(UINT64 handle);
    UINT32(WINAPI* setParameter)(UINT64 handle, UINT32 id, const void* value, UINT32 size);
    UINT32(WINAPI* transform)
    (UINT64 handle, const BYTE* input, UINT32 inputLength, BYTE* output, UINT32 capacity, UINT32* length);
} JobCredEncoderOps;
static_assert(sizeof(JobCredEncoderOps) == 4 * sizeof(void*), "JobCredEncoderOps: four entry points");
