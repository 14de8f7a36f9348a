// The chapter table the chapter lines of the job header read: the covers settings keep one
// record per chapter in the context's work record (wdmChapterMax + 1 records, the chapters in
// use first, wdmChapterNum of them).
#pragma once
#include "tpl_expand.h"

#define TPL_CHAPTER_RANGE_CHARS 16

// One chapter: its first page, tray value (as wdmChapterTray holds it), kind (0 copy or blank
// sheet, 1 and 2 page breaks, 3 page range), print mode (0-2) and, for a page range, the
// range text: a page number, or two joined by "-".
typedef struct _TplChapterRecord {
    INT16 page;
    INT16 tray;
    BYTE kind;
    BYTE printMode;
    WCHAR range[TPL_CHAPTER_RANGE_CHARS];
} TplChapterRecord;
static_assert(sizeof(TplChapterRecord) == 38 && offsetof(TplChapterRecord, range) == 6, "TplChapterRecord");

VPLX_BEGIN_DECLS
// The record of chapter `index`: NULL when the index is negative or not below wdmChapterNum,
// or when the table cannot be made or is too short for it. The table is made (zero-filled) on
// first use.
TplChapterRecord* TplChapterRecordAt(DriverContext* ctx, INT32 index);
VPLX_END_DECLS
