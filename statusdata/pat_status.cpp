// The printer's most urgent state: the status input of the monitor merged into one record,
// the engine states of the lowest priority chosen, expanded into message entries with the
// tray, cover or toner each names, and the message text built in the selected language.
#include "pat_internal.h"

namespace {
const size_t kMessageMax = 512;  // bytes with the terminator

void CodeText(DWORD code, char out[12]) { wsprintfA(out, "%lu", code); }

BOOL IsLowercaseLetter(char c) { return c >= 'a' && c <= 'z'; }

// The priority of a code: the exact row, else the first wildcard row, else 0xFFFF.
WORD PriorityOf(const PatPriorityRow* table, size_t count, DWORD code)
{
    for (size_t i = 0; i < count; i++)
        if (PatPatternIsExact(table[i].pattern, code)) return table[i].priority;
    for (size_t i = 0; i < count; i++)
        if (PatCodeMatches(table[i].pattern, code)) return table[i].priority;
    return 0xFFFF;
}

// The record of a status item: an 8-byte pointer to a PrnInfoEx of at least 404 bytes.
const PrnInfoEx* ItemRecord(const StatusData* input, DWORD id)
{
    const BYTE* data = PatNodeFixedData(PatNodeFindChild(input, id), sizeof(void*));
    if (!data) return NULL;
    const PrnInfoEx* rec;
    memcpy(&rec, data, sizeof rec);
    return PrnRecordUsable(rec) ? rec : NULL;
}

BOOL KindIsValid(DWORD kind)
{
    DWORD low = kind & 0xFFFF;
    return low == 1 || low == 0x8000;
}

// The service-call code of a 40800 state: its text from the last "SC" on.
void ServiceCallText(const PrnEngineState* state, char* out, size_t size)
{
    out[0] = 0;
    if (!state) return;
    const char* found = NULL;
    for (size_t i = 0; i + 1 < sizeof state->text && state->text[i]; i++)
        if (state->text[i] == 'S' && state->text[i + 1] == 'C') found = state->text + i;
    if (found) PatCopyText(out, size, found);
}

int NameOrder(INT item)
{
    for (size_t i = 0; i < kPatNameCount; i++)
        if (kPatNames[i].item == item) return (int)i;
    return -1;
}

BOOL PlaceTakes(const PatPlacementRow* row, DWORD place, INT item)
{
    if (place >= PAT_MAX_PLACES) return FALSE;
    for (int i = 0; i < PAT_MAX_PLACE_ITEMS && row->places[place][i]; i++)
        if (row->places[place][i] == item) return TRUE;
    return FALSE;
}

// The names for "%s" number `place` (0 for the first), joined with the separator; 0 or an
// error (no name for that place is PAT_ERROR_MISSING).
DWORD NamesFor(const PatEntry* entries, DWORD count, DWORD place, char* out, size_t size)
{
    int order[PAT_MAX_ENTRIES];
    INT items[PAT_MAX_ENTRIES];
    DWORD n = 0;
    for (DWORD e = 0; e < count; e++) {
        INT item = entries[e].nameItem;
        int o = NameOrder(item);
        if (o < 0) continue;
        const PatPlacementRow* row = PatPlacement(entries[e].displayCode);
        if (row && !PlaceTakes(row, place, item)) continue;
        // Insertion by name-table order; equal items keep their order.
        DWORD at = n;
        while (at > 0 && order[at - 1] > o) {
            order[at] = order[at - 1];
            items[at] = items[at - 1];
            at--;
        }
        order[at] = o;
        items[at] = item;
        n++;
    }
    if (!n) return PAT_ERROR_MISSING;
    char separator[32], name[256];
    DWORD err = PatLoadString(PAT_STRING_SEPARATOR, separator, sizeof separator);
    if (err) return err;
    size_t len = 0;
    out[0] = 0;
    for (DWORD i = 0; i < n; i++) {
        if ((err = PatLoadString(kPatNames[order[i]].stringId, name, sizeof name))) return err;
        size_t need = strlen(name) + (i ? strlen(separator) : 0);
        if (len + need + 1 > size) return ERROR_INSUFFICIENT_BUFFER;
        if (i) strcpy(out + len, separator), len += strlen(separator);
        strcpy(out + len, name);
        len += strlen(name);
    }
    return 0;
}

// The message of the first entry with its names in place; 0 or the error.
DWORD BuildMessage(DWORD kind, DWORD textKind, const PatEntry* entries, DWORD count, char* out)
{
    if (!count || (textKind != 1 && textKind != 2)) return PAT_ERROR_MISSING;
    const PatMessageTable* table = PatMessages((kind & 0x80000000u) != 0);
    size_t row = 0;
    while (row < table->count && table->codes[row] != entries[0].displayCode) row++;
    if (row == table->count) return PAT_ERROR_MISSING;
    char format[kMessageMax];
    DWORD err = PatLoadString((UINT)((textKind == 1 ? table->shortBase : table->fullBase) + row), format, sizeof format);
    if (err) return err;
    size_t len = 0;
    DWORD place = 0;
    for (const char* p = format; *p;) {
        if (p[0] == '%' && p[1] == 's') {
            p += 2;
            char names[kMessageMax];
            // A replacement that cannot be made, or that would not fit, is left out; the next
            // "%s" then takes the same place.
            if (NamesFor(entries, count, place, names, sizeof names) || len + strlen(names) > kMessageMax - 1) continue;
            strcpy(out + len, names);
            len += strlen(names);
            place++;
            continue;
        }
        if (len + 1 > kMessageMax - 1) break;
        out[len++] = *p++;
    }
    out[len] = 0;
    // The service-call code follows the message as it is (the message ends where it goes).
    if (textKind == 2 && entries[0].displayCode == 40800 && entries[0].text[0] &&
        len + strlen(entries[0].text) <= kMessageMax - 1)
        strcpy(out + len, entries[0].text);
    return 0;
}
}

BOOL PatPatternIsExact(const char* pattern, DWORD code)
{
    char text[12];
    CodeText(code, text);
    return !strcmp(pattern, text);
}

BOOL PatCodeMatches(const char* pattern, DWORD code)
{
    char text[12];
    CodeText(code, text);
    size_t i = 0;
    for (; pattern[i] && text[i]; i++)
        if (pattern[i] != text[i] && !IsLowercaseLetter(pattern[i])) return FALSE;
    return !pattern[i] && !text[i];
}

BOOL PatPclLoaded(const PrnInfoEx* rec)
{
    DWORD steps = 0;
    for (const PrnEmulation* e = rec->emulations; e; e = PRN_LIST_NEXT(e, steps))
        if (e->id == 16 || e->id == 17 || e->id == 18) return TRUE;
    return FALSE;
}

DWORD PatMergeStatusInput(DWORD kind, const StatusData* input, PrnInfoEx* merged)
{
    if (!input || input->id != PAT_ID_STATUS || !KindIsValid(kind)) return ERROR_INVALID_PARAMETER;
    const PrnInfoEx* info = ItemRecord(input, 2);
    const PrnInfoEx* own = ItemRecord(input, (kind & 0xFFFF) == 1 ? 1 : input->length);
    if (!info || !own) return ERROR_INVALID_PARAMETER;
    memset(merged, 0, sizeof *merged);
    memcpy(merged, own, PRN_INFO_EX_FIXED_SIZE);
    // The printer information's lists and texts replace those of the kind's record.
#define TAKE_LIST(count, head)       \
    if (info->head) {                \
        merged->count = info->count; \
        merged->head = info->head;   \
    }
    TAKE_LIST(engineCount, engineStates)
    TAKE_LIST(emulationCount, emulations)
    TAKE_LIST(fontCount, fonts)
    TAKE_LIST(trayCount, trays)
    TAKE_LIST(outBinCount, outBins)
    TAKE_LIST(deviceInfoCount, deviceInfo)
    TAKE_LIST(emulUniqueCount, emulUnique)
#undef TAKE_LIST
#define TAKE_TEXT(field) \
    if (info->field) merged->field = info->field;
    TAKE_TEXT(modelName)
    TAKE_TEXT(makerName)
    TAKE_TEXT(description)
    TAKE_TEXT(sysVersion)
    TAKE_TEXT(mainProgVersion)
    TAKE_TEXT(vpsVersion)
#undef TAKE_TEXT
    merged->memoryKB = info->memoryKB;
    merged->modelIndex = info->modelIndex;
    return merged->size >= PRN_INFO_EX_MIN_SIZE ? 0 : ERROR_INVALID_PARAMETER;
}

DWORD PatChooseStates(DWORD kind, const PrnInfoEx* rec, PatChosen* chosen, DWORD* count)
{
    size_t rows;
    const PatPriorityRow* table = PatPriorityTable(kind, &rows);
    *count = 0;
    if (!table) return PAT_ERROR_MISSING;
    WORD best = 0xFFFF;
    BOOL any = FALSE;
    DWORD steps = 0;
    for (const PrnEngineState* s = rec->engineStates; s; s = PRN_LIST_NEXT(s, steps)) {
        WORD p = PriorityOf(table, rows, s->code);
        if (!any || p < best) best = p;
        any = TRUE;
    }
    if (rec->noResponse) {
        WORD p = PriorityOf(table, rows, PAT_NO_RESPONSE_CODE);
        if (!any || p < best) best = p;
        any = TRUE;
    }
    if (!any) return 0;
    steps = 0;
    for (const PrnEngineState* s = rec->engineStates; s && *count < PAT_MAX_CHOSEN; s = PRN_LIST_NEXT(s, steps))
        if (PriorityOf(table, rows, s->code) == best) chosen[(*count)++] = PatChosen{s->code, s};
    if (rec->noResponse && *count < PAT_MAX_CHOSEN && PriorityOf(table, rows, PAT_NO_RESPONSE_CODE) == best)
        chosen[(*count)++] = PatChosen{PAT_NO_RESPONSE_CODE, NULL};
    // Ascending by code; equal codes keep their order.
    for (DWORD i = 1; i < *count; i++) {
        PatChosen c = chosen[i];
        DWORD j = i;
        while (j > 0 && chosen[j - 1].code > c.code) {
            chosen[j] = chosen[j - 1];
            j--;
        }
        chosen[j] = c;
    }
    return 0;
}

// The entries of the chosen codes; the number of entries.
static DWORD PatExpandStates(DWORD kind, const PrnInfoEx* rec, const PatChosen* chosen, DWORD count, PatEntry* entries)
{
    size_t rows;
    const PatExpansionRow* table = PatExpansionTable((kind & 0x80000000u) != 0, &rows);
    BOOL pcl = PatPclLoaded(rec);
    DWORD n = 0;
    for (DWORD c = 0; c < count && n < PAT_MAX_ENTRIES; c++) {
        DWORD code = chosen[c].code;
        if (code == 30400 || code == 30409 || code == 40100 || code == 40141) {
            INT item = !pcl ? 0 : code == 40141 ? 9 : code == 40100 ? 6 : 0;
            entries[n++] = PatEntry{pcl ? code + 1000000 : code, item, {0}};
            continue;
        }
        if (code == 40800) {
            entries[n] = PatEntry{code, 0, {0}};
            ServiceCallText(chosen[c].state, entries[n].text, sizeof entries[n].text);
            n++;
            continue;
        }
        BOOL exact = FALSE;
        for (size_t r = 0; r < rows && n < PAT_MAX_ENTRIES; r++)
            if (PatPatternIsExact(table[r].pattern, code)) {
                entries[n++] = PatEntry{table[r].displayCode, table[r].nameItem, {0}};
                exact = TRUE;
            }
        if (exact) continue;
        for (size_t r = 0; r < rows && n < PAT_MAX_ENTRIES; r++)
            if (PatCodeMatches(table[r].pattern, code))
                entries[n++] = PatEntry{table[r].displayCode, table[r].nameItem, {0}};
    }
    return n;
}

extern "C" PATAPI BOOL WINAPI PatGetStatusString(DWORD kind, const StatusData* input, BYTE version, DWORD textKind,
                                                 LPSTR buffer, DWORD* length)
{
    if (!input || !length || version != 3 || !KindIsValid(kind)) return PatFail(ERROR_INVALID_PARAMETER);
    PrnInfoEx merged;
    DWORD err = PatMergeStatusInput(kind, input, &merged);
    if (err) return PatFail(err);
    PatChosen chosen[PAT_MAX_CHOSEN];
    DWORD count;
    if (PatChooseStates(kind, &merged, chosen, &count)) return PatFail(ERROR_NOT_ENOUGH_MEMORY);
    PatEntry* entries = (PatEntry*)GlobalAlloc(GPTR, sizeof(PatEntry) * PAT_MAX_ENTRIES);
    if (!entries) return PatFail(ERROR_NOT_ENOUGH_MEMORY);
    DWORD n = PatExpandStates(kind, &merged, chosen, count, entries);
    char text[kMessageMax];
    err = BuildMessage(kind, textKind, entries, n, text);
    GlobalFree(entries);
    if (err) return PatFail(err);
    return PatReturnText(text, buffer, length);
}

extern "C" PATAPI BOOL WINAPI PatGetStatusHelpFileName(DWORD kind, const PrnInfoEx* record, LPVOID ignored, LPSTR buffer,
                                                       DWORD* length)
{
    if (!length || !KindIsValid(kind) || !PrnRecordUsable(record)) return PatFail(ERROR_INVALID_PARAMETER);
    PatChosen chosen[PAT_MAX_CHOSEN];
    DWORD count;
    DWORD err = PatChooseStates(kind, record, chosen, &count);
    if (err) return PatFail(err);
    // The model's help lookup names no help file for any state: the answer is an empty text.
    char help[512] = "";
    return PatReturnText(help, buffer, length);
}
