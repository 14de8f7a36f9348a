// The PJL command engine of the application library: a session records which job variables
// a command base set, turns their lines into settings of the session's driver context,
// regenerates the job's lines after the model's rules ran, diffs them against the base into
// a change block and rebuilds the base; it lists the values a variable may take now and the
// printer-side value of a variable.
//
// Recorded values are comparable with the variable table: the stored devmode value for the
// items of value-list rows and for the items that action lists set, the option value (as the
// description node numbers its options) for the items of description-defined rows. Both the
// refresh and every write use the same form, so a recorded value always matches the table or
// the node it came from.
#pragma once
#include "pjl_lines.h"
#include "settings/context/context.h"
#include "settings/items/item_pjl_table.h"
#include "description/desc_parse.h"

// Items a session records: 1-722 are settings of the context; 723 and 724 (the booklet
// variable) live only in the session.
#define EXC_SESSION_ITEMS 724
#define EXC_CONTEXT_ITEMS 722
#define EXC_ITEM_BOOKLET 724

// The record behind a session handle (one zero-filled allocation).
typedef struct _ExcSession {
    DriverContext* context;
    HANDLE printer;
    INT32 itemCount;
    BYTE* recorded;    // [itemCount]: entry id-1 non-zero when item id is recorded
    INT32* values;     // [itemCount]: recorded value of item id
    INT32 baseLength;  // with its NUL; 0 without a base
    char* base;
    INT32 changeLength;  // with its NUL; 0 without a change block
    char* change;
    struct _ExcSession* nextLive;  // the library's list of live sessions
} ExcSession;

enum { PJL_MODE_BASE = 0, PJL_MODE_UPDATE = 1 };

VPLX_BEGIN_DECLS
// ---- rows and nodes ------------------------------------------------------------------------
// The first row of that name (case-sensitive), when its access mask shares a bit with `mask`.
const PjlCommandRow* PjlFindRowByName(const ExcSession* s, const char* name, UINT64 mask);
// The first row of that item, with the same access test.
const PjlCommandRow* PjlFindRowByItem(UINT32 item, UINT64 mask);
// The item's node of that sub-key that has a command pair (else the last of that sub-key);
// the item's first node when none has the sub-key; NULL without image or node.
const FeatureNode* PjlFindItemNode(DriverContext* ctx, UINT32 item, UINT16 subKey);

// ---- recording -----------------------------------------------------------------------------
// Sets the item's flag and value (items 1-724; others are ignored).
void ExcSessionMark(ExcSession* s, UINT32 item, INT32 value);
BOOL ExcSessionIsRecorded(const ExcSession* s, UINT32 item);
INT32 ExcSessionValue(const ExcSession* s, UINT32 item);
// Re-reads every recorded item 1-722 from the context, then derives the booklet value.
void ExcSessionRefresh(ExcSession* s);
// A row without item: changeable when its flags have bit 16; else when its item is recorded.
INT32 ExcSessionIsChangeable(const ExcSession* s, const PjlCommandRow* row);
// Clears both arrays, the base and the change block.
void ExcSessionClear(ExcSession* s);

// ---- lines ---------------------------------------------------------------------------------
// Applies one line's value to the session (base or update mode); always 0. Unknown values and
// rows without node change nothing.
INT32 PjlApplyLine(ExcSession* s, const PjlCommandRow* row, const char* name, const char* valueText, INT32 mode);
// The duplex type a binding value stands for under the recorded booklet value.
UINT32 PjlBookletDuplexType(const ExcSession* s, UINT32 binding);
// Appends the lines of every recorded variable in item order, then counts a NUL. FALSE when
// memory runs out.
BOOL PjlBuildCurrentLines(TextBuffer* t, ExcSession* s);
// The change computation after a base (update NULL) or an update text: 0 no change block,
// 1 change block stored, -1 out of memory (base and block as they were).
INT32 PjlBuildChange(ExcSession* s, const char* update);

// ---- values ----------------------------------------------------------------------------------
INT32 PjlValueIsSelectable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow);
// The printer-side text of the row's item into `buffer` (with NUL when it fits); *length the
// needed size (0 without text). 1 when that exceeds `size`, else 0.
INT32 PjlPrinterValueText(DriverContext* ctx, const PjlCommandRow* row, INT32 size, char* buffer, INT32* length);
// The values a variable may take (only those that keep the base with `onlyChangeable`), each
// with its NUL and one more NUL when any; 0, or -1 when memory runs out.
INT32 PjlListValues(ExcSession* s, const PjlCommandRow* row, const char* name, INT32 onlyChangeable, TextBuffer* t);

// ---- regenerating and watermark lines -----------------------------------------------------------
// Appends the text of a node's value by value kind (PJL_KIND_*): the option's command, the on or
// off command, the number, or the item's text in double quotes (nothing for an empty text).
// FALSE when memory runs out.
// The line of a described variable with this value text: the node's command pair around
// it, or "@PJL SET " name " = " value " \r\n" when the node has no pair (nothing for an
// empty value). FALSE when memory runs out.
BOOL PjlAppendNodeLine(TextBuffer* t, const FeatureNode* node, const char* name, const char* valueText);
BOOL PjlAppendNodeValue(TextBuffer* t, DriverContext* ctx, UINT32 kind, const FeatureNode* node, UINT32 item, INT32 value);
// Appends the lines of the watermark loaded into the context for `key` (PJL_WM_KEY_TEXT or
// PJL_WM_KEY_IMAGE), then counts a NUL when anything was appended: 0, or -1 without context or
// when memory runs out (the buffer then holds what it held before).
INT32 PjlAppendWatermarkLines(TextBuffer* t, DriverContext* ctx, UINT32 key);

// ---- numbers of description nodes -----------------------------------------------------------
// Text to value and back for a numeric node (ratio and, for lengths in dots, the resolution).
// A zero ratio term or a zero resolution converts without that scaling; a product beyond 32
// bits is held at 0xFFFFFFFF before the division.
void PjlNumberToText(DriverContext* ctx, const FeatureNode* node, UINT32 value, char* out, INT32 capacity);
VPLX_END_DECLS
