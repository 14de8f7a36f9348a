// The device capabilities (DeviceCapabilities on a printer of this driver): fixed answers from
// the model record, answers from the queue's printer data, stored devmode and model INI, and
// the option lists of a device-capabilities context borrowed from its cache.
#include "ui_entry.h"
#include "ui_tables.h"
#include "settings/caps/caps_lists.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "rules/rule_option_lists.h"
#include "settings/tables/item_ids.h"
#include "settings/base/storage_state.h"
#include "rules/rule_values.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/caps/caps_resolutions.h"

namespace {
const UINT32 kMergeForCaps = 0x1000008;
const UINT16 kReuseAnyHandle = CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE;
const DWORD kFail = (DWORD)-1;

// Bits of the two lock bytes (CapsTestBit's bit numbers).
enum {
    LOCK0_BIT_NUP = 3,
    LOCK0_BIT_NUP_ALL = 4,
    LOCK0_BIT_DUPLEX = 5,
    LOCK1_BIT_COLOR = 0,
};

DWORD Answer(LONG v) { return (DWORD)v; }

// The queue's stored devmode: the exchange size, as much of the stored one as it holds, the
// rest zero. NULL when the queue has none or memory is short; freed with UtilFreeGlobal.
DEVMODEW* CopyPrinterDevmode(HANDLE printer)
{
    PRINTER_INFO_2W* pi2 = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!pi2) return NULL;
    DEVMODEW* copy = NULL;
    const DEVMODEW* stored = pi2->pDevMode;
    if (stored) {
        copy = (DEVMODEW*)UtilAllocZero(UI_EXCHANGE_SIZE);
        if (copy) {
            SIZE_T have = (SIZE_T)stored->dmSize + stored->dmDriverExtra;
            CopyMemory(copy, stored, have < (SIZE_T)UI_EXCHANGE_SIZE ? have : (SIZE_T)UI_EXCHANGE_SIZE);
        }
    }
    UtilFreeGlobal(pi2);
    return copy;
}

BYTE LockByte(HANDLE printer, UINT16 item)
{
    BYTE b = 0;
    if (!PrnDataGetLockInfoBits(printer, &b, item)) b = 0;
    return b;
}

DWORD CapsDuplex(HANDLE printer)
{
    const ItemDescriptor* d = ItemFindById(TblGetTemplateContext(), ITEM_vdmSourceOptionTypeDuplex);
    if (!d || !d->keyName) return kFail;
    DWORD value = 0, type = 0, needed = 0;
    if (GetPrinterDataW(printer, (LPWSTR)d->keyName, &type, (LPBYTE)&value, sizeof value, &needed) != ERROR_SUCCESS ||
        needed != sizeof value)
        return kFail;
    if (value) return 1;
    return (DWORD)CapsTestBit(LockByte(printer, ITEM_vdmLock000InfoBitDefault), LOCK0_BIT_DUPLEX);
}

// 1 for a colour machine, unless colour is locked and the devmode prints monochrome.
DWORD ColorDeviceOf(HANDLE printer, const DEVMODEW* dm)
{
    if (!(DmGetMachineTypeBits(dm) & 1)) return 0;
    if (CapsTestBit(LockByte(printer, ITEM_vdmLock001InfoBitColor), LOCK1_BIT_COLOR) && dm->dmColor == DMCOLOR_MONOCHROME)
        return 0;
    return 1;
}

DWORD CapsFromContext(HANDLE printer, WORD index, PVOID output, const DEVMODEW* devmode);

// From the queue's stored devmode; a queue that has none yet (a printer nobody saved settings
// of) answers from the default devmode the driver gives it, so that a colour printer is one
// from its first use on.
DWORD CapsColorDevice(HANDLE printer)
{
    DEVMODEW* dm = CopyPrinterDevmode(printer);
    if (!dm) return CapsFromContext(printer, DC_COLORDEVICE, NULL, NULL);
    DWORD r = ColorDeviceOf(printer, dm);
    UtilFreeGlobal(dm);
    return r;
}

DWORD CapsNup(HANDLE printer, PVOID output)
{
    INT32 rows = 0;
    const NupRow* table = TblGetNupTable(&rows);
    BYTE lock = LockByte(printer, ITEM_vdmLock000InfoBitDefault);
    UINT32* out = (UINT32*)output;
    if (!CapsTestBit(lock, LOCK0_BIT_NUP) || CapsTestBit(lock, LOCK0_BIT_NUP_ALL)) {
        for (INT32 i = 0; out && i < rows; i++) out[i] = table[i].pagesPerSheet;
        return (DWORD)rows;
    }
    if (!out) return 2;
    DEVMODEW* dm = CopyPrinterDevmode(printer);
    if (!dm) return 0;
    UINT32 kind = DmGetNUPPOSTKind(dm);
    UtilFreeGlobal(dm);
    DWORD n = 0;
    for (INT32 i = 0; i < rows; i++)
        if (table[i].index == 0 || table[i].index == kind) out[n++] = table[i].pagesPerSheet;
    return n;
}

DWORD CapsPrintRatePpm(HANDLE printer)
{
    WCHAR* path = (WCHAR*)UtilAllocZero(MAX_PATH * sizeof(WCHAR));
    WCHAR* driver = (WCHAR*)UtilAllocZero(ENV_NAME_CHARS * sizeof(WCHAR));
    DWORD r = 0;
    if (path && driver && LocGetModelIniPathByHandle(printer, path, MAX_PATH) && path[0] &&
        LocGetDriverNameByHandle(printer, driver, ENV_NAME_CHARS)) {
        UINT v = IniGetInt(driver, TEXT("PPM"), 0, path);
        r = (DWORD)(INT32)v;
    }
    UtilFreeGlobal(path);
    UtilFreeGlobal(driver);
    return r;
}

// The answers of the template context and constants.
DWORD FixedAnswer(WORD index, PVOID output)
{
    DriverContext* t = TblGetTemplateContext();
    switch (index) {
    case DC_MINEXTENT:
    case DC_MAXEXTENT: return Answer(CapsGetPaperExtent(t, (POINTS*)output, index));
    case DC_SIZE: return UI_PUBLIC_SIZE;
    case DC_EXTRA: return UI_PRIVATE_SIZE;
    case DC_VERSION: return MiGetNumber(t, MI_SPEC_VERSION);
    case DC_DRIVER: return MiGetNumber(t, MI_DRIVER_VERSION);
    case DC_FILEDEPENDENCIES: return 0;
    case DC_ORIENTATION: return MiGetNumber(t, MI_ROTATION);
    case DC_COPIES: return MiGetNumber(t, MI_MAX_COPIES);
    case DC_PERSONALITY:
        if (output) {
            ZeroMemory(output, UI_PERSONALITY_CHARS * sizeof(WCHAR));
            lstrcpynW((LPWSTR)output, UI_PERSONALITY, UI_PERSONALITY_CHARS);
        }
        return 1;
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    default: return kFail;  // DC_MANUFACTURER, DC_MODEL, DC_PRINTERMEM
    }
}

BOOL IsFixed(WORD index)
{
    switch (index) {
    case DC_MINEXTENT:
    case DC_MAXEXTENT:
    case DC_SIZE:
    case DC_EXTRA:
    case DC_VERSION:
    case DC_DRIVER:
    case DC_FILEDEPENDENCIES:
    case DC_ORIENTATION:
    case DC_COPIES:
    case DC_MANUFACTURER:
    case DC_MODEL:
    case DC_PERSONALITY:
    case DC_PRINTRATEUNIT:
    case DC_PRINTERMEM: return TRUE;
    default: return FALSE;
    }
}

// The answers of a merged device-capabilities context.
DWORD ContextAnswer(DriverContext* ctx, WORD index, PVOID output)
{
    const INT32 all = 0x7FFFFFFF;
    switch (index) {
    case DC_FIELDS: return CtxGetDevmode(ctx) ? CtxGetDevmode(ctx)->dmFields : kFail;
    case DC_PAPERS: return Answer(CapsListItemCodes(ctx, (UINT16*)output, all, ITEM_dmPaperSize));
    case DC_PAPERSIZE: return Answer(CapsPaperSizes(ctx, (INT32*)output, all));
    case DC_BINS: return Answer(CapsListTrayCodes(ctx, (UINT16*)output, all));
    case DC_BINNAMES: return Answer(CapsListTrayNames(ctx, (LPWSTR)output, UI_BIN_NAME_CHARS, all));
    case DC_ENUMRESOLUTIONS: return Answer(CapsEnumResolutions(ctx, (INT32*)output, all, CAPS_RESOLUTION_PAIRS));
    case DC_TRUETYPE:
        return (ItemGetStoredValueById(ctx, ITEM_vdmFrontFunc, NULL) & 1) ? DCTT_BITMAP | DCTT_SUBDEV : DCTT_BITMAP;
    case DC_PAPERNAMES: return Answer(CapsListItemNames(ctx, (LPWSTR)output, UI_PAPER_NAME_CHARS, all, ITEM_dmPaperSize));
    case DC_COLLATE: return ItemCanCollate(ctx) ? 1 : 0;
    case DC_MEDIAREADY: return Answer(CapsMediaReady(ctx, (LPWSTR)output));
    case DC_STAPLE: return RuleValueIsSelectable(ctx, ITEM_vdmStapleType) ? 1 : 0;
    case DC_COLORDEVICE: return CtxGetDevmode(ctx) ? ColorDeviceOf(ctx->printer, CtxGetDevmode(ctx)) : kFail;
    default: return kFail;  // DC_BINADJUST, DC_EMF_COMPLIANT, DC_DATATYPE_PRODUCED
    }
}

// Queues that passed the check before a device-capabilities context (renamed, or the upgrade
// check answered 1) less than the context cache's lifetime ago, by printer name and user: an
// application asks a dozen capabilities in a row, each through a handle of its own, and the
// check stands for all of them as the context cached after the first one does. The user is part
// of the key because the check makes the user's own settings file on a terminal server.
const DWORD kUserChars = 257;
struct CheckedQueue {
    WCHAR name[ENV_NAME_CHARS];
    WCHAR user[kUserChars];
    ULONGLONG tick;  // GetTickCount64 when it passed; 0 for an empty slot
};
const UINT kCheckedSlots = 4;
CheckedQueue g_checked[kCheckedSlots];
UINT g_checkedNext;
LONG volatile g_checkedLock;

void LockChecked()
{
    while (InterlockedCompareExchange(&g_checkedLock, 1, 0) != 0) Sleep(0);
}
void UnlockChecked() { InterlockedExchange(&g_checkedLock, 0); }

// The calling user's name; an empty name when it cannot be had.
void CurrentUser(WCHAR (&user)[kUserChars])
{
    DWORD chars = kUserChars;
    if (!GetUserNameW(user, &chars)) user[0] = 0;
}

BOOL RecentlyChecked(const PRINTER_INFO_2W* pi2)
{
    if (!pi2 || !pi2->pPrinterName) return FALSE;
    WCHAR user[kUserChars];
    CurrentUser(user);
    ULONGLONG now = GetTickCount64();
    BOOL hit = FALSE;
    LockChecked();
    for (UINT i = 0; i < kCheckedSlots && !hit; i++)
        hit = g_checked[i].tick && now - g_checked[i].tick < CTX_CACHE_LIFETIME_MS &&
              lstrcmpiW(g_checked[i].name, pi2->pPrinterName) == 0 && lstrcmpiW(g_checked[i].user, user) == 0;
    UnlockChecked();
    return hit;
}

void NoteChecked(const PRINTER_INFO_2W* pi2)
{
    if (!pi2 || !pi2->pPrinterName || lstrlenW(pi2->pPrinterName) >= ENV_NAME_CHARS) return;
    WCHAR user[kUserChars];
    CurrentUser(user);
    ULONGLONG now = GetTickCount64();
    LockChecked();
    UINT slot = g_checkedNext;
    for (UINT i = 0; i < kCheckedSlots; i++)
        if (g_checked[i].tick && lstrcmpiW(g_checked[i].name, pi2->pPrinterName) == 0 &&
            lstrcmpiW(g_checked[i].user, user) == 0)
            slot = i;
    if (slot == g_checkedNext) g_checkedNext = (g_checkedNext + 1) % kCheckedSlots;
    lstrcpynW(g_checked[slot].name, pi2->pPrinterName, ENV_NAME_CHARS);
    lstrcpynW(g_checked[slot].user, user, kUserChars);
    g_checked[slot].tick = now ? now : 1;
    UnlockChecked();
}

BOOL QueueChecked(HANDLE printer, UiQueue* q)
{
    if (RecentlyChecked(q->pi2)) return TRUE;
    if (!EnvIsPrinterRenamed(printer, q->pi2) && UiCheckQueue(q, 0) != 1) return FALSE;
    NoteChecked(q->pi2);
    return TRUE;
}

DWORD CapsFromContext(HANDLE printer, WORD index, PVOID output, const DEVMODEW* devmode)
{
    UiQueue q = {};
    if (!UiQueueBeginWithCleanUp(printer, &q)) {
        UiQueueEnd(&q);
        return kFail;
    }
    DWORD r = kFail;
    if (QueueChecked(printer, &q)) {
        // The spooler opens a handle of its own for every call: a context cached for this
        // printer under another handle is reused and takes the caller's handles.
        DriverContext* ctx = CtxOpenWithFlags(printer, printer, NULL, kReuseAnyHandle, CTX_KIND_DEVCAPS, q.pi2, q.di3);
        if (ctx) {
            BOOL merged = index == DC_TRUETYPE || index == DC_DATATYPE_PRODUCED ||
                          DmMergeRemembered(ctx, devmode, kMergeForCaps);
            if (merged) r = ContextAnswer(ctx, index, output);
            CtxDestroy(ctx, CTX_RELEASE_CACHE_DEVCAPS);
        }
    }
    UiQueueEnd(&q);
    return r;
}
}

INT32 CapsMediaReady(DriverContext* ctx, LPWSTR names)
{
    UINT16 seen[UI_TRAY_FIELDS];
    INT32 n = 0;
    BOOL customLoaded = FALSE;
    for (UINT16 j = 0; j < UI_TRAY_FIELDS; j++) {
        if (!ItemGetStoredValueById(ctx, (UINT16)(ITEM_vdmTrayField0 + j), NULL)) continue;
        UINT16 item = (UINT16)(ITEM_vdmTray1Paper + j);
        UINT16 paper = (UINT16)ItemGetStoredValueById(ctx, item, NULL);
        if (!paper) continue;
        BOOL dup = FALSE;
        for (INT32 k = 0; k < n && !dup; k++) dup = seen[k] == paper;
        if (dup) continue;
        if (names) {
            LPWSTR field = names + (SIZE_T)n * UI_PAPER_NAME_CHARS;
            ZeroMemory(field, UI_PAPER_NAME_CHARS * sizeof(WCHAR));
            const FreeSizeSlot* slot = NULL;
            if (UsetIsFreeSizePaper(paper)) {
                if (!customLoaded) UsetLoadFreeSizeList(ctx);
                customLoaded = TRUE;
                slot = UsetGetFreeSizeSlot(ctx, UsetPaperIdToSlot(paper, ctx));
            }
            if (slot) lstrcpynW(field, slot->name, UI_PAPER_NAME_CHARS);
            else ResLoadString(ctx, (UINT)ItemGetOptionValueById(ctx, item, NULL), field, UI_PAPER_NAME_CHARS, TRUE);
        }
        seen[n++] = paper;
    }
    // Like every list answer, a list that comes out empty answers -1.
    return n > 0 ? n : -1;
}

INT32 CapsTestBit(UINT32 value, UINT32 bit) { return (INT32)(((value & 0xFF) >> (bit & 31)) & 1); }

DWORD UiDeviceCapabilities(HANDLE printer, LPCWSTR device, WORD index, PVOID output, const DEVMODEW* devmode)
{
    (void)device;
    if (index < DC_FIELDS || index > DC_NUP) return kFail;
    if (IsFixed(index)) return FixedAnswer(index, output);
    switch (index) {
    case DC_DUPLEX: return CapsDuplex(printer);
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return CapsPrintRatePpm(printer);
    case DC_COLORDEVICE: return CapsColorDevice(printer);
    case DC_NUP: return CapsNup(printer, output);
    default: return CapsFromContext(printer, index, output, devmode);
    }
}
