// Single fields of a devmode at their fixed byte positions (one table, two accessors), and the
// sizes of the devmode and the value block.
#include "devmode_fields.h"
#include "settings/context/context_internal.h"
#include "devmode_layout.h"
#include "settings/base/env.h"
#include "settings/base/template_context.h"

typedef struct _DmFieldRow {
    UINT16 offset;  // from the start of the devmode
    UINT16 width;   // bytes: 1, 2 or 4
} DmFieldRow;

#define ENV_ROW(index)                    \
    {                                     \
        (UINT16) VDM_ENV_OFFSET(index), 1 \
    }
static const DmFieldRow s_Fields[DMF_COUNT] = {
    ENV_ROW(VDM_ENV_MV_INSTALLED),
    ENV_ROW(VDM_ENV_CALL_SRC),
    ENV_ROW(VDM_ENV_OS_KIND),
    ENV_ROW(VDM_ENV_BATCH_INST),
    ENV_ROW(VDM_ENV_PRINT_LOG),
    ENV_ROW(VDM_ENV_BI_DIRECT),
    ENV_ROW(VDM_ENV_NO_PERMISSION),
    ENV_ROW(VDM_ENV_PRESENT_UI_MODE),
    ENV_ROW(VDM_ENV_BIDI_SUPPORT),
    ENV_ROW(VDM_ENV_SERVER_CLIENT_MODE),
    ENV_ROW(VDM_ENV_USER_CODE_FIX),
    ENV_ROW(VDM_ENV_USER_CODE_GET),
    ENV_ROW(VDM_ENV_QW_INSTALLED),
    ENV_ROW(VDM_ENV_PROPERTY_TYPE),
    ENV_ROW(VDM_ENV_USER_CODE_DLL),
    ENV_ROW(VDM_ENV_TSE),
    ENV_ROW(VDM_ENV_ADMIN),
    ENV_ROW(VDM_ENV_BIDI_FUNC),
    {(UINT16)(VDM_OFS_FRONT_FUNC), 4},           // DMF_FRONT_FUNC
    {(UINT16)(VDM_OFS_QUALITY_FUNC_BITS), 2},    // DMF_QUALITY_FUNC_BITS
    {(UINT16)(VDM_OFS_HIDDEN2_FUNC_BITS), 4},    // DMF_HIDDEN2_FUNC_BITS
    {(UINT16)(VDM_OFS_SUPPORT_FUNC2_BITS), 4},   // DMF_SUPPORT_FUNC2_BITS
    {(UINT16)(VDM_OFS_LOCK_PRN_METHOD), 1},      // DMF_LOCK_PRN_METHOD
    {(UINT16)(VDM_OFS_MODEL_TAG), 4},            // DMF_MODEL_TAG
    {(UINT16)(VDM_OFS_PRIVATE_SIZE), 4},         // DMF_PRIVATE_SIZE
    {(UINT16)(VDM_OFS_VERSION), 4},              // DMF_VERSION
    {(UINT16)(VDM_OFS_MACHINE_ID), 1},           // DMF_MACHINE_ID
    {(UINT16)(VDM_OFS_DRIVER_TYPE), 1},          // DMF_DRIVER_TYPE
    {(UINT16)(VDM_OFS_MACHINE_TYPE_BITS), 1},    // DMF_MACHINE_TYPE_BITS
    {(UINT16)(VDM_OFS_NUP_POST_KIND), 1},        // DMF_NUP_POST_KIND
    {(UINT16)(offsetof(DEVMODEW, dmColor)), 2},  // DMF_COLOR
};
static_assert((int)DMF_BIDI_FUNC == (int)VDM_ENV_BIDI_FUNC && (int)DMF_MV_INSTALLED == (int)VDM_ENV_MV_INSTALLED,
              "the environment fields follow the environment bytes");

UINT32 DmReadField(const void* devmode, DmField field)
{
    if (!devmode || (UINT)field >= DMF_COUNT) return 0;
    const DmFieldRow* f = &s_Fields[field];
    switch (f->width) {
    case 1: return DmReadU8(devmode, f->offset);
    case 2: return DmReadU16(devmode, f->offset);
    default: return DmReadU32(devmode, f->offset);
    }
}

void* DmWriteField(void* devmode, DmField field, UINT32 value)
{
    if (!devmode || (UINT)field >= DMF_COUNT) return devmode;
    const DmFieldRow* f = &s_Fields[field];
    switch (f->width) {
    case 1: DmWriteU8(devmode, f->offset, (BYTE)value); break;
    case 2: DmWriteU16(devmode, f->offset, (UINT16)value); break;
    default: DmWriteU32(devmode, f->offset, value); break;
    }
    return devmode;
}

// The context's devmode bytes (its values), or NULL.
static BYTE* CurBytes(DriverContext* ctx) { return ctx && ctx->values && !CtxIsTemplate(ctx) ? VbBytes(ctx->values) : NULL; }

// ---- the named fields --------------------------------------------------------------------------------
void DmSetCurMVInstalled(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_MV_INSTALLED, value); }
void DmSetCurCallSrc(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_CALL_SRC, value); }
UINT32 DmGetCurCallSrc(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_CALL_SRC); }
DEVMODEW* DmStoreCallSrc(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_CALL_SRC, value); }
UINT32 DmGetCallSrc(const DEVMODEW* dm) { return DmReadField(dm, DMF_CALL_SRC); }
void DmSetCurOsKind(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_OS_KIND, value); }
UINT32 DmGetCurOsKind(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_OS_KIND); }
DEVMODEW* DmStoreOsKind(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_OS_KIND, value); }
UINT32 DmGetOsKind(const DEVMODEW* dm) { return DmReadField(dm, DMF_OS_KIND); }
void DmSetCurBatchInst(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_BATCH_INST, value); }
DEVMODEW* DmStoreBatchInst(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_BATCH_INST, value); }
UINT32 DmGetBatchInst(const DEVMODEW* dm) { return DmReadField(dm, DMF_BATCH_INST); }
void DmSetCurPrintLog(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_PRINT_LOG, value); }
UINT32 DmGetCurPrintLog(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_PRINT_LOG); }
DEVMODEW* DmStorePrintLog(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_PRINT_LOG, value); }
UINT32 DmGetPrintLog(const DEVMODEW* dm) { return DmReadField(dm, DMF_PRINT_LOG); }
void DmSetCurBiDirect(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_BI_DIRECT, value); }
UINT32 DmGetCurBiDirect(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_BI_DIRECT); }
DEVMODEW* DmStoreBiDirect(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_BI_DIRECT, value); }
UINT32 DmGetBiDirect(const DEVMODEW* dm) { return DmReadField(dm, DMF_BI_DIRECT); }
void DmSetCurNoPermission(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_NO_PERMISSION, value); }
UINT32 DmGetCurNoPermission(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_NO_PERMISSION); }
DEVMODEW* DmStoreNoPermission(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_NO_PERMISSION, value); }
UINT32 DmGetNoPermission(const DEVMODEW* dm) { return DmReadField(dm, DMF_NO_PERMISSION); }
void DmSetCurPresentUIMode(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_PRESENT_UI_MODE, value); }
UINT32 DmGetCurPresentUIMode(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_PRESENT_UI_MODE); }
void DmSetCurBidiSupport(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_BIDI_SUPPORT, value); }
void DmSetCurServerClientMode(DriverContext* ctx, UINT32 value)
{
    DmWriteField(CurBytes(ctx), DMF_SERVER_CLIENT_MODE, value);
}
UINT32 DmGetCurServerClientMode(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_SERVER_CLIENT_MODE); }
DEVMODEW* DmStoreServerClientMode(DEVMODEW* dm, UINT32 value)
{
    return (DEVMODEW*)DmWriteField(dm, DMF_SERVER_CLIENT_MODE, value);
}
UINT32 DmGetServerClientMode(const DEVMODEW* dm) { return DmReadField(dm, DMF_SERVER_CLIENT_MODE); }
void DmSetCurUserCodeFix(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_USER_CODE_FIX, value); }
void DmSetCurUserCodeGet(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_USER_CODE_GET, value); }
UINT32 DmGetCurUserCodeGet(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_USER_CODE_GET); }
void DmSetCurQWInstalled(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_QW_INSTALLED, value); }
void DmSetCurPropertyType(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_PROPERTY_TYPE, value); }
DEVMODEW* DmStorePropertyType(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_PROPERTY_TYPE, value); }
UINT32 DmGetPropertyType(const DEVMODEW* dm) { return DmReadField(dm, DMF_PROPERTY_TYPE); }
void DmSetCurUserCodeDll(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_USER_CODE_DLL, value); }
void DmSetCurTSE(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_TSE, value); }
UINT32 DmGetCurTSE(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_TSE); }
DEVMODEW* DmStoreTSE(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_TSE, value); }
UINT32 DmGetTSE(const DEVMODEW* dm) { return DmReadField(dm, DMF_TSE); }
void DmSetCurAdmin(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_ADMIN, value); }
UINT32 DmGetCurAdmin(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_ADMIN); }
DEVMODEW* DmStoreAdmin(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_ADMIN, value); }
UINT32 DmGetAdmin(const DEVMODEW* dm) { return DmReadField(dm, DMF_ADMIN); }
void DmSetCurBidiFunc(DriverContext* ctx, UINT32 value) { DmWriteField(CurBytes(ctx), DMF_BIDI_FUNC, value); }
UINT32 DmGetCurBidiFunc(DriverContext* ctx) { return DmReadField(CurBytes(ctx), DMF_BIDI_FUNC); }
DEVMODEW* DmStoreBidiFunc(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_BIDI_FUNC, value); }
UINT32 DmGetBidiFunc(const DEVMODEW* dm) { return DmReadField(dm, DMF_BIDI_FUNC); }
DEVMODEW* DmStoreFrontFunc(DEVMODEW* dm, UINT32 value) { return (DEVMODEW*)DmWriteField(dm, DMF_FRONT_FUNC, value); }
UINT32 DmGetFrontFunc(const DEVMODEW* dm) { return DmReadField(dm, DMF_FRONT_FUNC); }
DEVMODEW* DmStoreQualityFuncBits(DEVMODEW* dm, UINT32 value)
{
    return (DEVMODEW*)DmWriteField(dm, DMF_QUALITY_FUNC_BITS, value);
}
UINT32 DmGetQualityFuncBits(const DEVMODEW* dm) { return DmReadField(dm, DMF_QUALITY_FUNC_BITS); }
DEVMODEW* DmStoreHidden2FuncBits(DEVMODEW* dm, UINT32 value)
{
    return (DEVMODEW*)DmWriteField(dm, DMF_HIDDEN2_FUNC_BITS, value);
}
UINT32 DmGetHidden2FuncBits(const DEVMODEW* dm) { return DmReadField(dm, DMF_HIDDEN2_FUNC_BITS); }
UINT32 DmGetSupportFunc2Bits(const DEVMODEW* dm) { return DmReadField(dm, DMF_SUPPORT_FUNC2_BITS); }
DEVMODEW* DmStoreLockPrnMethod(DEVMODEW* dm, UINT32 value)
{
    return (DEVMODEW*)DmWriteField(dm, DMF_LOCK_PRN_METHOD, value);
}
UINT32 DmGetLockPrnMethod(const DEVMODEW* dm) { return DmReadField(dm, DMF_LOCK_PRN_METHOD); }
UINT32 DmGetModelId(const DEVMODEW* dm) { return DmReadField(dm, DMF_MODEL_TAG); }
UINT32 DmGetStoredPrivateSize(const DEVMODEW* dm) { return DmReadField(dm, DMF_PRIVATE_SIZE); }
UINT32 DmGetModelVersion(const DEVMODEW* dm) { return DmReadField(dm, DMF_VERSION); }
UINT32 DmGetMachineId(const DEVMODEW* dm) { return DmReadField(dm, DMF_MACHINE_ID); }
UINT32 DmGetDriverType(const DEVMODEW* dm) { return DmReadField(dm, DMF_DRIVER_TYPE); }
UINT32 DmGetMachineTypeBits(const DEVMODEW* dm) { return DmReadField(dm, DMF_MACHINE_TYPE_BITS); }
UINT32 DmGetNUPPOSTKind(const DEVMODEW* dm) { return DmReadField(dm, DMF_NUP_POST_KIND); }
UINT32 DmGetColor(const DEVMODEW* dm) { return DmReadField(dm, DMF_COLOR); }

// One bit of the vdmSupportFunc2 word from the same bit of value, the other bits untouched.
static DEVMODEW* StoreSupportFunc2Bit(DEVMODEW* dm, UINT32 bit, UINT32 value)
{
    UINT32 word = DmReadField(dm, DMF_SUPPORT_FUNC2_BITS);
    return (DEVMODEW*)DmWriteField(dm, DMF_SUPPORT_FUNC2_BITS, (word & ~bit) | (value & bit));
}

DEVMODEW* DmStoreJobCompleteBit(DEVMODEW* dm, UINT32 value) { return StoreSupportFunc2Bit(dm, 0x1u, value); }
DEVMODEW* DmStoreJobErrBit(DEVMODEW* dm, UINT32 value) { return StoreSupportFunc2Bit(dm, 0x2u, value); }

static BOOL IsWin9x(void) { return EnvIsWin9x(); }

UINT DmGetPublicSize(void) { return IsWin9x() ? 148 : VB_PUBLIC_SIZE; }
UINT DmGetPrivateSize(void) { return IsWin9x() ? 1024 : VB_PRIVATE_SIZE; }
UINT DmGetExchangeSize(void) { return IsWin9x() ? 1172 : VB_EXCHANGE_SIZE; }
UINT DmGetSection2Size(void) { return VB_SECTION2_SIZE; }
UINT DmGetBufferSize(void) { return IsWin9x() ? 10572 : VB_BLOCK_SIZE; }

DEVMODEW* CtxGetDevmode(DriverContext* ctx) { return ctx ? (DEVMODEW*)ctx->values : NULL; }

// The private part starts behind the public part. The devmode's own dmSize is not trusted for
// this: a devmode merged in from outside may carry any value there.
BYTE* CtxGetDevmodePrivate(DriverContext* ctx)
{
    return ctx && ctx->values ? VbBytes(ctx->values) + DmGetPublicSize() : NULL;
}

// Section 2 at its fixed base (the base word inside the block is not trusted).
BYTE* CtxGetDevmodeSection2(DriverContext* ctx)
{
    return ctx && ctx->values ? VbBytes(ctx->values) + VB_SECTION2_BASE : NULL;
}

BYTE* DmPrivatePart(DEVMODEW* dm) { return dm ? (BYTE*)dm + VB_PUBLIC_SIZE : NULL; }
