// The page text of the chapter page: "3,1,2", "5-3", "1,4-6,9". Ranges are read first, left to
// right, and cut out of the text; the single numbers left are read after them. Page numbers
// are 1-30000; a number is read from its leading digits and never grows past 30001, however
// many digits it has.
#include "cover_chapters.h"
#include <strsafe.h>
#include "settings/resources/res_string_ids.h"

enum { NUMBER_CAP = PG_CHAPTER_PAGE_LAST + 1 };

BOOL PgCoverCheckPageChars(LPCWSTR text)
{
    for (; text && *text; text++)
        if (!((*text >= '0' && *text <= '9') || *text == ',' || *text == '-')) return FALSE;
    return TRUE;
}

static INT32 Length(LPCWSTR s)
{
    INT32 n = 0;
    while (s[n]) n++;
    return n;
}

// The number of the leading digits at s (0 without any), capped at NUMBER_CAP.
static INT32 LeadingNumber(LPCWSTR s)
{
    INT32 v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        v = v * 10 + (*s - '0');
        if (v >= NUMBER_CAP) v = NUMBER_CAP;
    }
    return v;
}

static INT32 Find(LPCWSTR text, INT32 from, WCHAR c)
{
    for (INT32 i = from; text[i]; i++)
        if (text[i] == c) return i;
    return -1;
}

// Whether the list does not hold the page yet.
static BOOL PgCoverIsNewPage(const PgChapterPageList* list, INT32 page)
{
    for (INT32 i = 0; i < list->count; i++)
        if (list->pages[i] == page) return FALSE;
    return TRUE;
}

static void Append(PgChapterPageList* list, INT32 page, INT32 last)
{
    INT32 n = list->count++;
    list->pages[n] = page;
    if (last != page) StringCchPrintfW(list->texts[n], ARRAYSIZE(list->texts[n]), TEXT("%d-%d"), (int)page, (int)last);
    else StringCchPrintfW(list->texts[n], ARRAYSIZE(list->texts[n]), TEXT("%d"), (int)page);
}

// One range: its bounds, where its piece starts and where the next "," after it is (-1 none).
typedef struct _RangePiece {
    INT32 start, end, pieceStart, nextComma;
} RangePiece;

// Finds and checks the next range at or after pos. 1 found, 0 none left, -1 malformed.
static int NextRange(LPCWSTR text, INT32 pos, RangePiece* r)
{
    INT32 dash = Find(text, pos, '-');
    if (dash < 0) return 0;
    WCHAR after = text[dash + 1];
    if (dash == pos || after == ',' || after == '-' || after == 0) return -1;
    INT32 lastComma = -1;
    for (INT32 i = dash - 1; i >= 0; i--)
        if (text[i] == ',') {
            lastComma = i;
            break;
        }
    if (lastComma == 0) return -1;
    r->nextComma = Find(text, dash + 1, ',');
    INT32 otherDash = Find(text, dash + 1, '-');
    if (otherDash >= 0 && (r->nextComma < 0 || otherDash < r->nextComma)) return -1;
    r->pieceStart = lastComma >= pos ? lastComma + 1 : pos;
    r->start = LeadingNumber(text + r->pieceStart);
    r->end = LeadingNumber(text + dash + 1);
    if (r->end < r->start) {
        INT32 t = r->start;
        r->start = r->end;
        r->end = t;
    }
    return r->start >= 1 && r->end <= PG_CHAPTER_PAGE_LAST ? 1 : -1;
}

// Cuts the range out of the text; the next search starts where it stood.
static INT32 CutRange(LPWSTR text, const RangePiece* r)
{
    if (r->nextComma >= 0) {
        INT32 rest = r->nextComma + 1, n = Length(text + rest);
        memmove(text + r->pieceStart, text + rest, (SIZE_T)(n + 1) * sizeof(WCHAR));
    } else if (r->pieceStart > 0 && text[r->pieceStart - 1] == ',') {
        text[r->pieceStart - 1] = 0;
    } else {
        text[r->pieceStart] = 0;
    }
    return r->pieceStart;
}

// Ranges of kinds 0-2: every page of the range becomes an entry (pages already listed once).
static INT32 PgCoverExpandPageRanges(LPWSTR text, INT32 limit, PgChapterPageList* list, UINT* warning)
{
    INT32 added = 0, pos = 0;
    for (;;) {
        RangePiece r;
        int found = NextRange(text, pos, &r);
        if (found == 0) return added;
        if (found < 0) {
            *warning = STR_WARN_CHAPTER_SYNTAX;
            return -1;
        }
        for (INT32 p = r.start; p <= r.end; p++) {
            if (!PgCoverIsNewPage(list, p)) continue;
            if (list->count >= limit) {
                *warning = STR_WARN_CHAPTER_FULL;
                return -1;
            }
            Append(list, p, p);
            added++;
        }
        pos = CutRange(text, &r);
    }
}

// Ranges of kind 3: each range is one entry on its first page, repeated ones included.
static INT32 PgCoverParseRangeEntries(LPWSTR text, INT32 limit, PgChapterPageList* list, UINT* warning)
{
    INT32 added = 0, pos = 0;
    for (;;) {
        RangePiece r;
        int found = NextRange(text, pos, &r);
        if (found == 0) return added;
        if (found < 0) {
            *warning = STR_WARN_CHAPTER_SYNTAX;
            return -1;
        }
        if (list->count >= limit) {
            *warning = STR_WARN_CHAPTER_FULL;
            return -1;
        }
        Append(list, r.start, r.end);
        added++;
        pos = CutRange(text, &r);
    }
}

static INT32 PgCoverParsePageNumbers(LPCWSTR text, PgChapterPageList* list, UINT* warning)
{
    INT32 added = 0, pos = 0;
    if (!text[0]) return 0;
    while (list->count < PG_CHAPTER_LIST_ROWS) {
        INT32 v = LeadingNumber(text + pos);
        if (v < 1 || v > PG_CHAPTER_PAGE_LAST) {
            *warning = STR_WARN_CHAPTER_SYNTAX;
            return -1;
        }
        if (PgCoverIsNewPage(list, v)) {
            Append(list, v, v);
            added++;
        }
        INT32 comma = Find(text, pos, ',');
        if (comma < 0 || !text[comma + 1]) break;
        pos = comma + 1;
    }
    return added;
}

INT32 PgCoverParsePageText(LPWSTR text, INT32 kind, INT32 limit, PgChapterPageList* list, UINT* warning)
{
    UINT dummy = 0;
    if (!warning) warning = &dummy;
    *warning = 0;
    if (!text || !list) return -1;
    memset(list, 0, sizeof *list);
    if (limit > PG_CHAPTER_MAX_LIMIT) limit = PG_CHAPTER_MAX_LIMIT;
    if (limit < 0) limit = 0;
    INT32 ranges = kind == PG_CHAPTER_KIND_RANGE ? PgCoverParseRangeEntries(text, limit, list, warning)
                                                 : PgCoverExpandPageRanges(text, limit, list, warning);
    if (ranges < 0) return -1;
    INT32 numbers = PgCoverParsePageNumbers(text, list, warning);
    if (numbers < 0) return -1;
    return ranges + numbers;
}

void PgCoverSortPages(PgChapterPageList* list)
{
    INT32 n = list->count;
    for (INT32 gap = n / 2; gap > 0; gap /= 2)
        for (INT32 i = gap; i < n; i++) {
            INT32 page = list->pages[i];
            WCHAR text[PG_CHAPTER_RANGE_CHARS];
            memcpy(text, list->texts[i], sizeof text);
            INT32 j = i;
            for (; j >= gap && list->pages[j - gap] > page; j -= gap) {
                list->pages[j] = list->pages[j - gap];
                memcpy(list->texts[j], list->texts[j - gap], sizeof text);
            }
            list->pages[j] = page;
            memcpy(list->texts[j], text, sizeof text);
        }
    for (INT32 i = n; i < PG_CHAPTER_LIST_ROWS; i++) {
        list->pages[i] = 0;
        memset(list->texts[i], 0, sizeof list->texts[i]);
    }
}
