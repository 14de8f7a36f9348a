// The model INI of a queue as the application interface reads it (its "VPLXAPI" section),
// the queue's driver directory, the operating-system kind of the settings, opening a
// handle's queue again, and the settings helpers that enable uses: the shift defaults and
// the interface's quality slot of the per-user settings file.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The model INI name as is when its second character is ':', else the driver directory and
// the name; empty when it does not fit.
LPWSTR ApiGetModelIniPath(HANDLE printer, LPWSTR buffer, UINT32 size);
// GetPrivateProfileIntW of the queue's model INI with default -1; -1 when the queue cannot be
// opened or the path is empty.
INT32 ApiReadModelIniInt(LPCSTR queueName, LPCWSTR section, LPCWSTR key);
INT32 ApiReadModelApiVersion(LPCSTR queueName);
// Bits of "VPLXAPIFunc1".
INT32 ApiFuncFlagSet(DriverContext* ctx, UINT32 mask);
INT32 ApiFuncBit0(DriverContext* ctx);
INT32 ApiFuncBit1(DriverContext* ctx);
INT32 ApiFuncBit2(HANDLE printer);
// vdmOSKind: 2 on NT 5 and later, 1 on older NT, 3 or 0 on the 9x platform.
void ApiSetOsKind(DriverContext* ctx);
INT32 ApiIsTerminalServerUser(DriverContext* ctx);  // no caller: kept for the interface
// Opens the context's queue again into both printer-handle fields and *printer: on Vista and
// later a name of two backslashes (a connection) by the second name, else by the printer name;
// 1, else 0.
INT32 ApiOpenPrinter(DriverContext* ctx, HANDLE* printer);
BOOL ApiClosePrinter(HANDLE printer);
// Without a numeric range of vdmShiftMarginY, vdmShiftDir and vdmShiftMarginX take their
// description defaults.
void ApiApplyShiftDefaults(DriverContext* ctx);
// The interface's quality slot in the per-user settings file: "QualityList128" derived from
// "QualityList0" (the character before its last '.' becomes 'y') and its display name.
void ApiPrepareQualitySlot(DriverContext* ctx);
// 1 when the user settings file holds the interface's stamp entry 256 (one with a watermark kind).
INT32 ApiHasApiStampSlot(DriverContext* ctx);
// Without that entry, stamp entry 0 with an empty name is saved as entry 256 (the working
// settings stay as they were).
void ApiPrepareStampSlot(DriverContext* ctx);
// The same, only while vdmFuncSelectMargin is off.
void ApiResetMarginGroupIfOff(DriverContext* ctx);
// 1 for the records of statuses 14 and 15 while vdmFuncSelectMargin is on (their set may turn
// the margin shift off, and the margin group is reset then).
INT32 ApiIsMarginRecordKind(DriverContext* ctx, UINT32 kind);
// Runs the rule actions of the node that governs vdmDstResolutionBoth again, with
// wdmCtrlWorkPrompt 1 during the run and 0 afterwards.
void ApiRerunResolutionActions(DriverContext* ctx);
// The storage-class 3 items of the context to the queue's printer data.
void PrnDataSavePrinterClassItems(DriverContext* ctx);
// Copies of item section 3 of the value block (NULL without memory or section), and the copy
// put back (when `restore`) and freed.
BYTE* ApiSnapshotSection3(DriverContext* ctx);
void ApiRestoreSection3Snapshot(DriverContext* ctx, BYTE* copy, BOOL restore);
// A settings change told on: code 1 (the input paper changed) recomputes the paper geometry
// (ItemUpdateAfterPaperChange kind 1); other codes are the feature modules' queries.
void ApiNotifyItemChange(DriverContext* ctx, UINT16 code);
// Binds the control that shows the item again to the node its symbol names.
void ApiRefreshControlNode(UINT16 item, DriverContext* ctx);
// 1 when vdmUseUserMacro is set and vdmUserPrintMacro is 160.
INT32 ApiIsApiQualityMacro(DriverContext* ctx);
// A copy of the context's devmode part, or NULL; the restore copies back when `restore` is
// non-zero and always frees.
BYTE* ApiSnapshotDevmode(DriverContext* ctx);
void ApiRestoreDevmodeSnapshot(DriverContext* ctx, BYTE* copy, BOOL restore);
VPLX_END_DECLS
