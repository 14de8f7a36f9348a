// The job fields of the application interface: the fields an application's devmode takes from
// the job-credential store and the one field it hands back. On Windows NT this is the
// job-credential exchange of the settings library; on the Windows 9x platform, where that
// exchange has no session of its own, each field goes through the one-code bridge
// (api_jobcode.h) and is converted between the library's UTF-16 text and the setting's ANSI
// text (the telephone line as a decimal number).
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Pulls the fields of `mask` (job-credential mask bits) into the context's settings. Windows NT:
// JobCredPullFields' answer. Windows 9x: the authentication bits 0x3800 only with the
// authentication feature; bits 0x1-0x80 and 0x800 are read, each cut to its setting and
// terminated; the number of fields read.
UINT32 ApiPullJobFields(DriverContext* ctx, UINT32 mask);
// Sends the one field of `bit`. Windows NT: JobCredPushFields' answer. Windows 9x: bits 0x1-0x80
// and 0x800-0x2000 (the last three only with the authentication feature); 1 when the library
// took the value, else 0 (also for a bit that is no field or more than one bit).
UINT32 ApiPushJobField(DriverContext* ctx, UINT32 bit);
VPLX_END_DECLS
