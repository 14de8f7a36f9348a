// The PJL command sessions of the application library as applications call them: open a
// session for a queue, hand over the job's command base, ask for values, update one variable
// at a time and take the change blocks and the adjusted base.
//
// A session handle is the record's address, but every call first looks it up in the list of
// live sessions: a handle that was freed, or never made, answers -1 instead of touching freed
// memory.
#pragma once
#include "pjl_engine.h"

// Result codes of the session calls.
enum { EXC_DONE = 0, EXC_MORE = 1, EXC_ERROR = -1, EXC_NO_COMMAND = -2 };

VPLX_BEGIN_DECLS
// A new session for the queue (ANSI name), or NULL.
ExcSession* ExcSessionOpen(LPCSTR printerName);
// Ends a session; NULL and handles that are not live are ignored.
void ExcSessionFree(ExcSession* s);
// TRUE while the handle names a live session.
BOOL ExcSessionIsLive(const ExcSession* s);

INT32 ExcSessionSetBase(ExcSession* s, LPCSTR text, INT32* changeLength);
INT32 ExcSessionGetBase(ExcSession* s, INT32 size, LPSTR buffer, INT32* length);
INT32 ExcSessionUpdate(ExcSession* s, LPCSTR line, INT32* changeLength);
INT32 ExcSessionGetChange(ExcSession* s, INT32 size, LPSTR buffer, INT32* length);
INT32 ExcSessionGetValues(ExcSession* s, LPCSTR name, INT32 onlyChangeable, INT32 size, LPSTR buffer, INT32* length);
INT32 ExcSessionGetPrinterOption(ExcSession* s, LPCSTR name, INT32 size, LPSTR buffer, INT32* length);
INT32 ExcSessionGetPrinterValue(ExcSession* s, LPCSTR name, INT32 size, LPSTR buffer, INT32* length);

// Process attach and detach of the library.
void ExcLibraryAttach(void);
void ExcLibraryDetach(void);
VPLX_END_DECLS
