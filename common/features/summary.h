// The settings summary: the label-and-value text that the status page, the preset dialog, the
// version page and the limitation status page show, built from a summary list of entries and
// display conditions that hide entries whose settings do not apply.
//
// An entry names a label string (which carries its own separator), an on/off switch setting
// and a value setting (either may be 0). A shown entry writes its label and then the value's
// display text while the switch is on (or without a switch), else the switch's display text.
// Lines are joined by CR LF; the text ends without a line break after its last entry, and a
// text that comes within 256 characters of its capacity ends with "・・・・・etc".
#pragma once
#include "settings/context/context.h"

#define PG_SUMMARY_CHARS 10240

typedef struct _SummaryEntry {
    UINT16 label;
    UINT16 switchItem;  // settings by item id (0: none); the builder reads them by symbol
    UINT16 valueItem;
} SummaryEntry;

typedef struct _PgSummaryList {
    UINT16 pageId, controlId;
    INT16 count;
    const SummaryEntry* entries;
} PgSummaryList;

VPLX_BEGIN_DECLS
// The summary list of a page's control, or NULL (summary_lists.cpp).
const PgSummaryList* PgSummaryFindList(UINT16 pageId, UINT16 controlId);
// The summary lists of this system, ended by a list without entries.
const PgSummaryList* PgSummaryLists(void);
// Builds the summary text of a list into buf (capacity characters, at most PG_SUMMARY_CHARS);
// returns its length, or -1 when buf is missing.
INT32 PgSummaryBuildText(DriverContext* ctx, const PgSummaryList* list, LPWSTR buf, INT32 capacity);
VPLX_END_DECLS
