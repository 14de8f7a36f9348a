// The application interface's direct bridge to the job-credential library for one job code:
// load the library from the queue's driver directory, bind its interface, open a session,
// read or write one field and give everything back in the same call. Nothing is kept in a
// driver context; a printer handle is all it needs.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS
// Reads field `code` (value type 1, UTF-16 text) into `buffer` of `bufferBytes` bytes, always
// terminated: 1 when a value was read, else 0. A value longer than the field's expected size
// (or the buffer) is cut to it. Only the library's answers 0 and "more data" to the size probe
// count as success; any other answer, or a needed size of 0, reads nothing.
INT32 ApiJobCodeGetValue(HANDLE printer, UINT32 code, UINT32 type, LPWSTR buffer, UINT32 bufferBytes);
// Sends `bytes` bytes of `text` as field `code`: 1 when the library took it, else 0.
INT32 ApiJobCodeSetValue(HANDLE printer, UINT32 code, UINT32 type, LPCWSTR text, UINT32 bytes);
VPLX_END_DECLS
