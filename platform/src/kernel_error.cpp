// The per-thread last-error code.
#include "internal.h"

static thread_local DWORD t_lastError = 0;

PLAT_EXPORT DWORD WINAPI GetLastError(void) { return t_lastError; }
PLAT_EXPORT void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
