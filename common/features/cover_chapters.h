// Covers, slip sheets and chapters: the chapter table of a context and what keeps it in step
// with the chapter settings, the INI files and the device's default trays.
//
// The chapter table is a record array hung on the context's document state (the same slot the
// graphics library's job header reads). Entries 0 to wdmChapterNum - 1 are in use, sorted by
// start page with no two on one page; the record after the last holds page 0. The table is
// allocated zeroed on first use for the chapter limit plus one record; when the limit grows
// later the table grows with it (the old entries are kept). The limit is clamped to
// PG_CHAPTER_MAX_LIMIT entries, the tray limit to the eight used-tray settings.
//
// Adding entries goes in three steps that the page and the application interface share: the
// page text ("1,3-5,10") is checked and parsed into a sorted page list (cover_parse.cpp), the
// list is merged into the table under the table's invariants (cover_merge.cpp), and every
// refusal names the warning string the caller shows (a STR_WARN_CHAPTER_* of
// settings/resources/res_string_ids.h; without a user interface it is only reported).
#pragma once
#include "settings/context/context.h"

#define PG_CHAPTER_RANGE_CHARS 16
#define PG_CHAPTER_MAX_LIMIT 511  // entries of the table at most (the page list holds 512)
#define PG_CHAPTER_TRAY_SLOTS 8   // wdmChapterUseTray1 .. 8
#define PG_CHAPTER_PAGE_LAST 30000
#define PG_CHAPTER_LIST_ROWS 512
#define PG_CHAPTER_TEXT_CHARS 513  // the page text of the chapter page

// One chapter: its start page (1-30000, 0 ends the table), tray (as wdmChapterTray stores it),
// kind (0 copy or blank sheet, 1 and 2 page breaks, 3 page range), print mode (0-2) and, for a
// page range, its text: the start page, or start and end joined by "-".
typedef struct _ChapterRecord {
    INT16 page;
    INT16 tray;
    BYTE kind;
    BYTE print;
    WCHAR range[PG_CHAPTER_RANGE_CHARS];
} ChapterRecord;
static_assert(sizeof(ChapterRecord) == 38 && offsetof(ChapterRecord, range) == 6, "ChapterRecord: 38 bytes");

enum { PG_CHAPTER_KIND_COPY = 0, PG_CHAPTER_KIND_RANGE = 3 };

// The transient page list of one add: page numbers (zero-ended) and, beside each, its text
// (for page ranges the range text).
typedef struct _PgChapterPageList {
    INT32 count;
    INT32 pages[PG_CHAPTER_LIST_ROWS];
    WCHAR texts[PG_CHAPTER_LIST_ROWS][PG_CHAPTER_RANGE_CHARS];
} PgChapterPageList;

// Fields of the INI keys of one entry.
enum {
    PG_CHAPTER_FIELD_PAGE = 1,
    PG_CHAPTER_FIELD_TRAY = 2,
    PG_CHAPTER_FIELD_KIND = 3,
    PG_CHAPTER_FIELD_PRINT = 4,
    PG_CHAPTER_FIELD_RANGE = 5,
};
// Flags of a chapter load: read the display-language section instead of the printer's.
#define PG_CHAPTER_LOAD_LANGUAGE 0x8u

VPLX_BEGIN_DECLS
// ---- the table (cover_records.cpp) ---------------------------------------------------------------
// The chapter limit in use: wdmChapterMax clamped to 1-PG_CHAPTER_MAX_LIMIT (0 stays 0).
INT32 PgCoverChapterMax(DriverContext* ctx);
// The tray limit in use: wdmChapterTrayMax clamped to PG_CHAPTER_TRAY_SLOTS.
INT32 PgCoverChapterTrayMax(DriverContext* ctx);
// The whole table (limit + 1 records), made or grown on demand; NULL when the limit is 0 or
// the memory is missing. *records (optional) receives the records it holds.
ChapterRecord* PgCoverChapterTable(DriverContext* ctx, INT32* records);
// Entry index, or NULL when index is negative, not below wdmChapterNum nor below the limit,
// or the table cannot be made.
ChapterRecord* PgCoverChapterRecord(DriverContext* ctx, INT32 index);
// Stored value of wdmChapterNum.
INT32 PgCoverChapterCount(DriverContext* ctx);
// Reads and writes one field of entry index in an INI file (NULL: the user settings file).
// Reads use the printer's section, or the display language's with PG_CHAPTER_LOAD_LANGUAGE;
// writes always the printer's. A missing key reads as 0 or "".
INT32 PgCoverReadChapterInt(DriverContext* ctx, INT32 index, INT32 field, LPCWSTR file, UINT32 flags);
void PgCoverReadChapterText(DriverContext* ctx, INT32 index, INT32 field, LPCWSTR file, LPWSTR text, UINT32 flags);
// Reads the entries below wdmChapterNum and clears the rest; nothing when wdmChapterNum is 0.
// Returns wdmChapterNum.
INT32 PgCoverLoadChapters(DriverContext* ctx, LPCWSTR file, UINT32 flags);
// Writes the entries up to the first page 0 (wdmChapterNum then becomes that index).
void PgCoverSaveChapters(DriverContext* ctx, LPCWSTR file);
// Tray index (installed-option tray slot) of a tray value through wdmChapterTray's value map.
INT32 PgCoverChapterTrayIndex(DriverContext* ctx, INT32 tray);
// The used-tray setting of slot 0-7 (wdmChapterUseTray1 .. 8), 0 for any other slot.
UINT16 PgCoverUsedTraySetting(INT32 slot);
// Fills the used-tray settings from the kind-0 entries, in order of first use.
void PgCoverRecountUsedTrays(DriverContext* ctx);
// Deletes entry index (the entries after it move up); keeps the old count as the saved count.
// FALSE when the memory is missing (nothing changes).
BOOL PgCoverDeleteChapter(DriverContext* ctx, INT32 index);
// Clears every entry; keeps the old count as the saved count; wdmChapterNum := 0.
void PgCoverClearChapters(DriverContext* ctx);
// The count kept by the last delete or clear (what a cancelled chapter dialog restores).
INT32 PgCoverSavedCount(DriverContext* ctx);
// Keeps the current wdmChapterNum as the saved count (the chapter dialog does so when it opens).
void PgCoverKeepSavedCount(DriverContext* ctx);
// 1 when either array is missing or one of the first wdmChapterNum entries differs in page,
// kind, tray or print; 0 when none does (the range text is not compared).
INT32 PgCoverChaptersDiffer(DriverContext* ctx, const ChapterRecord* a, const ChapterRecord* b);

// ---- the page text (cover_parse.cpp) -------------------------------------------------------------
// Whether every character is a digit, "," or "-".
BOOL PgCoverCheckPageChars(LPCWSTR text);
// Parses a page text (modified in place: ranges are cut out) into the list for a kind, under
// a limit of entries: ranges expand into pages (kinds 0-2) or stay one entry each (kind 3),
// then single numbers follow. Returns the number of entries, or -1 with *warning set.
INT32 PgCoverParsePageText(LPWSTR text, INT32 kind, INT32 limit, PgChapterPageList* list, UINT* warning);
// Sorts the list by page (texts move with their pages) and zeroes it after the count.
void PgCoverSortPages(PgChapterPageList* list);

// ---- the merge (cover_merge.cpp) -----------------------------------------------------------------
// Merges the sorted list into the table with the kind, tray and print of wdmChapterKind,
// wdmChapterTray and wdmChapterPrint. 0: merged, wdmChapterNum and the used trays updated;
// 1: refused with *warning set (0 for missing memory), the table as it was.
INT32 PgCoverMergeChapters(DriverContext* ctx, const PgChapterPageList* list, UINT* warning);
// The whole add of a page text: character check, parse, sort and merge. 0 added (or nothing to
// add), 1 refused with *warning set.
INT32 PgCoverAddPageText(DriverContext* ctx, LPCWSTR text, UINT* warning);

// ---- settings and device trays (cover_module.cpp) ---------------------------------------------
// Runs the description actions of the chapter kind, tray and print over every entry and keeps
// what they leave (a changed tray also replaces the old tray in the used-tray settings).
void PgCoverRevalidateChapters(DriverContext* ctx);
// The module's callbacks (the builds without user interface).
INT32 PgCoverQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgCoverEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
