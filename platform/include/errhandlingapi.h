// The thread's last-error code.
#pragma once
#include "winnt.h"
VPLX_BEGIN_DECLS
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD dwErrCode);
VPLX_END_DECLS
