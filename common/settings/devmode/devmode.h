// The driver's devmode in a context: its private header, the environment bytes and their
// setters, the checks that decide whether a devmode is of this driver, model and version, the
// defaults taken from the model description and the default value block a new context gets.
// The byte layout itself is devmode_layout.h.
#pragma once
#include "settings/context/context.h"
#include "devmode_layout.h"

// Steps of the default build that can be put in place of the built-in ones: the fallback walk
// (mode 1: every applicable fallback row writes its default; without a hook ItemFallbackWalk
// runs) and the refresh of the derived fields of a devmode (kind 1 after a default build;
// without a hook DmRefreshDerivedFields runs).
typedef struct _DmDefaultHooks {
    void (*fallbackWalk)(DriverContext* ctx, int mode);
    void (*refreshDerivedFields)(DEVMODEW* devmode, DriverContext* ctx, int kind);
} DmDefaultHooks;

VPLX_BEGIN_DECLS
// Installs the hooks (NULL: none) and returns the previous ones.
DmDefaultHooks DmSetDefaultHooks(const DmDefaultHooks* hooks);  // Test seam.

// ---- environment bytes of the context's devmode ------------------------------------------------
void DmSetCurCallSrcOff(DriverContext* ctx);
void DmSetCurCallSrcOn(DriverContext* ctx);
void DmSetCurOsKindPreNt5(DriverContext* ctx);  // 707 := 1
void DmSetCurOsKindNt5(DriverContext* ctx);     // 707 := 2
void DmSetCurBatchInstOff(DriverContext* ctx);
void DmSetCurBatchInstOn(DriverContext* ctx);
void DmSetCurPrintLogOff(DriverContext* ctx);
void DmSetCurPrintLogOn(DriverContext* ctx);
void DmSetCurBiDirectOff(DriverContext* ctx);
void DmSetCurBiDirectOn(DriverContext* ctx);
void DmSetCurNoPermissionOff(DriverContext* ctx);
void DmSetCurNoPermissionOn(DriverContext* ctx);
void DmSetCurPresentUIModeOff(DriverContext* ctx);
void DmSetCurPresentUIModeOn(DriverContext* ctx);
void DmSetCurBidiSupportOff(DriverContext* ctx);
void DmSetCurBidiSupportOn(DriverContext* ctx);
void DmSetCurServerClientModeOff(DriverContext* ctx);
void DmSetCurServerClientModeOn(DriverContext* ctx);
void DmSetCurUserCodeFixOff(DriverContext* ctx);
void DmSetCurUserCodeFixOn(DriverContext* ctx);
void DmSetCurUserCodeGetOff(DriverContext* ctx);
void DmSetCurUserCodeGetOn(DriverContext* ctx);
void DmSetCurQWInstalledOff(DriverContext* ctx);
void DmSetCurQWInstalledOn(DriverContext* ctx);
void DmSetCurMVInstalledOff(DriverContext* ctx);
void DmSetCurMVInstalledOn(DriverContext* ctx);
void DmSetCurPropertyTypeOff(DriverContext* ctx);
void DmSetCurPropertyTypeOn(DriverContext* ctx);
void DmSetCurUserCodeDllOff(DriverContext* ctx);
void DmSetCurUserCodeDllOn(DriverContext* ctx);
// All environment bytes from the machine, the queue and the logon (vdmBidiFunc untouched).
void DmSetCurEnvironmentFlags(DriverContext* ctx);

// ---- private header and common block ---------------------------------------------------------------
// Signature, flags word 0, model tag, private size, version and the three section bases.
void DmDevmodePrivateHeaderInit(DEVMODEW* devmode, DriverContext* ctx);
// Only the three section-base words (0, 1,236, 6,500).
void DmResetSectionBases(DEVMODEW* devmode);
// The three 16-byte texts, the "VCOMMON" tag with version 5, and the two zeroed 32-byte blocks.
void DmInitCommonBlock(DriverContext* ctx);

// ---- defaults ----------------------------------------------------------------------------------------
void DmSetDefaultsFromDescription(DriverContext* ctx);
// Whether an administrator's lock holds the item at its locked value (the tray, media type,
// pages-per-sheet kind, 2-sided printing, print type, resolution and colour locks).
BOOL DmIsItemAdminLocked(DriverContext* ctx, UINT16 id);
// Whether a lock that is on holds the setting at the value it brings: the locked value items
// above, and with them the binding under the duplex lock, N-up printing and its layout under
// the N-up lock, the print type under the print type lock, and the device and job resolution
// under the resolution lock (while its locked id names a resolution).
BOOL DmIsItemHeldByLock(DriverContext* ctx, UINT16 id);
void DmCheckPublicFields(DEVMODEW* devmode, DriverContext* ctx);
void DmFillDefaults(DriverContext* ctx);
// A new default value block for a context being created in mode 0-3 (the caller owns it), or
// NULL. The context's own block is the same before and after.
SettingsValueBlock* DmCreateDefault(DriverContext* ctx, int kind);
// The value block a context being created gets (session/ctx_open.cpp): the `createDefault` of the
// build hooks (settings/context/context.h) when one is installed, else DmCreateDefault.
SettingsValueBlock* DescCreateDefaultBlock(DriverContext* ctx, int mode);

// ---- format checks (reference values: the template context's ModelInfo) ---------------------------
BOOL DmIsCurrentFormat(const DEVMODEW* devmode);
BOOL DmIsSameSizeAndModel(const DEVMODEW* devmode);
BOOL DmIsSameModel(const DEVMODEW* devmode);
// The reference of the checks, and the detailed answer of a check (DM_CHECK_...).
void DmGetFormatReference(DmFormatReference* ref);
DmFormatResult DmCheckFormatOf(const void* devmode, UINT checks);

// ---- the queue's stored devmode ------------------------------------------------------------------------
// The dmSpecVersion a devmode's public size implies (188: 0x320, 212: 0x400, 220: 0x401, other:
// its own dmSpecVersion); 0 for NULL. A devmode is publicly valid when this is not 0.
WORD DmGetSpecVersion(const DEVMODEW* devmode);
// Copies the queue's stored devmode over the context's devmode when it is publicly valid and
// has the current public and private sizes; 1 when copied.
BOOL DmCopyPrinterDevmode(DriverContext* ctx);
// DmCopyPrinterDevmode, and then DmIsSameSizeAndModel on the copy; 1 when both hold.
BOOL DmTakePrinterDevmode(DriverContext* ctx);
VPLX_END_DECLS
