// The current process and thread.
#pragma once
#include "winnt.h"

VPLX_BEGIN_DECLS
// Pseudo handles: (HANDLE)-1 is the current process, (HANDLE)-2 the current thread; they need
// no closing.
HANDLE WINAPI GetCurrentProcess(void);
HANDLE WINAPI GetCurrentThread(void);
DWORD WINAPI GetCurrentProcessId(void);
DWORD WINAPI GetCurrentThreadId(void);
VPLX_END_DECLS
