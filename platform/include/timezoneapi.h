// Conversions between FILETIME (100 ns units since 1601-01-01 UTC), SYSTEMTIME and local time.
// Local time is the host's time zone; the offset used is the one in force now, as Windows does
// for FileTimeToLocalFileTime.
#pragma once
#include "winnt.h"
#include "minwinbase.h"

VPLX_BEGIN_DECLS
BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
VPLX_END_DECLS
