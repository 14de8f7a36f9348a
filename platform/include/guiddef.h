// Globally unique identifiers: the 16-byte GUID record and its comparison.
#pragma once
#include "winnt.h"
#include <string.h>

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
static_assert(sizeof(GUID) == 16, "GUID: 16 bytes");
typedef const GUID& REFGUID;

// TRUE when the two identifiers are the same.
static inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
