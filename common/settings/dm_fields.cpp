// Single private fields of a devmode by their fixed byte positions, and the sizes of the
// devmode and the value block.
#include "dm_fields.h"
#include "context_internal.h"
#include "env.h"

// The context's devmode bytes (its values), or NULL.
static BYTE* CurBytes(DriverContext* ctx)
{
    return ctx && ctx->values && !CtxIsTemplate(ctx) ? VbBytes(ctx->values) : NULL;
}

void DmSetCurMVInstalled(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1218] = (BYTE)value;
}

void DmSetCurCallSrc(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1219] = (BYTE)value;
}

UINT32 DmGetCurCallSrc(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1219] : 0;
}

DEVMODEW* DmStoreCallSrc(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1219] = (BYTE)value;
    return dm;
}

UINT32 DmGetCallSrc(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1219] : 0;
}

void DmSetCurOsKind(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1220] = (BYTE)value;
}

UINT32 DmGetCurOsKind(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1220] : 0;
}

DEVMODEW* DmStoreOsKind(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1220] = (BYTE)value;
    return dm;
}

UINT32 DmGetOsKind(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1220] : 0;
}

void DmSetCurBatchInst(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1221] = (BYTE)value;
}

DEVMODEW* DmStoreBatchInst(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1221] = (BYTE)value;
    return dm;
}

UINT32 DmGetBatchInst(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1221] : 0;
}

void DmSetCurPrintLog(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1222] = (BYTE)value;
}

UINT32 DmGetCurPrintLog(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1222] : 0;
}

DEVMODEW* DmStorePrintLog(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1222] = (BYTE)value;
    return dm;
}

UINT32 DmGetPrintLog(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1222] : 0;
}

void DmSetCurBiDirect(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1223] = (BYTE)value;
}

UINT32 DmGetCurBiDirect(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1223] : 0;
}

DEVMODEW* DmStoreBiDirect(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1223] = (BYTE)value;
    return dm;
}

UINT32 DmGetBiDirect(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1223] : 0;
}

void DmSetCurNoPermission(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1224] = (BYTE)value;
}

UINT32 DmGetCurNoPermission(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1224] : 0;
}

DEVMODEW* DmStoreNoPermission(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1224] = (BYTE)value;
    return dm;
}

UINT32 DmGetNoPermission(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1224] : 0;
}

void DmSetCurPresentUIMode(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1225] = (BYTE)value;
}

UINT32 DmGetCurPresentUIMode(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1225] : 0;
}

void DmSetCurBidiSupport(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1226] = (BYTE)value;
}

void DmSetCurServerClientMode(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1227] = (BYTE)value;
}

UINT32 DmGetCurServerClientMode(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1227] : 0;
}

DEVMODEW* DmStoreServerClientMode(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1227] = (BYTE)value;
    return dm;
}

UINT32 DmGetServerClientMode(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1227] : 0;
}

void DmSetCurUserCodeFix(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1228] = (BYTE)value;
}

void DmSetCurUserCodeGet(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1229] = (BYTE)value;
}

UINT32 DmGetCurUserCodeGet(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1229] : 0;
}

void DmSetCurQWInstalled(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1230] = (BYTE)value;
}

void DmSetCurPropertyType(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1231] = (BYTE)value;
}

DEVMODEW* DmStorePropertyType(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1231] = (BYTE)value;
    return dm;
}

UINT32 DmGetPropertyType(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1231] : 0;
}

void DmSetCurUserCodeDll(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1232] = (BYTE)value;
}

void DmSetCurTSE(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1233] = (BYTE)value;
}

DEVMODEW* DmStoreTSE(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1233] = (BYTE)value;
    return dm;
}

UINT32 DmGetCurTSE(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1233] : 0;
}

UINT32 DmGetTSE(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1233] : 0;
}

void DmSetCurAdmin(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1234] = (BYTE)value;
}

DEVMODEW* DmStoreAdmin(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1234] = (BYTE)value;
    return dm;
}

UINT32 DmGetCurAdmin(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1234] : 0;
}

UINT32 DmGetAdmin(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1234] : 0;
}

void DmSetCurBidiFunc(DriverContext* ctx, UINT32 value)
{
    BYTE* p = CurBytes(ctx);
    if (p) p[1235] = (BYTE)value;
}

UINT32 DmGetCurBidiFunc(DriverContext* ctx)
{
    const BYTE* p = CurBytes(ctx);
    return p ? p[1235] : 0;
}

DEVMODEW* DmStoreBidiFunc(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1235] = (BYTE)value;
    return dm;
}

UINT32 DmGetBidiFunc(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1235] : 0;
}

DEVMODEW* DmStoreFrontFunc(DEVMODEW* dm, UINT32 value)
{
    if (dm) VbPutU32((BYTE*)dm + 852, (UINT32)value);
    return dm;
}

UINT32 DmGetFrontFunc(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 852) : 0;
}

DEVMODEW* DmStoreQualityFuncBits(DEVMODEW* dm, UINT32 value)
{
    if (dm) VbPutU16((BYTE*)dm + 576, (UINT16)value);
    return dm;
}

UINT32 DmGetQualityFuncBits(const DEVMODEW* dm)
{
    return dm ? VbGetU16((const BYTE*)dm + 576) : 0;
}

DEVMODEW* DmStoreHidden2FuncBits(DEVMODEW* dm, UINT32 value)
{
    if (dm) VbPutU32((BYTE*)dm + 896, (UINT32)value);
    return dm;
}

UINT32 DmGetHidden2FuncBits(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 896) : 0;
}

DEVMODEW* DmStoreLockPrnMethod(DEVMODEW* dm, UINT32 value)
{
    if (dm) ((BYTE*)dm)[1178] = (BYTE)value;
    return dm;
}

UINT32 DmGetLockPrnMethod(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[1178] : 0;
}

UINT32 DmGetModelId(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 349) : 0;
}

UINT32 DmGetStoredPrivateSize(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 353) : 0;
}

UINT32 DmGetModelVersion(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 357) : 0;
}

UINT32 DmGetSupportFunc2Bits(const DEVMODEW* dm)
{
    return dm ? VbGetU32((const BYTE*)dm + 1020) : 0;
}

UINT32 DmGetMachineId(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[368] : 0;
}

UINT32 DmGetDriverType(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[811] : 0;
}

UINT32 DmGetMachineTypeBits(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[810] : 0;
}

UINT32 DmGetNUPPOSTKind(const DEVMODEW* dm)
{
    return dm ? ((const BYTE*)dm)[446] : 0;
}

UINT32 DmGetColor(const DEVMODEW* dm)
{
    return dm ? VbGetU16((const BYTE*)dm + 92) : 0;
}

DEVMODEW* DmStoreJobCompleteBit(DEVMODEW* dm, UINT32 value)
{
    if (dm) {
        BYTE* p = (BYTE*)dm + 1020;
        VbPutU32(p, (VbGetU32(p) & ~1u) | (value & 1u));
    }
    return dm;
}

DEVMODEW* DmStoreJobErrBit(DEVMODEW* dm, UINT32 value)
{
    if (dm) {
        BYTE* p = (BYTE*)dm + 1020;
        VbPutU32(p, (VbGetU32(p) & ~2u) | (value & 2u));
    }
    return dm;
}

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
