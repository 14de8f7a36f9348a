// The model INI, the driver directory, the queue and the settings helpers of the interface.
#include "api_model.h"
#include "api_entry.h"
#include "api_predicates.h"
#include "exc_tables.h"
#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "settings/context/context_api.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/resources/res_strings.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "description/desc_node_rules.h"
#include "storage/stamp_list.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_blocks.h"

#define API_NAME_CHARS 257

static size_t WideLength(LPCWSTR s)
{
    size_t n = 0;
    while (s && s[n]) n++;
    return n;
}

// The directory of the queue's driver file with its trailing backslash (empty when it does
// not fit or the driver is not known); the buffer.
static LPWSTR ApiGetDriverDir(HANDLE printer, LPWSTR buffer, UINT32 size)
{
    if (!buffer || !size) return buffer;
    buffer[0] = 0;
    DRIVER_INFO_3W* info = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    if (!info) return buffer;
    LPCWSTR path = info->pDriverPath;
    size_t n = WideLength(path), cut = 0;
    for (size_t i = 0; i < n; i++)
        if (path[i] == u'\\') cut = i + 1;
    if (cut && cut < size) {
        memcpy(buffer, path, cut * sizeof(WCHAR));
        buffer[cut] = 0;
    }
    UtilFreeGlobal(info);
    return buffer;
}

LPWSTR ApiGetModelIniPath(HANDLE printer, LPWSTR buffer, UINT32 size)
{
    if (!buffer || !size) return buffer;
    buffer[0] = 0;
    LPCWSTR name = TblGetModelInfo()->slot[MI_MODEL_INI].text;
    if (!name || !name[0]) return buffer;
    size_t n = WideLength(name);
    if (name[1] == u':') {
        if (n < size) memcpy(buffer, name, (n + 1) * sizeof(WCHAR));
        return buffer;
    }
    ApiGetDriverDir(printer, buffer, size);
    size_t d = WideLength(buffer);
    if (!d || d + n + 1 > size) {
        buffer[0] = 0;
        return buffer;
    }
    memcpy(buffer + d, name, (n + 1) * sizeof(WCHAR));
    return buffer;
}

INT32 ApiReadModelIniInt(LPCSTR queueName, LPCWSTR section, LPCWSTR key)
{
    if (!queueName) return -1;
    WCHAR name[API_NAME_CHARS];
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, queueName, -1, name, API_NAME_CHARS)) return -1;
    name[API_NAME_CHARS - 1] = 0;
    HANDLE printer = NULL;
    if (!OpenPrinterW(name, &printer, NULL)) return -1;
    WCHAR path[MAX_PATH];
    ApiGetModelIniPath(printer, path, MAX_PATH);
    ClosePrinter(printer);
    if (!path[0]) return -1;
    return (INT32)IniGetInt(section, key, -1, path);
}

INT32 ApiReadModelApiVersion(LPCSTR queueName) { return ApiReadModelIniInt(queueName, TEXT("VPLXAPI"), TEXT("VPLXAPIVer")); }

// The same by printer handle with default 0 (0 for an empty path).
static INT32 ApiReadModelIniFlags(HANDLE printer, LPCWSTR section, LPCWSTR key)
{
    WCHAR path[MAX_PATH];
    ApiGetModelIniPath(printer, path, MAX_PATH);
    if (!path[0]) return 0;
    return (INT32)IniGetInt(section, key, 0, path);
}

static UINT32 Func1(HANDLE printer) { return (UINT32)ApiReadModelIniFlags(printer, TEXT("VPLXAPI"), TEXT("VPLXAPIFunc1")); }

INT32 ApiFuncFlagSet(DriverContext* ctx, UINT32 mask) { return ctx && (Func1(ctx->printer) & mask) ? 1 : 0; }
INT32 ApiFuncBit0(DriverContext* ctx) { return ApiFuncFlagSet(ctx, 1); }
INT32 ApiFuncBit1(DriverContext* ctx) { return ApiFuncFlagSet(ctx, 2); }
INT32 ApiFuncBit2(HANDLE printer) { return (Func1(printer) & 4) ? 1 : 0; }

void ApiSetOsKind(DriverContext* ctx)
{
    INT32 kind;
    if (!EnvIsWin9x()) {
        kind = EnvIsNt5OrLater() ? 2 : 1;
    } else {
        OSVERSIONINFOW v;
        memset(&v, 0, sizeof v);
        v.dwOSVersionInfoSize = sizeof v;
        kind = GetVersionExW(&v) && v.dwPlatformId == 1 && v.dwMinorVersion != 0 ? 3 : 0;
    }
    ItemSetStoredValueById(ctx, ITEM_vdmOSKind, kind, NULL);
}

static INT32 ApiIsTerminalServerSession(DriverContext* ctx)
{
    return !EnvIsWin9x() && ItemGetStoredValueById(ctx, ITEM_vdmTSE, NULL) ? 1 : 0;
}

INT32 ApiIsTerminalServerUser(DriverContext* ctx)
{
    return ApiIsTerminalServerSession(ctx) && !ItemGetStoredValueById(ctx, ITEM_vdmAdmin, NULL) ? 1 : 0;
}

static INT32 OpenInto(DriverContext* ctx, LPWSTR name, HANDLE* printer)
{
    HANDLE h = NULL;
    if (!name || !name[0] || !OpenPrinterW(name, &h, NULL)) return 0;
    ctx->printer = h;
    ctx->secondPrinter = h;
    *printer = h;
    return 1;
}

static INT32 ApiOpenPrinterByName(DriverContext* ctx, HANDLE* printer)
{
    return OpenInto(ctx, LocGetPrinterName(ctx), printer);
}

// The queue opened by the context's printer name, or by the second name (a connection's name
// as the application gave it, kept at enable); the handle goes into both printer fields.
static INT32 ApiOpenPrinterBySecondName(DriverContext* ctx, HANDLE* printer)
{
    ApiContextState* st = ApiGetContextState(ctx);
    return st ? OpenInto(ctx, st->secondPrinterName, printer) : 0;
}

INT32 ApiOpenPrinter(DriverContext* ctx, HANDLE* printer)
{
    LPWSTR name = ctx && ctx->work ? LocGetPrinterName(ctx) : NULL;
    if (!name || !name[0] || !printer) return 0;
    // A connection's qualified name is the server's view; the queue opens by the name the
    // application gave.
    if (EnvIsVistaOrLater() && name[0] == '\\' && name[1] == '\\') return ApiOpenPrinterBySecondName(ctx, printer);
    return ApiOpenPrinterByName(ctx, printer);
}

BOOL ApiClosePrinter(HANDLE printer) { return ClosePrinter(printer); }

void ApiApplyShiftDefaults(DriverContext* ctx)
{
    DescNumericRange range;
    if (DescGetNodeNumericRange(DescGetNodeForItem(ITEM_vdmShiftMarginY, ctx), &range)) return;
    ItemSetOptionValueById(ctx, ITEM_vdmShiftDir, DescGetFeatureDefault(ITEM_vdmShiftDir, ctx), NULL);
    ItemSetOptionValueById(ctx, ITEM_vdmShiftMarginX, DescGetFeatureDefault(ITEM_vdmShiftMarginX, ctx), NULL);
}

void ApiPrepareQualitySlot(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    LPWSTR ini = LocGetUserIniPath(ctx);
    if (!ini || !ini[0]) return;
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!section || !section[0]) return;
    WCHAR value[MAX_PATH];
    IniGetString(section, TEXT("QualityList0"), TEXT(""), value, MAX_PATH, ini);
    size_t n = WideLength(value), dot = 0;
    BOOL found = FALSE;
    for (size_t i = 0; i < n; i++)
        if (value[i] == u'.') {
            dot = i;
            found = TRUE;
        }
    if (!found || dot == 0) return;
    value[dot - 1] = u'y';
    IniWriteString(section, TEXT("QualityList128"), value, ini);
    WCHAR name[MAX_PATH];
    name[0] = 0;
    ResLoadLibraryString(ctx, STR_APPLICATION_QUALITY, name, MAX_PATH);
    IniWriteString(section, TEXT("QualityList128Name"), name, ini);
}

#define API_STAMP_SLOT 256

INT32 ApiHasApiStampSlot(DriverContext* ctx)
{
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmWmKind);
    LPWSTR ini = LocGetUserIniPath(ctx);
    // The settings file names an item by its key, or by the item's own name when it has none.
    LPCWSTR key = d && d->keyName ? d->keyName : d && d->aux ? d->aux->itemName : NULL;
    if (!key || !ini || !ini[0]) return 0;
    WCHAR section[64], value[16];
    UsetFormatStampSection(section, API_STAMP_SLOT, ctx);
    value[0] = 0;
    IniGetString(section, key, TEXT(""), value, 16, ini);
    return value[0] != 0 ? 1 : 0;
}

void ApiPrepareStampSlot(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ApiHasApiStampSlot(ctx)) return;
    if (!CtxPushDevmodeHistory(ctx)) return;
    UsetLoadStampIndex(ctx, 0);
    ItemDescriptor* name = ItemFindById(ctx, ITEM_wdmWmCharName);
    if (name) ItemSetString(ctx, name, TEXT(""));
    UsetSaveStampIndex(ctx, API_STAMP_SLOT);
    CtxPopDevmodeHistory(ctx, TRUE);
}

// The margin group back to its defaults: vdmShiftDir to its description default, the shift and
// odd/even margins, the header/footer switches, edge corner, crops and creep margins to 0.
static void ApiResetMarginGroup(DriverContext* ctx)
{
    static const UINT16 zero[] = {ITEM_vdmShiftMarginX,         ITEM_vdmShiftMarginY,          ITEM_vdmMarginOdd,
                                  ITEM_vdmMarginEven,           ITEM_vdmHFFuncSelectDate,      ITEM_vdmHFFuncSelectPage,
                                  ITEM_vdmHFFuncSelectString,   ITEM_vdmFunc2SelectEdgeCorner, ITEM_vdmFuncSelectCrops,
                                  ITEM_vdmFuncSelectCropsFirst, ITEM_vdmCreepMarginInside,     ITEM_vdmCreepMarginOutside};
    if (!ctx) return;
    ItemSetOptionValueById(ctx, ITEM_vdmShiftDir, DescGetFeatureDefault(ITEM_vdmShiftDir, ctx), NULL);
    for (UINT16 item : zero) ItemSetStoredValueById(ctx, item, 0, NULL);
}

void ApiResetMarginGroupIfOff(DriverContext* ctx)
{
    if (ctx && !ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, NULL)) ApiResetMarginGroup(ctx);
}

INT32 ApiIsMarginRecordKind(DriverContext* ctx, UINT32 kind)
{
    return ctx && (kind == 14 || kind == 15) && ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, NULL) ? 1 : 0;
}

void ApiRerunResolutionActions(DriverContext* ctx)
{
    const FeatureNode* node = ctx ? ApiFindItemNode(ITEM_vdmDstResolutionBoth, ctx) : NULL;
    if (!node) return;
    ItemSetStoredValueById(ctx, ITEM_wdmCtrlWorkPrompt, 1, NULL);
    RuleRunNodeActions(node, ctx);
    ItemSetStoredValueById(ctx, ITEM_wdmCtrlWorkPrompt, 0, NULL);
}

void PrnDataSavePrinterClassItems(DriverContext* ctx)
{
    if (ctx) PrnDataSaveItems(ctx->printer, ctx, 3, 2);
}

void ApiNotifyItemChange(DriverContext* ctx, UINT16 code)
{
    if (!ctx) return;
    if (code == 1) ItemUpdateAfterPaperChange(ctx, 1);
    else CtxQueryFeatureModules(ctx, code);
}

BYTE* ApiSnapshotSection3(DriverContext* ctx)
{
    BYTE* section = ctx ? CtxGetDevmodeSection3(ctx) : NULL;
    UINT32 size = DmGetSection3Size();
    if (!section || !size) return NULL;
    BYTE* copy = (BYTE*)UtilAllocZero(size);
    if (copy) memcpy(copy, section, size);
    return copy;
}

void ApiRestoreSection3Snapshot(DriverContext* ctx, BYTE* copy, BOOL restore)
{
    if (!copy) return;
    BYTE* section = restore && ctx ? CtxGetDevmodeSection3(ctx) : NULL;
    if (section) memcpy(section, copy, DmGetSection3Size());
    UtilFreeGlobal(copy);
}

void ApiRefreshControlNode(UINT16 item, DriverContext* ctx)
{
    const ItemPlacementRow* place = ctx ? TblFindItemPlacement(item) : NULL;
    if (!place || !place->pageId || !place->controlId) return;
    PageRow* page = CtxFindPageById(ctx, place->pageId);
    ControlRow* control = page ? CtxFindControlByItem(ctx, page, place->controlId) : NULL;
    if (control) control->node = DescFindNodeByNameIndex(control->symbolId, ctx);
}

INT32 ApiIsApiQualityMacro(DriverContext* ctx)
{
    return ItemGetStoredValueById(ctx, ITEM_vdmUseUserMacro, NULL) &&
                   ItemGetStoredValueById(ctx, ITEM_vdmUserPrintMacro, NULL) == 160
               ? 1
               : 0;
}

BYTE* ApiSnapshotDevmode(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return NULL;
    UINT size = DmGetExchangeSize();
    BYTE* copy = (BYTE*)UtilAllocZero(size);
    if (copy) memcpy(copy, ctx->values, size);
    return copy;
}

void ApiRestoreDevmodeSnapshot(DriverContext* ctx, BYTE* copy, BOOL restore)
{
    if (!copy) return;
    if (restore && ctx && ctx->values) memcpy(ctx->values, copy, DmGetExchangeSize());
    UtilFreeGlobal(copy);
}
