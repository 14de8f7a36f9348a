// Merging new chapter pages into the table. The new table is built apart and replaces the old
// one only when every check passes, so a refused add leaves the table, wdmChapterNum and the
// used-tray settings exactly as they were. The checks keep the table's invariants: entries
// sorted by distinct pages, no page inside a page range, kind-0 entries on at most the tray
// limit of distinct trays, and no print-2 entry on the tray of a print-1 entry.
#include "cover_chapters.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/base/static_tables.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"

// The build switch that picks the other wording of the page-character warning.
enum { FEATURE_BIT_ALT_CHAPTER_CHARS = 9 };

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// The last page of an entry: for a page range the number after its "-" (the text's own number
// without one), else its page.
static INT32 LastPage(INT32 page, BYTE kind, const WCHAR* text)
{
    if (kind != PG_CHAPTER_KIND_RANGE) return page;
    INT32 i = 0;
    while (i < PG_CHAPTER_RANGE_CHARS && text[i] && text[i] != '-') i++;
    if (i < PG_CHAPTER_RANGE_CHARS && text[i] == '-') i++;
    else i = 0;
    INT32 v = 0;
    for (; i < PG_CHAPTER_RANGE_CHARS && text[i] >= '0' && text[i] <= '9'; i++) {
        v = v * 10 + (text[i] - '0');
        if (v > PG_CHAPTER_PAGE_LAST) return PG_CHAPTER_PAGE_LAST;
    }
    return v < page ? page : v;
}

static BOOL Within(INT32 v, INT32 lo, INT32 hi) { return v >= lo && v <= hi; }

// Overlap of a new entry [s, e] with the old entries: a range it touches, or (for a new range)
// an old page inside it.
static BOOL Overlaps(const ChapterRecord* old, INT32 oldCount, INT32 s, INT32 e, BOOL newIsRange)
{
    for (INT32 i = 0; i < oldCount; i++) {
        const ChapterRecord* r = &old[i];
        if (r->kind == PG_CHAPTER_KIND_RANGE) {
            INT32 lo = r->page, hi = LastPage(r->page, r->kind, r->range);
            if (Within(s, lo, hi) || Within(e, lo, hi) || (s < lo && e > hi)) return TRUE;
        } else if (newIsRange && Within(r->page, s, e)) {
            return TRUE;
        }
    }
    return FALSE;
}

// The used trays of the kind-0 entries in order of first use (by tray index); 0 when they fit
// the tray limit, else the warning.
static UINT CountTrays(DriverContext* ctx, const ChapterRecord* t, INT32 n, INT16* used, INT32* usedCount)
{
    INT32 trayMax = PgCoverChapterTrayMax(ctx);
    INT32 indices[PG_CHAPTER_TRAY_SLOTS + 1];
    *usedCount = 0;
    for (INT32 i = 0; i < n; i++) {
        if (t[i].kind != PG_CHAPTER_KIND_COPY) continue;
        INT32 index = PgCoverChapterTrayIndex(ctx, t[i].tray);
        BOOL seen = FALSE;
        for (INT32 k = 0; k < *usedCount && !seen; k++) seen = indices[k] == index;
        if (seen) continue;
        if (*usedCount + 1 > trayMax) return STR_WARN_CHAPTER_TRAYS;
        indices[*usedCount] = index;
        used[*usedCount] = t[i].tray;
        (*usedCount)++;
    }
    return 0;
}

static UINT CheckPrintTrays(const ChapterRecord* t, INT32 n)
{
    for (INT32 i = 0; i < n; i++) {
        if (t[i].print != 2) continue;
        for (INT32 k = 0; k < n; k++)
            if (t[k].print == 1 && t[k].tray == t[i].tray) return STR_WARN_CHAPTER_PRINT_TRAY;
    }
    return 0;
}

INT32 PgCoverMergeChapters(DriverContext* ctx, const PgChapterPageList* list, UINT* warning)
{
    UINT dummy = 0;
    if (!warning) warning = &dummy;
    *warning = 0;
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    if (!table || !list) return 1;
    INT32 max = PgCoverChapterMax(ctx);  // the table holds at least max + 1 records
    ChapterRecord* out = (ChapterRecord*)UtilAllocZero((DWORD)records * (DWORD)sizeof(ChapterRecord));
    if (!out) return 1;

    INT32 oldCount = 0, count = PgCoverChapterCount(ctx);
    while (oldCount < count && oldCount < max && table[oldCount].page) oldCount++;
    const BYTE kind = (BYTE)Get(ctx, ITEM_wdmChapterKind);
    const BOOL isRange = kind == PG_CHAPTER_KIND_RANGE;
    const BOOL carries = kind == PG_CHAPTER_KIND_COPY || isRange;
    const INT16 tray = carries ? (INT16)Get(ctx, ITEM_wdmChapterTray) : 0;
    const BYTE print = carries ? (BYTE)Get(ctx, ITEM_wdmChapterPrint) : 0;
    const BOOL coverFirst = Get(ctx, ITEM_vdmFuncSelectCover) && Get(ctx, ITEM_vdmCoverType) != 1;
    INT32 newCount = list->count < PG_CHAPTER_LIST_ROWS ? list->count : PG_CHAPTER_LIST_ROWS;

    INT32 n = 0, oi = 0, ni = 0;
    UINT refused = 0;
    while (!refused && (oi < oldCount || ni < newCount)) {
        if (n >= max) {
            refused = STR_WARN_CHAPTER_FULL;
            break;
        }
        if (ni < newCount) {
            INT32 page = list->pages[ni];
            INT32 s = page, e = LastPage(page, kind, list->texts[ni]);
            if (page < 1 || page > PG_CHAPTER_PAGE_LAST || Overlaps(table, oldCount, s, e, isRange)) {
                refused = page < 1 || page > PG_CHAPTER_PAGE_LAST ? STR_WARN_CHAPTER_SYNTAX : STR_WARN_CHAPTER_OVERLAP;
                break;
            }
            if (isRange && coverFirst && s == 1) {
                refused = STR_WARN_CHAPTER_COVER;
                break;
            }
            if (n > 0 && out[n - 1].page == page) {
                ni++;
                continue;
            }
            if (oi >= oldCount || page <= table[oi].page) {
                ChapterRecord* r = &out[n];
                r->page = (INT16)page;
                r->kind = kind;
                r->tray = tray;
                r->print = print;
                if (isRange) memcpy(r->range, list->texts[ni], sizeof r->range);
                r->range[PG_CHAPTER_RANGE_CHARS - 1] = 0;
                if (oi < oldCount && table[oi].page == page) oi++;
                ni++;
                n++;
                continue;
            }
        }
        out[n++] = table[oi++];
    }

    INT16 used[PG_CHAPTER_TRAY_SLOTS];
    INT32 usedCount = 0;
    if (!refused) refused = CountTrays(ctx, out, n, used, &usedCount);
    if (!refused) refused = CheckPrintTrays(out, n);
    if (!refused) {
        memcpy(table, out, (SIZE_T)records * sizeof(ChapterRecord));
        for (INT32 k = 0; k < usedCount; k++) ItemSetStoredValueById(ctx, PgCoverUsedTraySetting(k), used[k], NULL);
        if (usedCount) ItemSetStoredValueById(ctx, ITEM_wdmChapterTrayNum, usedCount, NULL);
        ItemSetStoredValueById(ctx, ITEM_wdmChapterNum, n, NULL);
    }
    UtilFreeGlobal(out);
    *warning = refused;
    return refused ? 1 : 0;
}

INT32 PgCoverAddPageText(DriverContext* ctx, LPCWSTR text, UINT* warning)
{
    UINT dummy = 0;
    if (!warning) warning = &dummy;
    *warning = 0;
    if (!text) return 0;
    if (!PgCoverCheckPageChars(text)) {
        *warning = TblTestFeatureBit(FEATURE_BIT_ALT_CHAPTER_CHARS) ? STR_WARN_CHAPTER_CHARS_ALT : STR_WARN_CHAPTER_CHARS;
        return 1;
    }
    LPWSTR work = (LPWSTR)UtilAllocZero(PG_CHAPTER_TEXT_CHARS * sizeof(WCHAR));
    PgChapterPageList* list = (PgChapterPageList*)UtilAllocZero(sizeof(PgChapterPageList));
    INT32 result = 0;
    if (work && list) {
        INT32 i = 0;
        for (; i < PG_CHAPTER_TEXT_CHARS - 1 && text[i]; i++) work[i] = text[i];
        INT32 kind = (INT32)(BYTE)Get(ctx, ITEM_wdmChapterKind);
        INT32 found = PgCoverParsePageText(work, kind, PgCoverChapterMax(ctx), list, warning);
        if (found < 0) {
            result = 1;
        } else if (found > 0) {
            PgCoverSortPages(list);
            result = PgCoverMergeChapters(ctx, list, warning);
        }
    }
    UtilFreeGlobal(work);
    UtilFreeGlobal(list);
    return result;
}
