// Devmodes and quality data for applications (api_devmode.h): the common frame of both devmode
// calls, the four operations with their preparation and modifiers, the apply-and-merge step, the
// blanking of job secrets in an application's copy, and the quality save area.
#include "api_devmode.h"
#include <string.h>
#include "api_jobfields.h"
#include "api_model.h"
#include "api_predicates.h"
#include "api_queue.h"
#include "devcomm/bidi.h"
#include "devcomm/jobcred.h"
#include "settings/devmode/devmode.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_copy.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "storage/prn_store.h"
#include "storage/device_state.h"
#include "storage/prn_fonts.h"
#include "settings/base/env_queue.h"
#include "storage/storage_lock_data.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "settings/base/devmode_doc_state.h"
#include "install/inst_locale.h"
#include "storage/preset_refresh.h"
#include "storage/quality_list.h"
#include "settings/items/item_blocks.h"
#include "settings/caps/caps_resolutions.h"

// The job fields the operations pull from the job-credential store.
#define API_DM_JOB_FIELDS 0x389Fu
// Merge flags: the context's own devmode, or a caller's.
#define API_DM_MERGE_OWN 0x2260000Au
#define API_DM_MERGE_CALLER 0x2220000Au
// The change flag the preparation clears.
#define API_DM_CHANGE_FLAG 0x4000000u
// The interface's quality slot and the index of its quality file.
#define API_DM_QUALITY_SLOT 160
#define API_DM_QUALITY_INDEX 128
#define API_DM_MODEL_RESOLUTION_FIX 130

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Store(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }

// ---- secrets ------------------------------------------------------------------------------------

INT32 ApiBlankJobSecrets(DriverContext* ctx, BYTE* devmode, SIZE_T bytes)
{
    static const UINT16 secrets[] = {ITEM_vdmJOBPassword, ITEM_vdmStoredPassword, ITEM_wdmAuthenticationPassword,
                                     ITEM_wdmAuthenticationNetworkKey};
    if (!ctx || !devmode) return 0;
    INT32 n = 0;
    for (UINT16 item : secrets) {
        const ItemDescriptor* d = ItemFindById(ctx, item);
        BYTE* live = d ? ItemValuePtr(ctx, d) : NULL;
        if (!live) continue;
        // The field's place in the copy is its place in the live block.
        SIZE_T at = (SIZE_T)(live - (BYTE*)ctx->values), size = ITEM_SIZE(d->sizeType);
        if (live < (BYTE*)ctx->values || at >= bytes || size > bytes - at) continue;
        memset(devmode + at, 0, size);
        n++;
    }
    return n;
}

// ---- apply and merge ------------------------------------------------------------------------------

// The node that governs an item on its document page.
static const FeatureNode* NodeOf(DriverContext* ctx, UINT16 item) { return ApiFindItemNode(item, ctx); }

static BOOL Greyed(DriverContext* ctx, UINT16 item)
{
    const FeatureNode* n = NodeOf(ctx, item);
    return n && RuleIsOptionGreyed(n, 0, ctx) == 1;
}

// The custom size a devmode gives: both size fields flagged and nonzero.
static BOOL CustomSizeOf(const BYTE* devmode, SIZE_T bytes, SHORT* width, SHORT* length)
{
    if (!devmode || !DmIsReadableDevmode(devmode, bytes)) return FALSE;
    const DEVMODEW* src = (const DEVMODEW*)devmode;
    if ((src->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != (DM_PAPERLENGTH | DM_PAPERWIDTH) || !src->dmPaperWidth ||
        !src->dmPaperLength)
        return FALSE;
    *width = src->dmPaperWidth;
    *length = src->dmPaperLength;
    return TRUE;
}

static void PutCustomSize(DriverContext* ctx, SHORT width, SHORT length)
{
    DEVMODEW* dm = (DEVMODEW*)ctx->values;
    dm->dmFields = (dm->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~(DWORD)DM_PAPERSIZE;
    dm->dmPaperWidth = width;
    dm->dmPaperLength = length;
}

void ApiMergeDevmodeKeepCustomSize(DriverContext* ctx, const BYTE* devmode, SIZE_T bytes)
{
    UINT size = DmGetExchangeSize();
    BYTE* own = NULL;
    UINT32 flags = API_DM_MERGE_CALLER;
    if (!devmode) {
        own = (BYTE*)UtilAllocZero(size);
        if (!own) return;
        memcpy(own, ctx->values, size);
        devmode = own;
        bytes = size;
        flags = API_DM_MERGE_OWN;
    }
    SHORT width = 0, length = 0;
    BOOL keep = CustomSizeOf(devmode, bytes, &width, &length);
    DmMergeSized(ctx, devmode, bytes, flags);
    if (keep) PutCustomSize(ctx, width, length);
    const FeatureNode* media = NodeOf(ctx, ITEM_vdmMediaType);
    if (media) RuleRunNodeActions(media, ctx);
    if (own) UtilFreeGlobal(own);
}

void ApiApplyDevmode(DriverContext* ctx, const BYTE* devmode, SIZE_T bytes)
{
    static const UINT16 functions[4] = {ITEM_vdmFuncSelectDuplex, ITEM_vdmFuncSelectStaple, ITEM_vdmFuncSelectPunch,
                                        ITEM_vdmFuncSelectFold};
    static const UINT16 subChoices[4] = {ITEM_vdmDuplexType, ITEM_vdmStapleType, ITEM_vdmPunchType, ITEM_vdmFoldType};
    if (!ctx || !ctx->values) return;
    BOOL kept[4];
    LONG_PTR values[4];
    for (int i = 0; i < 4; i++) {
        kept[i] = Greyed(ctx, functions[i]);
        values[i] = kept[i] ? Stored(ctx, subChoices[i]) : 0;
    }
    BOOL adjust = Stored(ctx, ITEM_vdmAdjustMode) == 1;
    if (adjust) Store(ctx, ITEM_vdmAdjustMode, 0);
    ApiMergeDevmodeKeepCustomSize(ctx, devmode, bytes);
    if (adjust) Store(ctx, ITEM_vdmAdjustMode, 1);
    // A sub-choice an administrator's lock holds (the binding under the duplex lock) keeps the
    // locked value the merge gave it: the lock greys its function, and putting the old choice
    // back would report "2-sided, left edge" to the application while every job binds at the
    // locked edge.
    for (int i = 0; i < 4; i++)
        if (kept[i] && Greyed(ctx, functions[i]) && !DmIsItemHeldByLock(ctx, subChoices[i]))
            Store(ctx, subChoices[i], values[i]);
    ((DEVMODEW*)ctx->values)->dmCollate = Stored(ctx, ITEM_vdmFuncSelectSort) ? 1 : 0;
}

// ---- preparation, modifiers and the smaller steps -------------------------------------------------

// The colour planes of a user print macro taken from its quality entry.
static void ApiRestoreMacroPlanes(DriverContext* ctx)
{
    LONG_PTR macro = Stored(ctx, ITEM_vdmUserPrintMacro);
    if (Stored(ctx, ITEM_vdmUseUserMacro) != 1 || macro < 32 || macro > 39) return;
    static const UINT16 planes[4] = {ITEM_vdmPlaneUseCMYKCyan, ITEM_vdmPlaneUseCMYKMagenta, ITEM_vdmPlaneUseCMYKYellow,
                                     ITEM_vdmPlaneUseCMYKBlack};
    LONG_PTR v[4];
    if (!CtxPushDevmodeHistory(ctx)) return;
    UsetApplyQualityIndex(ctx, (INT32)(macro - 32));
    for (int i = 0; i < 4; i++) v[i] = Stored(ctx, planes[i]);
    CtxPopDevmodeHistory(ctx, TRUE);
    for (int i = 0; i < 4; i++) Store(ctx, planes[i], v[i]);
}

// The preparation every devmode operation shares (flags of ApiGetDevmode).
static void ApiPrepareDevmodeCall(DriverContext* ctx, INT32 flags)
{
    Store(ctx, ITEM_vdmUIModeChange, 0);
    Store(ctx, ITEM_vdmPresentUIMode, 0);
    CtxClearChangeFlags(ctx, API_DM_CHANGE_FLAG);
    if (!(flags & API_DM_VALIDATE)) {
        if (flags & API_DM_RELOAD) {
            Store(ctx, ITEM_vdmUseUserMacro, 0);
            Store(ctx, ITEM_vdmUserPrintMacro, 0);
        }
        if ((flags & API_DM_DEFAULTS) && ApiGetCurrentVersion() < 6) ApiRestoreMacroPlanes(ctx);
    }
    ItemUpdateAfterPaperChange(ctx, 1);
}

// The default trays of covers, slip sheets and chapters (none with a batch-install setting file).
static void ApiSetDefaultTrays(DriverContext* ctx)
{
    if (InstHasBatchInstVsu(ctx)) return;
    LONG_PTR cover = Stored(ctx, ITEM_vdmCoverDefTray);
    Store(ctx, ITEM_vdmCoverInputTray, cover);
    Store(ctx, ITEM_vdmBackCoverInputTray, cover);
    Store(ctx, ITEM_vdmMPInputTray, Stored(ctx, ITEM_vdmMPDefTray));
    Store(ctx, ITEM_vdmReverseCoverInputTray, Stored(ctx, ITEM_vdmReverseCoverDefTray));
    Store(ctx, ITEM_wdmChapterTray, Stored(ctx, ITEM_vdmChapterDefTray1));
}

static void LateModifiers(DriverContext* ctx, INT32 flags)
{
    INT32 v = ApiGetCurrentVersion();
    if ((flags & API_DM_NOTIFY_CAPS) && v > 9) ItemLoadPrintNotificationCaps(ctx, 1);
    if ((flags & API_DM_PRESET_REFRESH) && v > 10) PresetRefreshRun(ctx, 0);
}

// The modifiers 0x10 (device trays), 0x20 (notification capabilities) and 0x40 (preset refresh).
static void ApiApplyDevmodeModifiers(DriverContext* ctx, INT32 flags)
{
    if (flags & API_DM_DEVICE_TRAYS) {
        if (BidiIsCachedBidiFlagSet(ctx)) BidiLoadDeviceStateSection(ctx);
        if (BidiQueryDeviceInfoSilent(ctx)) ApiSetDefaultTrays(ctx);
    }
    LateModifiers(ctx, flags);
}

// Whether the validation must bring the resolution of model 130 down to 600 dpi.
// The resolution fix of one model: its memory and duplex case (the paper test's dot limits are
// not part of this build's rules, so only that case applies).
static BOOL ApiNeedsResolutionFix(DriverContext* ctx)
{
    if (Stored(ctx, ITEM_vdmMachineID) != API_DM_MODEL_RESOLUTION_FIX) return FALSE;
    LONG_PTR threshold = Stored(ctx, ITEM_vdmOutOptionSupportCFUnit) && Stored(ctx, ITEM_vdmOutputOptionTypeCFUnit) ? 160
                                                                                                                    : 32;
    return CapsIsDuplexUnitInstalled(ctx) && Stored(ctx, ITEM_vdmFuncSelectDuplex) &&
           Stored(ctx, ITEM_vdmPrinterMemory) == threshold && Stored(ctx, ITEM_vdmDstResolutionBoth) == 4;
}

// ---- the operations ---------------------------------------------------------------------------------

static void Reload(DriverContext* ctx, HANDLE printer, INT32 flags)
{
    BOOL locked = ItemIsDefaultLocked(ctx);
    if (locked) {
        UsetSyncDefaultSection(ctx);
    } else {
        DmFillDefaults(ctx);
        ApiSetOsKind(ctx);
        ApiPrepareDevmodeCall(ctx, flags);
        PrnDataFreeListItems(ctx);
        PrnDataLoadDeviceState(ctx);
    }
    ApiApplyDevmodeModifiers(ctx, flags);
    if (!locked) {
        PrnDataLoadItems(printer, ctx, 1);
        ApiPullJobFields(ctx, API_DM_JOB_FIELDS);
        InstApplyCountryDefaults(ctx);
        if (MiGetNumber(ctx, MI_SUB_MODEL) == 1 && ctx->work)
            Store(ctx, ITEM_dmPaperSize, MiGetNumber(ctx, MI_DEF_PAPER_SIZE));
        ApiApplyDevmode(ctx, NULL, 0);
    }
}

static BOOL Defaults(DriverContext* ctx, INT32 flags)
{
    PrnDataFreeListItems(ctx);
    SettingsValueBlock* fresh = DmCreateDefault(ctx, 0);
    // Without memory for a new block the context keeps the one it has.
    if (!fresh) return FALSE;
    SettingsValueBlock* old = ctx->values;
    ctx->values = fresh;
    if (old) UtilFreeGlobal(old);
    PrnDataLoadDeviceState(ctx);
    ApiPrepareDevmodeCall(ctx, flags);
    ApiApplyDevmodeModifiers(ctx, flags);
    ApiApplyShiftDefaults(ctx);
    ApiResetMarginGroupIfOff(ctx);
    ApiPullJobFields(ctx, API_DM_JOB_FIELDS);
    Store(ctx, ITEM_vdmTSE, EnvIsTerminalServer(ctx->printer));
    Store(ctx, ITEM_vdmAdmin, EnvCheckAdminAccess());
    ApiApplyDevmode(ctx, NULL, 0);
    return TRUE;
}

static void Validate(DriverContext* ctx, INT32 flags)
{
    ApiPrepareDevmodeCall(ctx, flags);
    LateModifiers(ctx, flags);
    if (PrnDataGetResolutionLockMode(ctx) == 1) ApiRerunResolutionActions(ctx);
    if (ApiNeedsResolutionFix(ctx)) {
        Store(ctx, ITEM_vdmDstResolutionW, 600);
        Store(ctx, ITEM_vdmDstResolutionH, 600);
        Store(ctx, ITEM_vdmDstResolutionBoth, 3);
        DmRefreshDerivedFields((DEVMODEW*)ctx->values, ctx, REFRESH_KIND_SHEET_CLOSE);
    }
    ApiApplyDevmode(ctx, NULL, 0);
    if (ApiIsApiQualityMacro(ctx)) UsetSaveQualityIndex(ctx, API_DM_QUALITY_INDEX);
}

// The end of the frame: the copy for the recipient and the size.
static INT32 Deliver(DriverContext* ctx, BYTE* out, INT32 recipient)
{
    UINT size = DmGetExchangeSize();
    if (out) {
        memcpy(out, ctx->values, size);
        if (recipient != API_DM_FOR_DRIVER) ApiBlankJobSecrets(ctx, out, size);
    }
    return (INT32)size;
}

INT32 ApiGetDevmode(ApiHandle handle, INT32 flags, BYTE* out, INT32 recipient)
{
    DriverContext* ctx = ApiContextOf(handle);
    if (!handle || !ctx || !ctx->values) return -1;
    ApiQueueScope queue(ctx);
    if (!queue.open) {
        ApiSetLastError(handle, API_ERR_GENERAL);
        return -1;
    }
    HANDLE printer = queue.printer;
    LONG_PTR uiMode = Stored(ctx, ITEM_vdmUIModeChange);
    // The chapters are read from printer data afresh when an operation asks for them.
    if (ctx->work) ctx->work->document->chapterItemsLoaded = 0;
    INT32 result = -1;
    if (flags & API_DM_RELOAD) {
        ApiSetLastError(handle, API_ERR_NONE);
        Reload(ctx, printer, flags);
        result = 0;
    } else if (flags & API_DM_DEFAULTS) {
        ApiSetLastError(handle, API_ERR_NONE);
        result = Defaults(ctx, flags) ? 0 : -1;
        if (result < 0) ApiSetLastError(handle, API_ERR_GENERAL);
    } else if (flags & API_DM_VALIDATE) {
        Validate(ctx, flags);
        result = 0;
    } else {
        ApiSetLastError(handle, API_ERR_BAD_FLAG);
    }
    if (result == 0) {
        Store(ctx, ITEM_vdmUIModeChange, uiMode);
        result = Deliver(ctx, out, recipient);
    }
    return result;
}

INT32 ApiReloadContextDevmode(DriverContext* ctx, HANDLE printer, BYTE* out, INT32 recipient)
{
    if (!ctx || !ctx->values) return -1;
    LONG_PTR uiMode = Stored(ctx, ITEM_vdmUIModeChange);
    Reload(ctx, printer, API_DM_RELOAD);
    Store(ctx, ITEM_vdmUIModeChange, uiMode);
    return Deliver(ctx, out, recipient);
}

INT32 ApiGetDevmodeEx(ApiHandle handle, INT32 flags, BYTE* out, const BYTE* caller, SIZE_T callerBytes, INT32 recipient)
{
    if (flags & (API_DM_RELOAD | API_DM_DEFAULTS | API_DM_VALIDATE)) return ApiGetDevmode(handle, flags, out, recipient);
    DriverContext* ctx = ApiContextOf(handle);
    if (!handle || !ctx || !ctx->values) return -1;
    ApiQueueScope queue(ctx);
    if (!queue.open) {
        ApiSetLastError(handle, API_ERR_GENERAL);
        return -1;
    }
    if (ctx->work) ctx->work->document->chapterItemsLoaded = 0;
    if (flags != API_DM_COMPLETE) {
        ApiSetLastError(handle, API_ERR_BAD_FLAG);
        return -1;
    }
    INT32 result = -1;
    if (!caller) {
        ApiSetLastError(handle, API_ERR_MISSING_ARG);
    } else {
        ApiApplyDevmode(ctx, caller, callerBytes);
        LONG_PTR uiMode = Stored(ctx, ITEM_vdmUIModeChange);
        ApiPrepareDevmodeCall(ctx, flags);
        ApiApplyShiftDefaults(ctx);
        ApiResetMarginGroupIfOff(ctx);
        ApiPullJobFields(ctx, API_DM_JOB_FIELDS);
        ApiApplyDevmode(ctx, NULL, 0);
        // The paper geometry the preparation recomputes does not replace the caller's own size.
        SHORT width = 0, length = 0;
        if (CustomSizeOf(caller, callerBytes, &width, &length)) PutCustomSize(ctx, width, length);
        Store(ctx, ITEM_vdmUIModeChange, uiMode);
        result = Deliver(ctx, out, recipient);
    }
    return result;
}

// ---- quality data -----------------------------------------------------------------------------------

BYTE* ApiSavedItemPtr(const ItemDescriptor* d, BYTE* block, SIZE_T blockBytes)
{
    if (!d || !block || blockBytes < DmGetBufferSize()) return NULL;
    return ItemBlockValuePtr((SettingsValueBlock*)block, d);
}

LONG_PTR ApiReadSavedItemValue(const ItemDescriptor* d, BYTE* block, SIZE_T blockBytes)
{
    if (!ApiSavedItemPtr(d, block, blockBytes)) return 0;
    return ItemReadBlockValue((SettingsValueBlock*)block, d);
}

INT32 ApiSaveQualityData(ApiHandle handle)
{
    DriverContext* ctx = ApiContextOf(handle);
    ApiContextState* st = ApiStateOf(handle);
    if (!ctx || !st || !st->qualitySave || !ctx->values) return 0;
    memcpy(st->qualitySave, ctx->values, DmGetBufferSize());
    return 1;
}

INT32 ApiRestoreQualityData(ApiHandle handle)
{
    DriverContext* ctx = ApiContextOf(handle);
    ApiContextState* st = ApiStateOf(handle);
    if (!ctx || !st || !st->qualitySave || !ctx->items) return 0;
    SIZE_T bytes = DmGetBufferSize();
    for (INT32 i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!(d->stateBits & 0x30) || !ApiSavedItemPtr(d, st->qualitySave, bytes)) continue;
        ItemWriteStoredValue(ctx, d, ApiReadSavedItemValue(d, st->qualitySave, bytes));
    }
    static const UINT16 macros[3] = {ITEM_vdmPrintMacro, ITEM_vdmBalanceMacro, ITEM_vdmUseUserMacro};
    for (UINT16 item : macros) {
        ItemDescriptor* d = ItemFindById(ctx, item);
        if (d && ApiSavedItemPtr(d, st->qualitySave, bytes))
            ItemWriteStoredValue(ctx, d, ApiReadSavedItemValue(d, st->qualitySave, bytes));
    }
    return 1;
}
