// The PJL queries sent to the printer: a QueryInfo container whose child 1000 holds the query
// job text (universal exit, @PJL lines, universal exit) and whose child 1002 asks the monitor
// for the IEEE 1284 device-id string.
#include "pat_internal.h"

namespace {
// The hex escape ends at '%', which is not a hex digit, so the string starts with the single byte
// 0x1B.
const char kUel[] = "\x1b%-12345X";
const char kStart[] = "\x1b%-12345X@PJL\r\n";
const char kConfig[] = "@PJL INFO CONFIG\r\n";
const char kFrontCover[] = "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\n";
const char kOutBins[] = "@PJL INFO OUTBINSTATUS\r\n";
// A complete job with start and exit, sent as it stands without passing through QueryText.
const char kEmulationUnique[] = "\x1b%-12345X@PJL\r\n@PJL INFO VPLX\r\n\x1b%-12345X";

// The lines that ask for one tray; optional trays are asked for only when the record lists
// them.
struct TrayQuery {
    SHORT trayId;
    DWORD optional;
    // Sent in this order; a NULL ends a row that has fewer than four lines.
    const char* lines[4];
};
const TrayQuery kTrayQueries[] = {
    {3, 0, {"@PJL INQUIRE INTRAY1SIZE", "@PJL INQUIRE INTRAY1QUANT", "@PJL INQUIRE INTRAY1MEDIA", "@PJL INQUIRE INTRAY1"}},
    {4, 1, {"@PJL INQUIRE INTRAY2SIZE", "@PJL INQUIRE INTRAY2QUANT", "@PJL INQUIRE INTRAY2MEDIA", "@PJL INQUIRE INTRAY2"}},
    {5, 1, {"@PJL INQUIRE INTRAY3SIZE", "@PJL INQUIRE INTRAY3QUANT", "@PJL INQUIRE INTRAY3MEDIA", "@PJL INQUIRE INTRAY3"}},
    {1, 0, {"@PJL INQUIRE INTRAYMSIZE", "@PJL INQUIRE INTRAYMMEDIA", "@PJL INQUIRE INTRAYMULTI", NULL}},
};

// A growing text on the global heap.
struct QueryText {
    char* data;
    // The length leaves out the terminator, the capacity includes it. The data is NULL until the
    // first Append.
    size_t length, capacity;
    BOOL failed;
};

// Growth doubles the needed size, so that few appends have to copy: the 15 characters of kStart
// allocate (15 + 1) * 2 = 32 bytes.
void Append(QueryText* t, const char* s)
{
    size_t n = strlen(s);
    // After one failed allocation all later calls do nothing, so the caller needs to check failed
    // only once, at the end.
    if (t->failed) return;
    if (t->length + n + 1 > t->capacity) {
        size_t cap = (t->length + n + 1) * 2;
        char* grown = (char*)GlobalAlloc(GMEM_FIXED, cap);
        if (!grown) {
            // The old block stays in place and is freed by PatCreateQueryInfo.
            t->failed = TRUE;
            return;
        }
        if (t->data) {
            memcpy(grown, t->data, t->length + 1);
            GlobalFree(t->data);
        }
        t->data = grown;
        t->capacity = cap;
    }
    memcpy(t->data + t->length, s, n + 1);
    t->length += n;
}

void AppendTray(QueryText* t, const TrayQuery* q)
{
    for (const char* line : q->lines) {
        if (!line) break;
        Append(t, line);
        Append(t, "\r\n");
    }
}

// Makes the text the last child (1000) of the root; FALSE when the memory runs out.
BOOL AddText(PatNode* root, const char* text, size_t length)
{
    // The node's size includes the terminating NUL.
    PatNode* child = PatNodeCreate(PAT_ID_PJL_TEXT, text, (DWORD)(length + 1));
    return child && PatNodeAppend(root, child);
}
}

// Each flag group adds its part of the query. The caller receives the whole tree, or NULL with the
// last error set.
extern "C" PATAPI QueryInfo* WINAPI PatCreateQueryInfo(const PrnInfoEx* record, BYTE version, DWORD flags)
{
    if (!record || version != 2 || !PrnRecordUsable(record)) {
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PatNode* root = PatNodeCreate(PAT_ID_QUERY, NULL, 0);
    if (!root) {
        PatFail(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (flags & (2 | 0x80000 | 0x400)) {
        PatNode* request = PatNodeCreate(PAT_ID_DEVICE_ID, NULL, 0);
        if (!request || !PatNodeAppend(root, request)) {
            // The request did not get into the tree, so freeing the root would not reach it.
            GlobalFree(request);
            PatNodeFreeTree(root);
            PatFail(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
    }
    QueryText t = {NULL, 0, 0, FALSE};
    // The start and exit lines are always written. This notes whether a query stands between them,
    // since otherwise no text child is added.
    BOOL asked = FALSE;
    Append(&t, kStart);
    if (flags & (4 | 0x100 | 0x20000)) {
        Append(&t, kConfig);
        asked = TRUE;
    }
    if (flags & 8) {
        Append(&t, kFrontCover);
        asked = TRUE;
        if (record->trays) {
            DWORD steps = 0;
            // The queries follow the order of the record's trays; a tray id without a row adds no
            // lines.
            for (const PrnTray* tray = record->trays; tray; tray = PRN_LIST_NEXT(tray, steps))
                for (const TrayQuery& q : kTrayQueries)
                    if (q.trayId == (SHORT)tray->id) AppendTray(&t, &q);
        } else {
            // With no trays on record, only the rows not marked optional are asked for: trays 3
            // and 1.
            for (const TrayQuery& q : kTrayQueries)
                if (!q.optional) AppendTray(&t, &q);
        }
    }
    if (flags & 0x10) {
        Append(&t, kOutBins);
        asked = TRUE;
    }
    Append(&t, kUel);
    BOOL ok = !t.failed && (!asked || AddText(root, t.data, t.length));
    // Freed on success too, so the text node must not rely on this buffer.
    if (t.data) GlobalFree(t.data);
    if (!ok) {
        PatNodeFreeTree(root);
        PatFail(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    PatSucceed();
    return root;
}

extern "C" PATAPI QueryInfo* WINAPI PatCreateEmulUniqQueryInfo(const void* record, BYTE version, DWORD emulation,
                                                               DWORD flags)
{
    if (!record || version != 2) {
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PatNode* root = PatNodeCreate(PAT_ID_QUERY, NULL, 0);
    if (!root) {
        PatFail(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (emulation != 15) {
        // The root has no children yet, so freeing the single node is enough.
        GlobalFree(root);
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The size of the array counts the terminator, which AddText adds again itself.
    if (!AddText(root, kEmulationUnique, sizeof kEmulationUnique - 1)) {
        PatNodeFreeTree(root);
        PatFail(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    PatSucceed();
    return root;
}
