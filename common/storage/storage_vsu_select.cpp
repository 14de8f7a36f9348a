// Which items a setting-file transfer takes: the predicates of the item classes (document
// items, printer-property items, custom paper, lock words, secrets), the row tests of one
// transfer in the order they are made, and the administrator-lock check that refuses a file
// whose locked settings differ from the current ones before any item is read.
#include "storage/storage_lock_data.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_select.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/build_variant.h"
#include "settings/resources/res_messages.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"

enum {
    SUBSET_PRESET = 0xC,
    SUBSET_QUALITY = 0x30,
    SUBSET_STAMP = 0xC0,  // state bits of the rows
    NUMBER_CHARS = 16,
};

// Event 6: the item row and the module's answer (1 leaves the item out).
typedef struct _VsuItemEventData {
    ItemDescriptor* row;
    UINT64 answer;
} VsuItemEventData;

static BOOL InRange(UINT64 id, UINT64 first, UINT64 last) { return id >= first && id <= last; }
static BOOL IsHeaderField(UINT64 id) { return InRange(id, ITEM_dmDeviceName, ITEM_dmDriverExtra); }

// ---- item classes ------------------------------------------------------------------------------------

BOOL VsuIsDocumentItem(const ItemDescriptor* row)
{
    if (!row || !row->id) return FALSE;
    UINT64 id = row->id;
    if (IsHeaderField(id) || InRange(id, 697, 914) || InRange(id, 1250, 1543) || InRange(id, 10001, 10434)) return FALSE;
    return !(id == ITEM_vdmJOBPassword || id == ITEM_vdmStoredPassword ||
             InRange(id, ITEM_vdmPausePrintFileName, ITEM_vdmSavePrintPassword) || id == ITEM_vdmPrintAndSavePassword ||
             id == ITEM_vdmPrintAndSaveFileName);
}

BOOL VsuIsPrinterPropertyItem(const ItemDescriptor* row)
{
    if (!row) return FALSE;
    UINT64 id = row->id;
    return InRange(id, ITEM_vdmServerLogCode, ITEM_vdmLockDstResolutionBoth) &&
           !InRange(id, ITEM_vdmServerLogCode, ITEM_vdmInstOptionFont) &&
           !InRange(id, ITEM_vdmPrnFuncAuthenticationMode, ITEM_vdmPrnFuncAuthenticationSecureMode);
}

// The custom-paper function is not in this build (feature bit 12 is clear).
BOOL VsuIsCustomPaperItem(DriverContext* ctx, const ItemDescriptor* row)
{
    return row && InRange(row->id, ITEM_wdmCustomMediaDataNum, ITEM_wdmMedia16NameCharSet) &&
           TblIsFeatureEnabled(ctx, FEATURE_CUSTOM_PAPER, 0) && TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) &&
           CtxTestModeFlags(ctx, 1);
}

static BOOL VsuItemIsNotLockInfo(UINT64 id) { return id && !InRange(id, ITEM_wdmLock000Info, ITEM_wdmLock015Info); }
static BOOL VsuItemIsNotAuthSecret(const ItemDescriptor* row) { return row && row->id && !InRange(row->id, 1113, 1116); }
static BOOL VsuItemIsNotNotifySupport(const ItemDescriptor* row)
{
    return row && row->id && row->id != ITEM_vdmSupportFunc2SelectJobComplete && row->id != ITEM_vdmSupportFunc2SelectJobErr;
}
static BOOL VsuItemIsNotNotifyItem(const ItemDescriptor* row)
{
    return VsuItemIsNotNotifySupport(row) && row->id != ITEM_vdmFunc2SelectJobComplete &&
           row->id != ITEM_vdmFunc2SelectJobErr;
}
static BOOL VsuItemIsNotJobSecret(const ItemDescriptor* row)
{
    if (!row || !row->id) return FALSE;
    static const UINT16 secrets[] = {ITEM_vdmJOBPassword,          ITEM_vdmStoredPassword,      ITEM_vdmPausePrintFileName,
                                     ITEM_vdmSavePrintFileName,    ITEM_vdmSavePrintPassword,   ITEM_vdmDiskSpace,
                                     ITEM_vdmPrintAndSavePassword, ITEM_vdmPrintAndSaveFileName};
    for (UINT16 id : secrets)
        if (row->id == id) return FALSE;
    return TRUE;
}
static BOOL IsPassword(UINT64 id)
{
    return id == ITEM_vdmJOBPassword || id == ITEM_vdmStoredPassword || id == ITEM_vdmSavePrintPassword ||
           id == ITEM_vdmPrintAndSavePassword;
}

BOOL VsuIsRangeItemSelected(UINT64 id) { return id == 0 || id == ITEM_vdmLockInfoLockInfo || InRange(id, 10418, 10434); }

// ---- the row tests -----------------------------------------------------------------------------------

UINT16 VsuCustomSizeFirstId(UINT32 flags)
{
    if (flags & VSU_SOURCE_CUSTOM_SIZE) return ITEM_wdmSrcFreeSizeName;
    if (flags & VSU_CUSTOM_SIZE) return ITEM_wdmFreeSizeName;
    return 0;
}

ItemDescriptor* VsuSelectItem(DriverContext* ctx, ItemDescriptor* row, INT32 index, UINT32 flags)
{
    if (!ctx || !row) return NULL;
    UINT64 state = row->stateBits;
    BOOL reading = (flags & VSU_READ) != 0, writing = (flags & VSU_WRITE) != 0;
    if ((flags & VSU_PRESET) && (reading || (writing && (flags & VSU_PROBE_DRIVER))) && !(state & SUBSET_PRESET))
        return NULL;
    if ((flags & VSU_PRESET) && (flags & VSU_LANGUAGE) && !(state & SUBSET_PRESET)) return NULL;
    if ((flags & VSU_QUALITY) && !(state & SUBSET_QUALITY)) return NULL;
    if (flags & VSU_STAMP) {
        // Without user interface the watermark's line and pattern items always belong to its subset.
        if (!(state & SUBSET_STAMP) &&
            !(BuildStampTakesLineItems() && InRange(row->id, ITEM_wdmWmLinePitch, ITEM_wdmWmSecretPattern)))
            return NULL;
    } else if (writing && InRange(row->id, ITEM_wdmWmLinePitch, ITEM_wdmWmSecretPattern)) {
        return NULL;
    }
    if ((flags & VSU_DEFAULT_FILE) && IsHeaderField(row->id)) return NULL;
    if (UINT16 first = VsuCustomSizeFirstId(flags)) {
        // The custom-size transfers take their five items in place of the first rows.
        if (index < 0 || index >= 5) return NULL;
        row = ItemFindById(ctx, (UINT16)(first + index));
        if (!row) return NULL;
    }
    VsuItemEventData e = {row, 0};
    CtxBroadcastEvent(ctx, EVENT_SETTING_FILE_ITEM, &e);
    if (e.answer == 1) return NULL;
    if ((flags & VSU_SECTION3_ONLY) && ITEM_SECTION(row->sizeType) != 3) return NULL;
    if ((flags & VSU_PRINTER_PROPERTY) && !VsuIsPrinterPropertyItem(row) && !VsuIsCustomPaperItem(ctx, row)) return NULL;
    // The user code is a credential: no setting file or cache holds it in the clear.
    if (row->id == ITEM_vdmDllLogCode) return NULL;
    if (flags == VSU_READ && (!VsuIsDocumentItem(row) || !VsuItemIsNotNotifySupport(row))) return NULL;
    if ((flags & VSU_SIDE_SECTION) && !(row->stateBits & SUBSET_PRESET)) return NULL;
    if (!VsuItemIsNotAuthSecret(row)) return NULL;
    if ((flags & VSU_DEFAULT_FILE) && !VsuItemIsNotNotifyItem(row)) return NULL;
    if (TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) && !VsuItemIsNotLockInfo(row->id)) return NULL;
    if (flags == VSU_WRITE && !VsuItemIsNotJobSecret(row)) return NULL;
    if (writing && IsPassword(row->id)) return NULL;
    return row;
}

// ---- locked settings ---------------------------------------------------------------------------------

// The file's value of a locked item equals the current one (its key present and a number).
static BOOL SameInFile(DriverContext* ctx, UINT16 id, const WCHAR* section, BOOL nupKindAll)
{
    ItemDescriptor* row = ItemFindById(ctx, id);
    if (!row) return TRUE;
    LPCWSTR key = ItemGetKeyName(ctx, id);
    if (!key || !key[0]) return TRUE;
    WCHAR text[NUMBER_CHARS];
    UINT32 cursor = 0;
    if (!section || !VsuGetKeyValue(key, TEXT(""), text, NUMBER_CHARS, section, &cursor) || !text[0]) return FALSE;
    LONG value = UtilParseLong(text);
    if (nupKindAll) return value >= 1 && value <= 4;
    return (LONG)ItemReadStoredValue(ctx, row) == value;
}

BOOL VsuCheckLockedItems(DriverContext* ctx, const WCHAR* section, LPCWSTR file, UINT32 flags)
{
    // A silent read is checked as well (a file that differs from the locks changes nothing
    // there either); it only shows no message.
    if ((flags & ~VSU_SILENT) != VSU_READ || !TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) || !ItemAnyLockBitSet(ctx))
        return TRUE;
    struct Lock {
        UINT16 id;
        BOOL (*locked)(DriverContext*);
    };
    static const Lock locks[] = {
        {ITEM_dmDefaultSource, ItemIsTrayLocked},
        {ITEM_vdmMediaType, ItemIsMediaLocked},
        {ITEM_vdmFuncSelectNup, ItemIsNupKindLocked},
        {ITEM_vdmNUPPOSTKind, ItemIsNupKindLocked},
        {ITEM_vdmPrnMethod, ItemIsPrintTypeLocked},
        {ITEM_vdmFuncSelectDuplex, ItemIsDuplexLocked},
        {ITEM_dmColor, ItemIsColorLocked},
        {ITEM_vdmDstResolutionBoth, ItemIsResolutionLocked},
        {ITEM_vdmDstResolutionW, ItemIsResolutionLocked},
        {ITEM_vdmDstResolutionH, ItemIsResolutionLocked},
    };
    for (const Lock& l : locks) {
        if (!l.locked(ctx)) continue;
        BOOL same;
        if (l.id == ITEM_vdmDstResolutionBoth) {
            // The combined resolution counts only where the lock holds a numeric value.
            INT32 mode = PrnDataGetResolutionLockMode(ctx);
            same = mode == 1 ? SameInFile(ctx, l.id, section, FALSE) : mode == 0;
        } else {
            same = SameInFile(ctx, l.id, section, l.id == ITEM_vdmNUPPOSTKind && ItemIsNupKindAllLocked(ctx));
        }
        if (!same) {
            if (!(flags & VSU_SILENT)) DlgShowWarningWithText(ctx, NULL, STR_MSG_SETTINGS_FILE_LOCKED, file);
            return FALSE;
        }
    }
    return TRUE;
}
