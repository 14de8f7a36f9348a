// Native run-time library routines the driver uses for ANSI text.
#pragma once
#include "winnt.h"

#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif
#ifndef NT_SUCCESS
#define NT_SUCCESS(Status) (((NTSTATUS)(Status)) >= 0)
#endif

VPLX_BEGIN_DECLS
// Both convert with the system ANSI code page, stop silently where the output is full and
// add no terminator of their own; the byte counts are of the data converted.
NTSTATUS NTAPI RtlMultiByteToUnicodeN(WCHAR* UnicodeString, ULONG MaxBytesInUnicodeString, ULONG* BytesInUnicodeString,
                                      const CHAR* MultiByteString, ULONG BytesInMultiByteString);
NTSTATUS NTAPI RtlUnicodeToMultiByteN(CHAR* MultiByteString, ULONG MaxBytesInMultiByteString, ULONG* BytesInMultiByteString,
                                      const WCHAR* UnicodeString, ULONG BytesInUnicodeString);
VPLX_END_DECLS
