// The per-document settings of the graphics library: the adjustments made for one document,
// their save sets around the settings record, the bidirectional state and the job-credential
// step that takes the job's credentials from the printer maker's library.
#pragma once
#include "settings/context/context.h"

// The field mask the job-credential step asks for: codes 1-5, 8, 9, 10 and 11.
#define DOC_JOBCRED_MASK 14495u
// Bits of vdmFrontFunc that ask for the two output-paper fits of a document.
#define DOC_FRONT_FIT_AUTO_1 0x8
#define DOC_FRONT_FIT_AUTO_2 0x20

VPLX_BEGIN_DECLS
void DocAdjustSettings(DriverContext* ctx);
void DocFitAutoPaper1(DriverContext* ctx);
void DocFitAutoPaper2(DriverContext* ctx);
void DocRestoreSet1(DriverContext* ctx);
void DocRestoreSet2(DriverContext* ctx);
INT32 DocSet1Saved(DriverContext* ctx);
INT32 DocSet2Saved(DriverContext* ctx);
void DocSetSet1Saved(DriverContext* ctx, INT32 saved);
void DocSetSet2Saved(DriverContext* ctx, INT32 saved);
void DocRefreshBiDirect(DriverContext* ctx);

// The job credentials of a spooler job: JobCredStep runs JobCredFetch with DOC_JOBCRED_MASK
// and always answers 1; JobCredFetch answers 1 when the library gave a connection and the
// fields were read.
INT32 JobCredStep(DriverContext* ctx, HANDLE printer, DWORD jobId);
INT32 JobCredFetch(DriverContext* ctx, HANDLE printer, DWORD jobId, UINT32 mask);
// 1 when printer data "AuthenticationSecureMode" (4 bytes) has bit 0 set.
BOOL JobCredIsSecureMode(HANDLE printer);
// 1 when every character passes the text filter of the field (kind 1 for code 9, 2 for 10).
BOOL JobCredCheckText(LPCWSTR text, UINT32 code);
VPLX_END_DECLS
