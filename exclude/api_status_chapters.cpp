// Status 67, the chapters of a document: switch chapters on or off, add a chapter (a start page
// with its tray and print kind, or a page range with its tray), delete one, clear them all, and
// read one back. The chapter table itself is the chapter operations' (api_chapter_profile.h);
// the stored chapters are loaded afresh before every request.
#include "api_status_int.h"
#include "api_status_ids.h"
#include "api_model.h"
#include <string.h>
#include <strsafe.h>
#include "api_allowed.h"
#include "api_chapter_profile.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/devmode_doc_state.h"

#define CH(field) API_RECORD_OFFSET(ApiChapterRecord, field)
enum {
    CH_OFF_SWITCH = CH(chapterSwitch),
    CH_OFF_OP = CH(operation),
    CH_OFF_COUNT = CH(count),
    CH_OFF_NUMBER = CH(number),
    CH_OFF_START = CH(startPage),
    CH_OFF_KIND = CH(kind),
    CH_OFF_TRAY = CH(tray),
    CH_OFF_PRINT = CH(print),
    CH_OFF_END = CH(endPage),
    CH_OP_NONE = 0,
    CH_OP_ADD = 1,
    CH_OP_DELETE = 2,
    CH_OP_CLEAR = 3,
    CH_PAGE_LAST = 30000,
    CH_ERR_CONFLICT = 15,
};

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }

// The stored chapters, loaded again from the user settings file.
static void ReloadChapters(DriverContext* ctx)
{
    if (ctx->work) ctx->work->document->chapterItemsLoaded = 0;
    CtxNotifyLoadDeferredItems(ctx);
}

static INT32 Fail(DriverContext* ctx, INT32 code)
{
    if (code) ApiStatusSetError(ctx, code);
    return -1;
}

static INT32 CheckAdd(DriverContext* ctx, const BYTE* r, UINT32 version)
{
    UINT32 start = RecU32(r, CH_OFF_START), kind = RecU32(r, CH_OFF_KIND), tray = RecU32(r, CH_OFF_TRAY),
           print = RecU32(r, CH_OFF_PRINT);
    if (start < 1 || start > CH_PAGE_LAST) return -1;
    if (kind != 0 && kind != 1 && !(kind == 3 && ApiGetCurrentVersion() >= 15)) return -1;
    if (kind == 0) {
        if (!ApiStatusAccepted(ctx, ITEM_wdmChapterTray, tray) || print > 2) return -1;
        if (print == 2 && !Stored(ctx, ITEM_vdmFuncSelectDuplex)) return Fail(ctx, CH_ERR_CONFLICT);
        Put(ctx, ITEM_wdmChapterTray, tray);
        if (ItemGetValueSelectStateActive(ItemFindById(ctx, ITEM_wdmChapterPrint), ITEM_wdmChapterPrint, print, ctx) == 4)
            return Fail(ctx, CH_ERR_CONFLICT);
    } else if (kind == 3) {
        if (!ApiStatusAccepted(ctx, ITEM_wdmChapterTray, tray)) return -1;
        UINT32 end = RecU32(r, CH_OFF_END);
        if (version >= 2 && (end < 1 || end > CH_PAGE_LAST || end < start)) return -1;
    }
    return 1;
}

INT32 ApiStatusSetChapters(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 2 ? 2 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_CHAPTERS, version)) return -1;
    UINT32 on = RecU32(r, CH_OFF_SWITCH), op = RecU32(r, CH_OFF_OP);
    if (on > 1) return -1;
    ReloadChapters(ctx);
    LONG_PTR count = Stored(ctx, ITEM_wdmChapterNum);
    if (op == CH_OP_NONE) {
        Put(ctx, ITEM_vdmFuncSelectChapter, on == 1 && count == 0 ? 0 : (LONG_PTR)on);
        return 1;
    }
    Put(ctx, ITEM_vdmFuncSelectChapter, 1);
    if (op > CH_OP_CLEAR) return -1;
    UINT32 number = RecU32(r, CH_OFF_NUMBER);
    if (op == CH_OP_DELETE && (number < 1 || (LONG_PTR)number > count)) return -1;
    if (op == CH_OP_ADD && CheckAdd(ctx, r, version) != 1) return -1;
    Put(ctx, ITEM_vdmFuncSelectChapter, on);
    ChapterProfileOpRecord rec;
    memset(&rec, 0, sizeof rec);
    if (op == CH_OP_ADD) {
        UINT32 kind = RecU32(r, CH_OFF_KIND), start = RecU32(r, CH_OFF_START);
        Put(ctx, ITEM_wdmChapterKind, kind);
        WCHAR page[12];
        StringCchPrintfW(page, 12, TEXT("%u"), start);
        ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmChapterPage);
        if (d) ItemSetString(ctx, d, page);
        if (kind == 0 || kind == 3) Put(ctx, ITEM_wdmChapterTray, RecU32(r, CH_OFF_TRAY));
        if (kind == 0) Put(ctx, ITEM_wdmChapterPrint, RecU32(r, CH_OFF_PRINT));
        rec.w0 = start;
        rec.w2 = version >= 2 ? RecU32(r, CH_OFF_END) : 0;
        if (!ApiStatusChapterProfileOp(ctx, API_CP_CHAPTER_INSERT, &rec) || rec.w3) return Fail(ctx, CH_ERR_CONFLICT);
        return 1;
    }
    if (op == CH_OP_DELETE) {
        rec.w0 = number - 1;
        if (!ApiStatusChapterProfileOp(ctx, API_CP_CHAPTER_DELETE, &rec) || rec.w1) return Fail(ctx, API_ERR_GENERAL);
        if (count == 1) Put(ctx, ITEM_vdmFuncSelectChapter, 0);
        return 1;
    }
    if (!ApiStatusChapterProfileOp(ctx, API_CP_CHAPTER_CLEAR, &rec) || rec.w0) return Fail(ctx, API_ERR_GENERAL);
    Put(ctx, ITEM_vdmFuncSelectChapter, 0);
    return 1;
}

INT32 ApiStatusVerifyChapters(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 op = RecU32(r, CH_OFF_OP);
    LONG_PTR count = Stored(ctx, ITEM_wdmChapterNum), chapter = Stored(ctx, ITEM_vdmFuncSelectChapter);
    switch (op) {
    case CH_OP_ADD: {
        if (count <= 0 || chapter != (LONG_PTR)RecU32(r, CH_OFF_SWITCH)) return -1;
        UINT32 kind = RecU32(r, CH_OFF_KIND);
        if (Stored(ctx, ITEM_wdmChapterKind) != (LONG_PTR)kind) return -1;
        char page[16];
        ApiItemGetText(ctx, ITEM_wdmChapterPage, page, sizeof page);
        char want[16];
        StringCchPrintfA(want, 16, "%u", RecU32(r, CH_OFF_START));
        if (strcmp(page, want) != 0) return -1;
        if ((kind == 0 || kind == 3) && Stored(ctx, ITEM_wdmChapterTray) != (LONG_PTR)RecU32(r, CH_OFF_TRAY)) return -1;
        if (kind == 0 && Stored(ctx, ITEM_wdmChapterPrint) != (LONG_PTR)RecU32(r, CH_OFF_PRINT)) return -1;
        return 1;
    }
    case CH_OP_DELETE: return count > 0 || !chapter ? 1 : -1;
    case CH_OP_CLEAR: return count > 0 ? -1 : !chapter ? 1 : -1;
    case CH_OP_NONE: return chapter == (count > 0 ? (LONG_PTR)RecU32(r, CH_OFF_SWITCH) : 0) ? 1 : -1;
    default: return 1;
    }
}

INT32 ApiStatusGetChapters(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    if (size < 0) return -1;
    if (!r) return size;
    ReloadChapters(ctx);
    LONG_PTR count = Stored(ctx, ITEM_wdmChapterNum);
    UINT32 number = RecU32(r, CH_OFF_NUMBER);
    if ((LONG_PTR)number > count) return Fail(ctx, API_ERR_NOT_VERIFIED);
    CtxNotifySettingsReloaded(ctx);
    PrnDataSavePrinterClassItems(ctx);
    RecPutU32(r, CH_OFF_SWITCH, (UINT32)Stored(ctx, ITEM_vdmFuncSelectChapter));
    RecPutU32(r, CH_OFF_COUNT, (UINT32)count);
    if (number) {
        ChapterProfileOpRecord rec;
        memset(&rec, 0, sizeof rec);
        rec.w0 = number - 1;
        if (ApiStatusChapterProfileOp(ctx, API_CP_CHAPTER_READ, &rec)) {
            RecPutU32(r, CH_OFF_START, rec.w1);
            RecPutU32(r, CH_OFF_KIND, rec.w2);
            RecPutU32(r, CH_OFF_TRAY, rec.w3);
            RecPutU32(r, CH_OFF_PRINT, rec.w4);
            if ((version ? version : 1) >= 2) RecPutU32(r, CH_OFF_END, rec.w5);
        }
    }
    return size;
}
