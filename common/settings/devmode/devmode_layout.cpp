// The private header, the common block's fixed texts, the environment bytes of a context's
// devmode and the format checks against the model's reference values.
#include "devmode.h"
#include "settings/base/build_variant.h"
#include "devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/base/template_context.h"

static_assert((UINT)VDM_SIZE == (UINT)VB_EXCHANGE_SIZE && (UINT)VDM_BLOCK_SIZE == (UINT)VB_BLOCK_SIZE &&
                  (UINT)VDM_SECTION2_BASE == (UINT)VB_SECTION2_BASE && (UINT)VDM_SECTION3_BASE == (UINT)VB_SECTION3_BASE &&
                  (UINT)VDM_OFS_SECTION1_WORD == (UINT)VB_OFS_SECTION1_WORD &&
                  (UINT)VDM_OFS_SECTION3_WORD == (UINT)VB_OFS_SECTION3_WORD,
              "the devmode and the value block agree");

// ---- environment setters ----------------------------------------------------------------------------

void DmSetCurCallSrcOff(DriverContext* ctx) { DmSetCurCallSrc(ctx, 0); }
void DmSetCurCallSrcOn(DriverContext* ctx) { DmSetCurCallSrc(ctx, 1); }
void DmSetCurOsKindPreNt5(DriverContext* ctx) { DmSetCurOsKind(ctx, 1); }
void DmSetCurOsKindNt5(DriverContext* ctx) { DmSetCurOsKind(ctx, 2); }
void DmSetCurBatchInstOff(DriverContext* ctx) { DmSetCurBatchInst(ctx, 0); }
void DmSetCurBatchInstOn(DriverContext* ctx) { DmSetCurBatchInst(ctx, 1); }
void DmSetCurPrintLogOff(DriverContext* ctx) { DmSetCurPrintLog(ctx, 0); }
void DmSetCurPrintLogOn(DriverContext* ctx) { DmSetCurPrintLog(ctx, 1); }
void DmSetCurBiDirectOff(DriverContext* ctx) { DmSetCurBiDirect(ctx, 0); }
void DmSetCurBiDirectOn(DriverContext* ctx) { DmSetCurBiDirect(ctx, 1); }
void DmSetCurNoPermissionOff(DriverContext* ctx) { DmSetCurNoPermission(ctx, 0); }
void DmSetCurNoPermissionOn(DriverContext* ctx) { DmSetCurNoPermission(ctx, 1); }
void DmSetCurPresentUIModeOff(DriverContext* ctx) { DmSetCurPresentUIMode(ctx, 0); }
void DmSetCurPresentUIModeOn(DriverContext* ctx) { DmSetCurPresentUIMode(ctx, 1); }
void DmSetCurBidiSupportOff(DriverContext* ctx) { DmSetCurBidiSupport(ctx, 0); }
void DmSetCurBidiSupportOn(DriverContext* ctx) { DmSetCurBidiSupport(ctx, 1); }
void DmSetCurServerClientModeOff(DriverContext* ctx) { DmSetCurServerClientMode(ctx, 0); }
void DmSetCurServerClientModeOn(DriverContext* ctx) { DmSetCurServerClientMode(ctx, 1); }
void DmSetCurUserCodeFixOff(DriverContext* ctx) { DmSetCurUserCodeFix(ctx, 0); }
void DmSetCurUserCodeFixOn(DriverContext* ctx) { DmSetCurUserCodeFix(ctx, 1); }
void DmSetCurUserCodeGetOff(DriverContext* ctx) { DmSetCurUserCodeGet(ctx, 0); }
void DmSetCurUserCodeGetOn(DriverContext* ctx) { DmSetCurUserCodeGet(ctx, 1); }
void DmSetCurQWInstalledOff(DriverContext* ctx) { DmSetCurQWInstalled(ctx, 0); }
void DmSetCurQWInstalledOn(DriverContext* ctx) { DmSetCurQWInstalled(ctx, 1); }
void DmSetCurMVInstalledOff(DriverContext* ctx) { DmSetCurMVInstalled(ctx, 0); }
void DmSetCurMVInstalledOn(DriverContext* ctx) { DmSetCurMVInstalled(ctx, 1); }
void DmSetCurPropertyTypeOff(DriverContext* ctx) { DmSetCurPropertyType(ctx, 0); }
void DmSetCurPropertyTypeOn(DriverContext* ctx) { DmSetCurPropertyType(ctx, 1); }
void DmSetCurUserCodeDllOff(DriverContext* ctx) { DmSetCurUserCodeDll(ctx, 0); }
void DmSetCurUserCodeDllOn(DriverContext* ctx) { DmSetCurUserCodeDll(ctx, 1); }

void DmSetCurEnvironmentFlags(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return;
    DmSetCurCallSrcOn(ctx);
    if (EnvIsNt5OrLater()) DmSetCurOsKindNt5(ctx);
    else DmSetCurOsKindPreNt5(ctx);
    DmSetCurTSE(ctx, EnvIsTerminalServer(ctx->printer) ? 1 : 0);
    DmSetCurAdmin(ctx, EnvIsAdmin(ctx) ? 1 : 0);
    DmSetCurBatchInstOn(ctx);
    DmSetCurPrintLogOff(ctx);
    DmSetCurBiDirectOff(ctx);
    DmSetCurNoPermissionOff(ctx);
    if (ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL)) DmSetCurPresentUIModeOn(ctx);
    else DmSetCurPresentUIModeOff(ctx);
    if (EnvIsBidiEnabled(ctx)) DmSetCurBidiSupportOn(ctx);
    else DmSetCurBidiSupportOff(ctx);
    if (EnvIsPrinterConnection(ctx)) DmSetCurServerClientModeOn(ctx);
    else DmSetCurServerClientModeOff(ctx);
    if (ItemGetStoredValueById(ctx, ITEM_vdmLogCodeUse, NULL)) DmSetCurUserCodeFixOn(ctx);
    else DmSetCurUserCodeFixOff(ctx);
    DmSetCurUserCodeGetOff(ctx);
    // The builds without user interface never report the companion programs.
    BOOL companions = BuildAsksCompanionPrograms();
    if (companions && RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx)) DmSetCurQWInstalledOn(ctx);
    else DmSetCurQWInstalledOff(ctx);
    if (companions && RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx)) DmSetCurMVInstalledOn(ctx);
    else DmSetCurMVInstalledOff(ctx);
    DmSetCurPropertyTypeOff(ctx);
    DmSetCurUserCodeDllOff(ctx);
}

// ---- private header and common block ---------------------------------------------------------------------

void DmResetSectionBases(DEVMODEW* devmode)
{
    if (!devmode) return;
    DmWriteU16(devmode, VDM_OFS_SECTION1_WORD, VDM_SECTION1_BASE);
    DmWriteU16(devmode, VDM_OFS_SECTION2_WORD, VDM_SECTION2_BASE);
    DmWriteU16(devmode, VDM_OFS_SECTION3_WORD, VDM_SECTION3_BASE);  // 1,236 + 5,264
}

void DmDevmodePrivateHeaderInit(DEVMODEW* devmode, DriverContext* ctx)
{
    if (!devmode) return;
    // A terminated copy: its zero lands in the flags word, which is cleared right after.
    memcpy((BYTE*)devmode + VDM_OFS_SIGNATURE, VDM_SIGNATURE, sizeof VDM_SIGNATURE);
    DmWriteU32(devmode, VDM_OFS_QUIREWELL, 0);
    DmWriteU32(devmode, VDM_OFS_MODEL_TAG, MiGetNumber(ctx, MI_MODEL_TAG));
    DmWriteU32(devmode, VDM_OFS_PRIVATE_SIZE, VDM_PRIVATE_SIZE);
    DmWriteU32(devmode, VDM_OFS_VERSION, MiGetNumber(ctx, MI_DEVMODE_VERSION));
    DmResetSectionBases(devmode);
}

void DmInitCommonBlock(DriverContext* ctx)
{
    if (!ctx || !ctx->values || ctx == TblGetTemplateContext()) return;
    BYTE* dm = VbBytes(ctx->values);
    UtilWideToAnsi((LPSTR)dm + VDM_OFS_INI_FILE_NAME, MiGetText(ctx, MI_SETTINGS_INI), VDM_TEXT_FIELD_SIZE);
    UtilWideToAnsi((LPSTR)dm + VDM_OFS_CDC_VERSION, MiGetText(ctx, MI_CDC_VERSION), VDM_TEXT_FIELD_SIZE);
    UtilWideToAnsi((LPSTR)dm + VDM_OFS_VPJL_VERSION, MiGetText(ctx, MI_VPJL_VERSION), VDM_TEXT_FIELD_SIZE);
    // The builds without user interface leave the block unmarked: empty tag, version 0.
    if (BuildMarksCommonBlock()) {
        memcpy(dm + VDM_OFS_VCOM_MARK, VDM_VCOM_MARK, sizeof VDM_VCOM_MARK);
        dm[VDM_OFS_VCOM_VERSION] = VDM_VCOM_VERSION_CURRENT;
    } else {
        memset(dm + VDM_OFS_VCOM_MARK, 0, sizeof VDM_VCOM_MARK);
        dm[VDM_OFS_VCOM_VERSION] = 0;
    }
    memset(dm + VDM_OFS_VCOM_MEMBER, 0, 2 * VDM_VCOM_BLOCK_SIZE);
}

// ---- format checks ------------------------------------------------------------------------------------------

void DmGetFormatReference(DmFormatReference* ref)
{
    if (!ref) return;
    // Always the static template's record: an incoming devmode is judged against the model
    // this driver was built for, whatever a context's copy of the record holds.
    ref->modelTag = MiGetNumber(NULL, MI_MODEL_TAG);
    ref->version = MiGetNumber(NULL, MI_DEVMODE_VERSION);
    ref->modelCode = MiGetNumber(NULL, MI_MODEL_CODE);
    ref->subModel = MiGetNumber(NULL, MI_SUB_MODEL);
}

DmFormatResult DmCheckFormatOf(const void* devmode, UINT checks)
{
    DmFormatReference ref;
    DmGetFormatReference(&ref);
    return DmCheckFormat(devmode, &ref, checks);
}

BOOL DmIsCurrentFormat(const DEVMODEW* devmode) { return DmCheckFormatOf(devmode, DM_CHECK_CURRENT_FORMAT) == DMFMT_OK; }
BOOL DmIsSameSizeAndModel(const DEVMODEW* devmode)
{
    return DmCheckFormatOf(devmode, DM_CHECK_SAME_SIZE_AND_MODEL) == DMFMT_OK;
}
BOOL DmIsSameModel(const DEVMODEW* devmode) { return DmCheckFormatOf(devmode, DM_CHECK_SAME_MODEL) == DMFMT_OK; }
