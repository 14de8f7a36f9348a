// Accessors of single fields of a devmode (of the context's values for the "Cur" forms, of a
// given devmode for the others), and the devmode and section sizes. Every named accessor is
// one row of the field table read or written through DmReadField and DmWriteField.
#pragma once
#include "settings/context/context.h"
#include <wingdi.h>

// The fields with accessors of their own: the eighteen environment bytes in item order
// (705-722, the same order as VDM_ENV_*), then the other fields.
typedef enum _DmField {
    DMF_MV_INSTALLED,
    DMF_CALL_SRC,
    DMF_OS_KIND,
    DMF_BATCH_INST,
    DMF_PRINT_LOG,
    DMF_BI_DIRECT,
    DMF_NO_PERMISSION,
    DMF_PRESENT_UI_MODE,
    DMF_BIDI_SUPPORT,
    DMF_SERVER_CLIENT_MODE,
    DMF_USER_CODE_FIX,
    DMF_USER_CODE_GET,
    DMF_QW_INSTALLED,
    DMF_PROPERTY_TYPE,
    DMF_USER_CODE_DLL,
    DMF_TSE,
    DMF_ADMIN,
    DMF_BIDI_FUNC,
    DMF_FRONT_FUNC,
    DMF_QUALITY_FUNC_BITS,
    DMF_HIDDEN2_FUNC_BITS,
    DMF_SUPPORT_FUNC2_BITS,
    DMF_LOCK_PRN_METHOD,
    DMF_MODEL_TAG,
    DMF_PRIVATE_SIZE,
    DMF_VERSION,
    DMF_MACHINE_ID,
    DMF_DRIVER_TYPE,
    DMF_MACHINE_TYPE_BITS,
    DMF_NUP_POST_KIND,
    DMF_COLOR,
    DMF_COUNT
} DmField;

VPLX_BEGIN_DECLS
// The field zero-extended; 0 for a NULL devmode or a field outside the table.
UINT32 DmReadField(const void* devmode, DmField field);
// Stores the low bits of value that fit the field; returns devmode (NULL stays NULL, a field
// outside the table changes nothing).
void* DmWriteField(void* devmode, DmField field, UINT32 value);

void DmSetCurMVInstalled(DriverContext* ctx, UINT32 value);
void DmSetCurCallSrc(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurCallSrc(DriverContext* ctx);
DEVMODEW* DmStoreCallSrc(DEVMODEW* dm, UINT32 value);
UINT32 DmGetCallSrc(const DEVMODEW* dm);
void DmSetCurOsKind(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurOsKind(DriverContext* ctx);            // no caller: kept for the interface
DEVMODEW* DmStoreOsKind(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetOsKind(const DEVMODEW* dm);
void DmSetCurBatchInst(DriverContext* ctx, UINT32 value);
DEVMODEW* DmStoreBatchInst(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetBatchInst(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurPrintLog(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurPrintLog(DriverContext* ctx);
DEVMODEW* DmStorePrintLog(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetPrintLog(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurBiDirect(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurBiDirect(DriverContext* ctx);
DEVMODEW* DmStoreBiDirect(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetBiDirect(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurNoPermission(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurNoPermission(DriverContext* ctx);            // no caller: kept for the interface
DEVMODEW* DmStoreNoPermission(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetNoPermission(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurPresentUIMode(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurPresentUIMode(DriverContext* ctx);
void DmSetCurBidiSupport(DriverContext* ctx, UINT32 value);
void DmSetCurServerClientMode(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurServerClientMode(DriverContext* ctx);
DEVMODEW* DmStoreServerClientMode(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetServerClientMode(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurUserCodeFix(DriverContext* ctx, UINT32 value);
void DmSetCurUserCodeGet(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurUserCodeGet(DriverContext* ctx);
void DmSetCurQWInstalled(DriverContext* ctx, UINT32 value);
void DmSetCurPropertyType(DriverContext* ctx, UINT32 value);
DEVMODEW* DmStorePropertyType(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetPropertyType(const DEVMODEW* dm);               // no caller: kept for the interface
void DmSetCurUserCodeDll(DriverContext* ctx, UINT32 value);
void DmSetCurTSE(DriverContext* ctx, UINT32 value);
DEVMODEW* DmStoreTSE(DEVMODEW* dm, UINT32 value);
UINT32 DmGetCurTSE(DriverContext* ctx);
UINT32 DmGetTSE(const DEVMODEW* dm);
void DmSetCurAdmin(DriverContext* ctx, UINT32 value);
DEVMODEW* DmStoreAdmin(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetCurAdmin(DriverContext* ctx);            // no caller: kept for the interface
UINT32 DmGetAdmin(const DEVMODEW* dm);
void DmSetCurBidiFunc(DriverContext* ctx, UINT32 value);
UINT32 DmGetCurBidiFunc(DriverContext* ctx);
DEVMODEW* DmStoreBidiFunc(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetBidiFunc(const DEVMODEW* dm);
DEVMODEW* DmStoreFrontFunc(DEVMODEW* dm, UINT32 value);
UINT32 DmGetFrontFunc(const DEVMODEW* dm);  // no caller: kept for the interface
DEVMODEW* DmStoreQualityFuncBits(DEVMODEW* dm, UINT32 value);
UINT32 DmGetQualityFuncBits(const DEVMODEW* dm);
DEVMODEW* DmStoreHidden2FuncBits(DEVMODEW* dm, UINT32 value);
UINT32 DmGetHidden2FuncBits(const DEVMODEW* dm);
DEVMODEW* DmStoreLockPrnMethod(DEVMODEW* dm, UINT32 value);  // no caller: kept for the interface
UINT32 DmGetLockPrnMethod(const DEVMODEW* dm);
UINT32 DmGetModelId(const DEVMODEW* dm);
UINT32 DmGetStoredPrivateSize(const DEVMODEW* dm);  // no caller: kept for the interface
UINT32 DmGetModelVersion(const DEVMODEW* dm);       // no caller: kept for the interface
UINT32 DmGetSupportFunc2Bits(const DEVMODEW* dm);
UINT32 DmGetMachineId(const DEVMODEW* dm);
UINT32 DmGetDriverType(const DEVMODEW* dm);
UINT32 DmGetMachineTypeBits(const DEVMODEW* dm);
UINT32 DmGetNUPPOSTKind(const DEVMODEW* dm);
UINT32 DmGetColor(const DEVMODEW* dm);
// Bit 0 (item 562) and bit 1 (item 563) of the word at byte 1,020, from the same bit of value.
DEVMODEW* DmStoreJobCompleteBit(DEVMODEW* dm, UINT32 value);
DEVMODEW* DmStoreJobErrBit(DEVMODEW* dm, UINT32 value);

// Sizes (the Windows 9x sizes where the platform is Windows 9x).
UINT DmGetPublicSize(void);
UINT DmGetPrivateSize(void);
UINT DmGetExchangeSize(void);
UINT DmGetSection2Size(void);
UINT DmGetBufferSize(void);
DEVMODEW* CtxGetDevmode(DriverContext* ctx);
BYTE* CtxGetDevmodePrivate(DriverContext* ctx);
BYTE* CtxGetDevmodeSection2(DriverContext* ctx);
BYTE* DmPrivatePart(DEVMODEW* dm);
VPLX_END_DECLS
