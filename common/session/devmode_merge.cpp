// The devmode merge: how much of an incoming devmode is trusted (public fields only, public and
// private part, or the private part after a version upgrade), the machine-bound fields the
// context keeps, the administrator's locks and the plug-ins, the public fields into the items,
// the derived items refreshed, and the action lists of the description; and the transfer of
// the merged public fields into the items, with the user quality list it loads.
//
// An incoming devmode is outside input: it is read only by the copy into a working buffer of
// the exchanged size (DmCopyIfSameVersion, within the sizes the devmode claims); every later
// step reads that buffer. Bad content never fails a merge: it falls back to defaults. The merge
// fails only when memory runs out, and then the context's devmode is as it was.
#include "devmode_merge.h"
#include "devmode_public.h"
#include "settings/base/build_variant.h"
#include "devcomm/jobcred.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_common.h"
#include "settings/devmode/devmode_copy.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_desc.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/items/item_nup_codes.h"
#include "settings/context/context_event_records.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_paper_find.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "storage/prn_store.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_quality.h"
#include "storage/quality_list.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_vsu_load.h"
#include "rules/rule_item_actions.h"
#include "devcomm/plugin.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"

enum {
    SAME_SCALE = 100,
    USER_MACRO_FIRST = 32,
    USER_MACRO_LAST = 39,
    USER_MACRO_EXTRA = 160,
    QUALITY_PATH_BYTES = 520,
};

static const DWORD kLengthWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;

// The library starts with the job credentials pulled from their library and the plug-in registry.
static const DmMergeProviders g_DefaultProviders = {
    .pullJobCredentials = JobCredPullFields,
    .isTintBlockListed = PluginIsTintBlockListed,
    .findTintBlockPlugin = PluginHasTintBlockPlugin,
    .probeUiControlPlugins = PluginProbeUiControlPlugins,
};
static DmMergeProviders g_Providers = g_DefaultProviders;

DmMergeProviders DmDefaultMergeProviders(void) { return g_DefaultProviders; }

DmMergeProviders DmSetMergeProviders(const DmMergeProviders* providers)
{
    DmMergeProviders old = g_Providers;
    if (providers) g_Providers = *providers;
    else memset(&g_Providers, 0, sizeof g_Providers);
    return old;
}

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// The context's own devmode; never the template's shared block.
static DEVMODEW* CurDevmode(DriverContext* ctx)
{
    return ctx && ctx->values && ctx->work && ctx->items && ctx != TblGetTemplateContext() ? (DEVMODEW*)ctx->values : NULL;
}

// ---- public fields into items --------------------------------------------------------------------------

static void CtxNotifyQualityReloaded(DriverContext* ctx) { CtxBroadcastEvent(ctx, EVENT_QUALITY_RELOADED, NULL); }

static BOOL IsUserMacro(LONG_PTR v) { return (v >= USER_MACRO_FIRST && v <= USER_MACRO_LAST) || v == USER_MACRO_EXTRA; }

void DmLoadUserQualityList(DriverContext* ctx)
{
    if (!ctx || Get(ctx, ITEM_vdmUseUserMacro) != 1) return;
    LONG_PTR macro = Get(ctx, ITEM_vdmUserPrintMacro);
    if (!IsUserMacro(macro)) return;
    if (macro == USER_MACRO_EXTRA && !BuildLoadsApiQualitySlot()) return;
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    UsetFormatQualityListKey(key, (INT32)(macro - USER_MACRO_FIRST), LIST_KEY_FILE);
    LPWSTR path = (LPWSTR)UtilAllocZero(QUALITY_PATH_BYTES);
    if (!path) return;
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (file && section) {
        IniGetString(section, key, TEXT(""), path, QUALITY_PATH_BYTES / sizeof(WCHAR), file);
        VsuLoadFile(ctx->printer, path, VSU_QUALITY | VSU_SECTION3_ONLY, ctx);
    }
    UtilFreeGlobal(path);
    if (CtxGetMergeFlags(ctx) & DM_MERGE_KEEP_DISABLED_VALUES) UsetLoadQualityName(ctx, key);
}

// A custom input size printed on the first standard paper it fits.
static void AutoOutputPaper(DEVMODEW* D, DWORD f, DriverContext* ctx)
{
    if (!TblTestFeatureBit(FEATURE_BIT_AUTO_OUTPUT_PAPER) || !(CtxGetMergeFlags(ctx) & DM_MERGE_JOB_START) ||
        Get(ctx, ITEM_vdmHidden2Func15) != 1)
        return;
    BOOL userSize = (f & kLengthWidth) == kLengthWidth && D->dmPaperWidth > 0 && D->dmPaperLength > 0 &&
                    D->dmPaperSize == DMPAPER_USER;
    BOOL freeSize = (D->dmFields & DM_PAPERSIZE) && UsetIsFreeSizePaper(D->dmPaperSize);
    if (!userSize && !freeSize) return;
    LONG_PTR duplex = Get(ctx, ITEM_vdmFuncSelectDuplex), type = Get(ctx, ITEM_vdmDuplexType);
    if (!ItemIsSameAsInputPaper(Get(ctx, ITEM_vdmOutPaperSize)) || Get(ctx, ITEM_vdmFuncSelectNup) ||
        !(duplex == 0 || (duplex == 1 && type >= 1 && type <= 3)))
        return;
    LONG width, length;
    if (freeSize) {
        UsetLoadFreeSizeIndex(ctx, UsetPaperIdToSlot((UINT16)D->dmPaperSize, ctx));
        width = (LONG)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)Get(ctx, ITEM_wdmFreeSizeWidth), UNIT_DOTS_PER_INCH);
        length = (LONG)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)Get(ctx, ITEM_wdmFreeSizeLength), UNIT_DOTS_PER_INCH);
    } else {
        width = D->dmPaperWidth;
        length = D->dmPaperLength;
    }
    if (width <= 0 || length <= 0 || width > 0x7FFF || length > 0x7FFF) return;
    INT32 paper = DescFindPaperBySize(ctx, (INT16)width, (INT16)length, TRUE);
    if (!paper) return;
    Put(ctx, ITEM_vdmOutPaperSize, paper);
    Put(ctx, ITEM_vdmExtPrintArea, 2);
    Put(ctx, ITEM_vdmFuncSelectScale, 1);
    Put(ctx, ITEM_vdmScaleType, 1);
    Put(ctx, ITEM_vdmScaleH, SAME_SCALE);
    Put(ctx, ITEM_vdmScaleV, SAME_SCALE);
}

static BOOL DescribesUserSize(const DEVMODEW* P)
{
    return (P->dmFields & kLengthWidth) == kLengthWidth && P->dmPaperLength > 0 && P->dmPaperWidth > 0 &&
           !(P->dmFields & DM_PAPERSIZE);
}

static void SourcePaperIntoItems(DEVMODEW* P, DWORD f, DriverContext* ctx)
{
    if ((f & kLengthWidth) == kLengthWidth && P->dmPaperWidth > 0 && P->dmPaperLength > 0 && !(f & DM_PAPERSIZE)) {
        ItemSetSourcePaperFromDevmodeSize(P, ctx);
    } else if (f & DM_PAPERSIZE) {
        ItemComputeSourcePaperItemsNoSwap(Get(ctx, ITEM_dmPaperSize), ITEM_dmPaperSize, ctx, P);
    } else if (f & DM_ORIENTATION) {
        if (DescribesUserSize(P)) ItemSetSourcePaperFromDevmodeSize(P, ctx);
        else if (P->dmFields & DM_PAPERSIZE)
            ItemComputeSourcePaperItemsNoSwap(Get(ctx, ITEM_dmPaperSize), ITEM_dmPaperSize, ctx, P);
    }
}

static BOOL TextItemIsEmpty(DriverContext* ctx, UINT16 id)
{
    const BYTE* p = ItemValuePtr(ctx, ItemFindById(ctx, id));
    return p && !p[0];
}

// Public fields into items (duplex, media type, watermark, user quality list, automatic output
// paper, resolution and paper items, environment bytes), then the fallback walk in check mode.
static void DmApplyPublicFieldsToItems(DEVMODEW* P, DEVMODEW* D, DriverContext* ctx)
{
    if (!P || !D || !CurDevmode(ctx)) return;
    // The settings behind a locked duplex or media type field are the administrator's.
    DWORD f = D->dmFields & P->dmFields & ~(DmGetLockedFields(ctx) & (DM_DUPLEX | DM_MEDIATYPE));
    if (f & DM_DUPLEX) DmApplyDuplexToItems(P, ctx);
    if (f & DM_MEDIATYPE) Put(ctx, ITEM_vdmMediaType, (LONG_PTR)(SHORT)(WORD)P->dmMediaType);
    UsetLoadSelectedStamp(ctx);
    DmLoadUserQualityList(ctx);
    CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
    CtxNotifyQualityReloaded(ctx);
    CtxQueryFeatureModules(ctx, DM_QUERY_AFTER_QUALITY);
    AutoOutputPaper(D, f, ctx);
    if (!(CtxGetMergeFlags(ctx) & DM_MERGE_QUIET_LOAD)) ItemSyncResolutionFromQuality(P, ctx);
    SourcePaperIntoItems(P, f, ctx);
    ItemComputeDestPaperItemsNoSwap(Get(ctx, ITEM_vdmOutPaperSize), ITEM_vdmOutPaperSize, ctx, P);
    DmSetCurDerivedEnvironment(ctx);
    if (TextItemIsEmpty(ctx, ITEM_vdmOther)) ItemSetDefaultOther(ctx);
    Put(ctx, ITEM_wdmUIStart, 0);
    ItemFallbackWalk(P, ctx, IFALLBACK_CHECK);
}

// ---- the merge -------------------------------------------------------------------------------------------

// The fields of the context a merge keeps: the machine-bound environment bytes and a few
// private fields that belong to the queue, not to the incoming devmode.
static const UINT16 kKeptEnvironment[] = {
    ITEM_vdmCallSrc,  ITEM_vdmOSKind,       ITEM_vdmBatchInst,        ITEM_vdmPrintLog,
    ITEM_vdmBiDirect, ITEM_vdmNoPermission, ITEM_vdmServerClientMode, ITEM_vdmPropertyType,
    ITEM_vdmTSE,      ITEM_vdmAdmin,        ITEM_vdmBidiFunc,
};
enum { KEPT_ENVIRONMENT_COUNT = sizeof kKeptEnvironment / sizeof kKeptEnvironment[0] };

typedef struct _KeptFields {
    LONG_PTR environment[KEPT_ENVIRONMENT_COUNT];
    LONG_PTR frontFunc;
    LONG_PTR lockPrnMethod;
    LONG_PTR notifyComplete, notifyError;
} KeptFields;

static void SaveKeptFields(DriverContext* ctx, KeptFields* k, UINT32 flags)
{
    for (int i = 0; i < KEPT_ENVIRONMENT_COUNT; i++) k->environment[i] = Get(ctx, kKeptEnvironment[i]);
    k->frontFunc = Get(ctx, ITEM_vdmFrontFunc);
    k->lockPrnMethod = Get(ctx, ITEM_vdmLockPrnMethod);
    if (flags & DM_MERGE_KEEP_NOTIFY_BITS) {
        k->notifyComplete = Get(ctx, ITEM_vdmSupportFunc2SelectJobComplete);
        k->notifyError = Get(ctx, ITEM_vdmSupportFunc2SelectJobErr);
    }
}

static void RestoreKeptFields(DriverContext* ctx, const KeptFields* k, UINT32 flags)
{
    for (int i = 0; i < KEPT_ENVIRONMENT_COUNT; i++) Put(ctx, kKeptEnvironment[i], k->environment[i]);
    Put(ctx, ITEM_vdmFrontFunc, k->frontFunc);
    if (!Get(ctx, ITEM_vdmFunc2SelectPreviewFlag) && Get(ctx, ITEM_vdmLock000InfoBitPrintType) &&
        !(flags & DM_MERGE_KEEP_PRN_METHOD))
        Put(ctx, ITEM_vdmLockPrnMethod, k->lockPrnMethod);
    if (flags & DM_MERGE_KEEP_NOTIFY_BITS) {
        Put(ctx, ITEM_vdmSupportFunc2SelectJobComplete, k->notifyComplete != 0);
        Put(ctx, ITEM_vdmSupportFunc2SelectJobErr, k->notifyError != 0);
    }
}

// Step 5: the incoming devmode into the working copy, and what of it is kept. FALSE only when
// the upgrade's save buffer cannot be had.
static BOOL TakeIncoming(DriverContext* ctx, DEVMODEW* P, DEVMODEW* C, const DEVMODEW* D)
{
    DmCopyIfSameVersion(D, C);
    // The section bases are the context's, whatever a short or foreign private part brought.
    DmResetSectionBases(C);
    if (DmIsCurrentFormat(C)) return TRUE;
    INT32 version = DmIsSameModel(C) ? InstCompareDevmodeVersion(C) : INST_DEVMODE_FOREIGN;
    if (version == INST_DEVMODE_UPGRADE) {
        // The upgrade's rules run on the context's settings, so the copy is put in place for it.
        BYTE* saved = (BYTE*)UtilAllocZero(VDM_SIZE);
        if (!saved) return FALSE;
        memcpy(saved, P, VDM_SIZE);
        memcpy(P, C, VDM_SIZE);
        InstUpgradeDevmode(P, ctx);
        memcpy(C, P, VDM_SIZE);
        memcpy(P, saved, VDM_SIZE);
        UtilFreeGlobal(saved);
    } else if (version == INST_DEVMODE_FOREIGN) {
        memcpy((BYTE*)C + VDM_PUBLIC_SIZE, (const BYTE*)P + VDM_PUBLIC_SIZE, VDM_PRIVATE_SIZE);
    }
    return TRUE;
}

static BOOL ReadsTintBlockPlugin(UINT32 flags)
{
    return TblTestFeatureBit(FEATURE_BIT_TINT_BLOCK) && (flags & DM_MERGE_GROUP_TINT_BLOCK);
}

void DmReadMergeSources(DriverContext* ctx, UINT32 flags, DmMergeSources* sources)
{
    memset(sources, 0, sizeof *sources);
    if (ReadsTintBlockPlugin(flags)) {
        sources->tintBlockListed = g_Providers.isTintBlockListed ? g_Providers.isTintBlockListed(ctx) != 0 : 0;
        sources->tintBlockInstalled = g_Providers.findTintBlockPlugin ? g_Providers.findTintBlockPlugin(ctx) != 0 : 0;
    }
    sources->jobCombining = RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) != 0;
    sources->preview = RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx) != 0;
}

static void TintBlockPlugin(DriverContext* ctx, DEVMODEW* P, const DmMergeSources* sources)
{
    WorkArea* w = ctx->work;
    w->document->tintBlockListed = sources->tintBlockListed;
    w->document->tintBlockInstalled = sources->tintBlockInstalled;
    if (!w->document->tintBlockListed || !w->document->tintBlockInstalled) {
        Put(ctx, ITEM_vdmFunc2SelectTintBlockUI, 0);
        return;
    }
    // The tint block takes the place of the copy protection's neighbours on the page.
    Put(ctx, ITEM_vdmFunc2SelectTintBlockUI, 1);
    Put(ctx, ITEM_vdmFuncSelectCopyProtect, 1);
    Put(ctx, ITEM_vdmFuncSelectWaterMark, 0);
    Put(ctx, ITEM_vdmFuncSelectTonerSave, 0);
    LONG_PTR kind = Get(ctx, ITEM_vdmNUPPOSTKind);
    if (kind == NUP_KIND_10 || kind == NUP_KIND_11) {
        Put(ctx, ITEM_vdmFuncSelectNup, 0);
        Put(ctx, ITEM_vdmNUPPOSTKind, NUP_KIND_2IN1);
        Put(ctx, ITEM_vdmNUPType, P->dmOrientation == DMORIENT_PORTRAIT ? NUP_TYPE_2A_P : NUP_TYPE_2A_L);
    }
}

static void AfterMergeRefresh(DriverContext* ctx, DEVMODEW* P)
{
    if (CtxGetMergeFlags(ctx) & (DM_MERGE_COMMON_BLOCK | DM_MERGE_PROMPT)) {
        DmRefreshDerivedFields(P, ctx, REFRESH_KIND_MERGE);
        return;
    }
    LONG_PTR paper = Get(ctx, ITEM_dmPaperSize);
    if (ItemIsCustomPaperCode(paper)) {
        UsetLoadFreeSizeList(ctx);
        UINT16 slot = UsetPaperIdToSlot((UINT16)paper, ctx);
        UsetLoadBuiltinCustomSize(ctx, (UINT16)paper, slot);
        UsetCopySlotToSrcFreeSizeItems(ctx, slot);
    }
    ItemComputeDestPaperItemsNoSwap(Get(ctx, ITEM_vdmOutPaperSize), ITEM_vdmOutPaperSize, ctx, P);
}

BOOL DmMergeSized(DriverContext* ctx, const void* devmode, SIZE_T size, UINT32 flags)
{
    return DmMergeSizedFrom(ctx, devmode, size, flags, NULL);
}

BOOL DmMergeSizedFrom(DriverContext* ctx, const void* devmode, SIZE_T size, UINT32 flags, DmMergeSources* read)
{
    if (!(flags & (DM_MERGE_MODIFY | DM_MERGE_SHEET))) return TRUE;
    DEVMODEW* P = CurDevmode(ctx);
    if (!P) return FALSE;
    const DEVMODEW* D = DmIsReadableDevmode(devmode, size) ? (const DEVMODEW*)devmode : NULL;
    CtxSetMergeFlags(ctx, flags);
    if (!(flags & DM_MERGE_QUIET_LOAD)) Put(ctx, ITEM_wdmCtrlWorkPrompt, (flags & DM_MERGE_PROMPT) ? 1 : 0);

    DEVMODEW* C = (DEVMODEW*)UtilAllocZero(VDM_SIZE);
    if (!C) return FALSE;
    memcpy(C, P, VDM_SIZE);
    // The copy's own sizes are the exchanged ones: nothing is copied past its buffer.
    C->dmSize = VDM_PUBLIC_SIZE;
    C->dmDriverExtra = VDM_PRIVATE_SIZE;
    if (D && !TakeIncoming(ctx, P, C, D)) {
        UtilFreeGlobal(C);
        return FALSE;
    }
#if VPLX_BUILD_UI
    // The common settings block of the working copy. A printer refresh it asks for and that
    // fails, or scratch memory it lacks, leaves the copy as it was: the merge goes on.
    DmApplyCommonBlock(ctx, C);
    if (CtxGetMergeFlags(ctx) & DM_MERGE_COMMON_BLOCK) flags |= DM_MERGE_COMMON_BLOCK;
#endif
    KeptFields kept;
    memset(&kept, 0, sizeof kept);
    SaveKeptFields(ctx, &kept, flags);
    memcpy((BYTE*)P + VDM_PUBLIC_SIZE, (const BYTE*)C + VDM_PUBLIC_SIZE, VDM_PRIVATE_SIZE);
    DmResetSectionBases(P);
    RestoreKeptFields(ctx, &kept, flags);

    Put(ctx, ITEM_vdmQualityFuncTextBitmapSupport, DmGetFeatureDefault(ctx, ITEM_vdmQualityFuncTextBitmapSupport) != 0);
    if (DmGetFeatureDefault(ctx, ITEM_wdmCustomFunc1)) Put(ctx, ITEM_vdmHidden2Func7, 1);
    if ((flags & DM_MERGE_JOB_START) && Get(ctx, ITEM_wdmImageFormJob)) {
        Put(ctx, ITEM_vdmFuncSelectScale, 0);
        Put(ctx, ITEM_vdmOutPaperSize, PAPER_SAME_AS_INPUT);
        Put(ctx, ITEM_vdmExtOutput2A4Fit, 0);
    }
    // What the merge reads from outside the context (the plug-in lists, the companion programs'
    // keys) is read in one place, so that a remembered merge can tell whether it changed.
    DmMergeSources sources;
    DmReadMergeSources(ctx, flags, &sources);
    if (read) *read = sources;
    if (ReadsTintBlockPlugin(flags)) TintBlockPlugin(ctx, P, &sources);
    if (flags & DM_MERGE_GROUP_LOCK) {
        BOOL connection = EnvIsPrinterConnection(ctx) != 0;
        PrnDataReadLockData(ctx->printer, ctx);
        if (connection) {
            CtxBroadcastEvent(ctx, EVENT_QUALITY_LOCKS, NULL);
            CtxBroadcastEvent(ctx, EVENT_PRESET_LOCKS, NULL);
        }
    }
    DmMergePublicFields(P, C, ctx);
    Put(ctx, ITEM_vdmQWInstalled, sources.jobCombining);
    Put(ctx, ITEM_vdmMVInstalled, sources.preview);
#if VPLX_BUILD_UI
    if ((flags & DM_MERGE_PROMPT) && g_Providers.pullJobCredentials)
        g_Providers.pullJobCredentials(ctx, DM_MERGE_JOBCRED_MASK);
#endif
    if (!(flags & DM_MERGE_QUIET_LOAD) && (flags & DM_MERGE_GROUP_LOCK)) {
        // The queue's own print type is among these printer-data settings: under the print type
        // lock the locked one stays. Otherwise the sheet would show "Normal Print" greyed under
        // the lock mark and every job would print it, whatever the administrator locked.
        BOOL keepMethod = ItemIsPrintTypeLocked(ctx) && Get(ctx, ITEM_vdmPrnMethod) == Get(ctx, ITEM_vdmLockPrnMethod);
        LONG_PTR method = Get(ctx, ITEM_vdmPrnMethod);
        PrnDataLoadItemClass(ctx->printer, ctx, 1, 0);
        if (keepMethod) Put(ctx, ITEM_vdmPrnMethod, method);
    }
    if (TblTestFeatureBit(FEATURE_BIT_UI_CONTROL_PLUGINS) && (flags & DM_MERGE_GROUP_PLUGIN) &&
        g_Providers.probeUiControlPlugins)
        g_Providers.probeUiControlPlugins(ctx);
    DmApplyPublicFieldsToItems(P, C, ctx);
    UINT64 data = flags;
    CtxBroadcastEvent(ctx, EVENT_MERGED, &data);
    Put(ctx, ITEM_vdmExtOutputEMFSpool, 1);
    Put(ctx, ITEM_wdmUIStart, 0);
    if (flags & DM_MERGE_GROUP_ACTION) ItemRunAllActions(ctx);
    AfterMergeRefresh(ctx, P);
    UtilFreeGlobal(C);
    return TRUE;
}

BOOL DmMerge(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags)
{
    // The caller vouches for the sizes the devmode claims.
    SIZE_T size = devmode ? (SIZE_T)devmode->dmSize + devmode->dmDriverExtra : 0;
    return DmMergeSized(ctx, devmode, size, flags);
}
