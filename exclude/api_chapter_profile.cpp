// The application interface's operations on the colour-profile list and the chapter table. They
// run the covers and quality modules' own procedures without any window: wherever the chapter
// page would warn, the operation reports a refusal and leaves the table as it was.
#include "api_chapter_profile.h"
#include "api_entry.h"
#include "settings/items/items.h"
#include "settings/context/context_api.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "features/cover_chapters.h"
#include "features/quality_profiles.h"
#include <strsafe.h>
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

static ItemDescriptor* ControlItem(DriverContext* ctx, ControlRow* c)
{
    return c ? (c->item ? c->item : ItemFindBySymbolCode(ctx, c->symbolId)) : NULL;
}

static INT32 LoadProfile(DriverContext* ctx, ChapterProfileOpRecord* r)
{
    PageRow* page = CtxFindPageById(ctx, PAGE_ADD_PROFILE);
    ItemDescriptor* name = ControlItem(ctx, page ? CtxFindControlByItem(ctx, page, CTL_PROFILE_NAME) : NULL);
    if (!name || !r->p1) return 0;
    PgQualityLoadProfileEntry(ctx, (INT32)r->w0);
    // The setting holds at most its size in characters; the buffer gets that and its end.
    WCHAR text[API_CP_PROFILE_NAME_CHARS] = {0};
    if (ItemStringCapacity(name) <= API_CP_PROFILE_NAME_CHARS) ItemGetString(ctx, name, text);
    lstrcpynW((LPWSTR)r->p1, text, API_CP_PROFILE_NAME_CHARS);
    return 1;
}

static INT32 InsertChapter(DriverContext* ctx, ChapterProfileOpRecord* r)
{
    if (!CtxFindPageById(ctx, PAGE_CHAPTER)) return 0;
    PgChapterPageList* list = (PgChapterPageList*)UtilAllocZero(sizeof(PgChapterPageList));
    if (!list) {
        r->w3 = 1;
        return 1;
    }
    list->count = 1;
    list->pages[0] = (INT32)r->w0;
    if (r->w2 && r->w2 != r->w0)
        StringCchPrintfW(list->texts[0], ARRAYSIZE(list->texts[0]), TEXT("%d-%d"), (int)r->w0, (int)r->w2);
    else StringCchPrintfW(list->texts[0], ARRAYSIZE(list->texts[0]), TEXT("%d"), (int)r->w0);
    UINT warning = 0;
    r->w3 = PgCoverMergeChapters(ctx, list, &warning) ? 1 : 0;
    UtilFreeGlobal(list);
    return 1;
}

static INT32 DeleteChapter(DriverContext* ctx, ChapterProfileOpRecord* r)
{
    ApiContextState* st = ApiGetContextState(ctx);
    if (st) st->chapterRecord = (INT32)r->w0;
    PageRow* page = CtxFindPageById(ctx, PAGE_CHAPTER);
    BOOL listed = page && CtxFindControlByItem(ctx, page, CTL_CHAPTER_LIST);
    r->w1 = listed && PgCoverDeleteChapter(ctx, (INT32)r->w0) ? 0 : 1;
    return 1;
}

// Operation 5 reads the saved entry, not the table: the keys of the user settings file.
static INT32 ReadChapter(DriverContext* ctx, ChapterProfileOpRecord* r)
{
    INT32 i = (INT32)r->w0;
    r->w1 = (UINT32)PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_PAGE, NULL, 0);
    r->w2 = (UINT32)PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_KIND, NULL, 0);
    r->w3 = (UINT32)PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_TRAY, NULL, 0);
    r->w4 = (UINT32)PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_PRINT, NULL, 0);
    if (r->w2 == PG_CHAPTER_KIND_RANGE) {
        WCHAR text[PG_CHAPTER_RANGE_CHARS];
        PgCoverReadChapterText(ctx, i, PG_CHAPTER_FIELD_RANGE, NULL, text, 0);
        if (!text[0]) {
            r->w5 = r->w1;
        } else {
            const WCHAR* p = text;
            while (*p && *p != '-') p++;
            p = *p ? p + 1 : text;
            UINT32 v = 0;
            for (; *p >= '0' && *p <= '9' && v <= PG_CHAPTER_PAGE_LAST; p++) v = v * 10 + (UINT32)(*p - '0');
            r->w5 = v;
        }
    }
    return 1;
}

INT32 ApiStatusChapterProfileOp(DriverContext* ctx, UINT32 op, ChapterProfileOpRecord* r)
{
    if (!ctx || !r) return 0;
    switch (op) {
    case API_CP_PROFILE_COUNT: r->w0 = (UINT32)PgQualityProfileCount(ctx); return 1;
    case API_CP_PROFILE_LOAD: return LoadProfile(ctx, r);
    case API_CP_CHAPTER_INSERT: return InsertChapter(ctx, r);
    case API_CP_CHAPTER_DELETE: return DeleteChapter(ctx, r);
    case API_CP_CHAPTER_CLEAR:
        PgCoverClearChapters(ctx);
        r->w0 = 0;
        return 1;
    case API_CP_CHAPTER_READ: return ReadChapter(ctx, r);
    case API_CP_CHAPTER_COMPARE:
        r->w2 = (UINT32)PgCoverChaptersDiffer(ctx, (const ChapterRecord*)r->p0, (const ChapterRecord*)r->p1);
        return 1;
    default: return 0;
    }
}

INT32 ApiColorProfileCount(DriverContext* ctx)
{
    ChapterProfileOpRecord r = {};
    return ApiStatusChapterProfileOp(ctx, API_CP_PROFILE_COUNT, &r) ? (INT32)r.w0 : 0;
}

INT32 ApiColorProfileName(DriverContext* ctx, INT32 index, LPWSTR text)
{
    if (!text) return 0;
    text[0] = 0;
    ChapterProfileOpRecord r = {};
    r.w0 = (UINT32)index;
    r.p1 = text;
    return ApiStatusChapterProfileOp(ctx, API_CP_PROFILE_LOAD, &r) ? 1 : 0;
}
