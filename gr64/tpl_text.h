// The header-template writers that produce the payloads of the job header, page header and
// trailer text records (expanded from the description file's templates). Each is called as
// (context, capacity, buffer, size out): with capacity 0 and no buffer it reports the payload
// size; with a buffer it fills it; a negative result is a failure.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;

VPLX_BEGIN_DECLS
int TplJobHeaderText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size);
int TplPageHeaderText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size);
int TplPageEndText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size);
VPLX_END_DECLS
