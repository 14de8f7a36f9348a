// The printer's answers to the PJL queries: PatSetCentroDataTo checks that an answer answers
// its query, then runs the PJL answer text through two keyword tables (the model's and the
// generic one) to handlers that fill the printer-information record, and hands the IEEE 1284
// device-id string to its parser.
#include "pat_internal.h"

namespace {
// Fills the record by remembering the latest word of each of these five kinds and running the
// table rows whose five words all equal the remembered ones. Handlers read on in the same lexer as
// the dispatch loop, so tokens they take never become remembered words. Model rows run before
// generic ones, and list clearing is tied to words that arrive ahead of the items being added. The
// export checks the completeness and shape of the answer first, and only then lets parsing change
// the record.
enum { W_COMMAND, W_CATEGORY, W_BODY, W_ITEM, W_VALUE, W_COUNT };
typedef char Words[W_COUNT][PAT_TOKEN_MAX + 1];

// A handler starts just after the token that completed its row's match and returns 0 or an error
// code. What arg means depends on the handler: a tray id, an output-bin id, a device-information
// id or a flag bit.
typedef DWORD (*Handler)(PatLexer* lx, PrnInfoEx* rec, DWORD arg);
struct KeywordRow {
    const char* words[W_COUNT];
    Handler handler;
    DWORD arg;
};

const DWORD kSyntax = ERROR_INVALID_PARAMETER;
const DWORD kMemory = ERROR_NOT_ENOUGH_MEMORY;

// --- value tables -------------------------------------------------------------------------
const PatNameValue kVersions[] = {
    {"FIRMWARE", -1}, {"VPLX", 15}, {"PCL", 18}, {"POSTSCRIPT", 2}, {"VPDL", 1},
    {"V16", 4},       {"V55", 7},   {"V98", 3},  {"PCLXL", 17},     {NULL, 0},
};
// No entry here or in kMedia has the value 0, because TrayNamedValue stores 0 for a word that is
// not listed.
const PatNameValue kPaperSizes[] = {
    {"A4SRT", 9},      {"JISB5SRT", 11}, {"A5SRT", 13},     {"JISB6", 15},       {"A6", 17},         {"JPOST", 34},
    {"JPOSTDSRT", 70}, {"LEGAL", 21},    {"LETTERSRT", 23}, {"HALFLETTERS", 27}, {"EXECUTIVES", 25}, {"FGL", 60},
    {"FOOLSCAP", 62},  {"FOLIO", 28},    {"COM10", 53},     {"MONARCH", 52},     {"C6", 33},         {"C5", 31},
    {"DL", 32},        {"K16SRT", 66},   {"CUSTOM", 2},     {NULL, 0},
};
// Percentages for PrnTray::paperLevel. END shares the value 0 with words that are not listed.
const PatNameValue kPaperLevels[] = {
    {"END", 0}, {"1/5", 20}, {"2/5", 40}, {"3/5", 60}, {"4/5", 80}, {"FULL", 100}, {NULL, 0},
};
const PatNameValue kMedia[] = {
    {"PLAIN", 1},
    {"RECYCLED", 2},
    {"SPECIAL", 5},
    {"THICK", 6},
    {"THICK2", 17},
    {"THIN", 20},
    {"TABSTOCK", 8},
    {"TRANSPARENCY", 3},
    {"COLOR", 9},
    {"LETTERHEAD", 10},
    {"PREPRINTED", 11},
    {"PREPUNCHED", 12},
    {"LABELS", 13},
    {"BOND", 14},
    {"CARDSTOCK", 15},
    {"THICKDUPLEXBACKSIDE", 19},
    {"PLAINDUPLEXBACKSIDE", 18},
    {"USED", 35},
    {"USERCOLOR1", 22},
    {"USERCOLOR2", 23},
    {"JPOST", 24},
    {"JPOSTDUPLEXBACKSIDE", 25},
    {"YELLOW", 26},
    {"GREEN", 27},
    {"BLUE", 28},
    {"PURPLE", 29},
    {"IVORY", 30},
    {"ORANGE", 31},
    {"PINK", 32},
    {"RED", 33},
    {"GRAY", 34},
    {"TRANSLUCENT", 4},
    {"GLOSSY", 21},
    {"FILM", 7},
    {"ENVELOPE", 36},
    {"INKJETJPOST", 37},
    {"HGPLAIN", 38},
    {"THICK3", 39},
    {"SPECIAL2", 40},
    {"SPECIAL3", 41},
    {"MIDDLETHICK", 42},
    {"COATED", 43},
    {"THICKDUPLEXBACKSIDE2", 44},
    {"THICKDUPLEXBACKSIDE3", 45},
    {"PLAIN2", 46},
    {"THICKGLOSSY", 47},
    {NULL, 0},
};
// The values are PrnTray ids, the same ones kModelRows passes as arg. FrontCoverTray takes 0 as
// "no such tray", so 0 cannot be used as an id here.
const PatNameValue kFrontCoverTrays[] = {{"TRAY1", 3}, {"TRAY2", 4}, {"TRAY3", 5}, {"BYPASS", 1}, {NULL, 0}};
const PatNameValue kMemoryUse[] = {{"USER", 2}, {"PAGE", 1}, {NULL, 0}};
const PatNameValue kImageRotation[] = {{"POSSIBLE", 1}, {"IMPOSSIBLE", 2}, {NULL, 0}};
const PatNameValue kOutBinStates[] = {{"READY", 0}, {"PAPEREXIST", 1}, {"FULL", 2}, {NULL, 0}};

// Punch units: up to five item names and the device-information id they stand for. This
// model has none.
struct PunchRow {
    // Unused places may be NULL or empty; PunchUnit skips both when it counts a row's names.
    const char* items[5];
    WORD deviceInfo;
};
// The NULL table is never read because the count below is 0. The two must change together.
const PunchRow* const kPunchRows = NULL;
const size_t kPunchRowCount = 0;

// A decimal number of at most 10 digits that fits 32 bits.
BOOL ParseNumber(const char* s, DWORD* out)
{
    UINT64 v = 0;
    size_t n = 0;
    for (; s[n]; n++) {
        // The digit limit is tested before the multiplication, so v stays below 10^10 and cannot
        // overflow 64 bits. Leading zeros count as digits.
        if (s[n] < '0' || s[n] > '9' || n >= 10) return FALSE;
        v = v * 10 + (UINT64)(s[n] - '0');
    }
    // An empty string fails, and so does a ten-digit number that is too large: 4294967295 is
    // accepted, 4294967296 is refused. *out is then left as it was.
    if (!n || v > 0xFFFFFFFFu) return FALSE;
    *out = (DWORD)v;
    return TRUE;
}

int Next(PatLexer* lx, PatToken* tok) { return PatLexNext(lx, tok); }

// --- handlers -------------------------------------------------------------------------------
DWORD EmulationUnique(PatLexer* lx, PrnInfoEx* rec, DWORD)
{
    // 15 is the id kVersions gives VPLX, the category that leads here, and the emulation
    // PatSetCentroDataTo insists on. Finding before appending lets a repeated answer update the
    // same node.
    PrnEmulUnique* u = (PrnEmulUnique*)PrnListFindOrAppend(rec, "pEmulUniqInfo", 15);
    if (!u) return kMemory;
    PatToken tok, value;
    for (;;) {
        int k = Next(lx, &tok);
        // This handler consumes the rest of the category itself, up to and including the form
        // feed, so none of its body words reach the keyword tables.
        if (k == PAT_TOK_FORM_FEED || k == PAT_TOK_END) return 0;
        if (k == PAT_TOK_ERROR) return kSyntax;
        if (k != PAT_TOK_BODY_WORD) continue;
        if (Next(lx, &value) == PAT_TOK_ERROR) return kSyntax;
        if (!strcmp(tok.text, "MEMORYUSAGE")) u->memoryUse = (DWORD)PatLookupName(kMemoryUse, value.text, 0);
        else if (!strcmp(tok.text, "OTHER")) PatCopyText(u->other, sizeof u->other, value.text);
        else if (!strcmp(tok.text, "IMAGEROTATION")) u->imageRotation = (DWORD)PatLookupName(kImageRotation, value.text, 0);
    }
}

// Runs when the CONFIG category is read, before any of its body words. The DeviceInfo rows that
// follow only append, so without this a second CONFIG answer would list every option twice.
DWORD ClearDeviceInfo(PatLexer*, PrnInfoEx* rec, DWORD)
{
    PrnListClear(rec, "pDeviceInfo");
    return 0;
}

// Runs at the OUTBINSTATUS category, ahead of its body words, because OutBinState appends without
// looking for an existing node.
DWORD ClearOutBins(PatLexer*, PrnInfoEx* rec, DWORD)
{
    PrnListClear(rec, "pOutBinInfo");
    rec->outBinField = 255;
    return 0;
}

// Reads the count token of a "[n ...]" body part.
DWORD ReadCount(PatLexer* lx, DWORD* count)
{
    PatToken tok;
    // Stops at the first failure, so *count is set only when 0 is returned.
    if (Next(lx, &tok) != PAT_TOK_COUNT || !ParseNumber(tok.text, count)) return kSyntax;
    return 0;
}

// Reads the next list item of a list, passing over the bracket words, line ends and tabs
// between items; FALSE (a syntax error) at anything else.
BOOL NextListItem(PatLexer* lx, PatToken* tok)
{
    for (;;) {
        int k = Next(lx, tok);
        if (k == PAT_TOK_LIST_ITEM) return TRUE;
        // The end of the text and lexer errors land here too, so a count larger than the list ends
        // in a syntax error, not an endless loop.
        if (k != PAT_TOK_BRACKET_WORD && k != PAT_TOK_LINE_END && k != PAT_TOK_TAB) return FALSE;
    }
}

DWORD Versions(PatLexer* lx, PrnInfoEx* rec, DWORD)
{
    // The old list goes before the count is read, so a malformed count leaves the record without
    // emulations.
    PrnListClear(rec, "pLoadedEmul");
    DWORD count, err;
    if ((err = ReadCount(lx, &count))) return err;
    PatToken item, value;
    for (DWORD i = 0; i < count; i++) {
        if (!NextListItem(lx, &item)) return kSyntax;
        int k = Next(lx, &value);
        if (k == PAT_TOK_ERROR) return kSyntax;
        // An item without a value stores nothing but still uses up one of the counted items.
        if (k != PAT_TOK_LIST_VALUE) continue;
        INT id = PatLookupName(kVersions, item.text, 0);
        // FIRMWARE is marked -1 because it is the system's version, not an emulation: it sets a
        // text and gets no node.
        if (id == -1) {
            if (!PrnSetText(rec, "pSYSVersion", value.text, 15)) return kMemory;
            continue;
        }
        PrnEmulation* e = (PrnEmulation*)PrnListAppend(rec, "pLoadedEmul", (WORD)id);
        if (!e) return kMemory;
        PatCopyText(e->version, sizeof e->version, value.text);
        // Two emulations also supply a version text of the record: VPDL (1) the main program's,
        // POSTSCRIPT (2) the VPS one. They keep their list node as well.
        if (id == 1 && !PrnSetText(rec, "pMainProgVersion", value.text, 15)) return kMemory;
        if (id == 2 && !PrnSetText(rec, "pVPSVersion", value.text, 15)) return kMemory;
    }
    return 0;
}

DWORD TrayCount(PatLexer* lx, PrnInfoEx* rec, DWORD)
{
    DWORD count, err;
    if ((err = ReadCount(lx, &count))) return err;
    // With an unchanged count the nodes stay, and with them the size, level, media and lock state
    // gathered from INQUIRE answers; TrayPresent then finds them again. A different count, say 2
    // where the record has 3, drops them all, and the item rows that follow rebuild the list.
    if (count != rec->trayCount) PrnListClear(rec, "pTrayInfo");
    return 0;
}

DWORD Memory(PatLexer* lx, PrnInfoEx* rec, DWORD)
{
    PatToken tok;
    DWORD bytes;
    if (Next(lx, &tok) != PAT_TOK_BODY_VALUE || !ParseNumber(tok.text, &bytes)) return kSyntax;
    // Rounds down to whole KB: 67108864 bytes give 65536. ParseNumber limits the byte count to 32
    // bits, so 4294967296 or more is a syntax error and leaves memoryKB unchanged.
    rec->memoryKB = bytes / 1024;
    return 0;
}

DWORD PunchUnit(PatLexer* lx, PrnInfoEx* rec, DWORD)
{
    DWORD count, err;
    if ((err = ReadCount(lx, &count))) return err;
    // The count comes from the answer, so it must be checked before the loop below fills the five
    // places of items.
    if (count > 5) return kSyntax;
    char items[5][PAT_TOKEN_MAX + 1];
    PatToken tok;
    for (DWORD i = 0; i < count; i++) {
        if (!NextListItem(lx, &tok)) return kSyntax;
        PatCopyText(items[i], sizeof items[i], tok.text);
    }
    for (size_t r = 0; r < kPunchRowCount; r++) {
        // The row's non-empty names must be exactly the items read, in any order.
        DWORD names = 0;
        BOOL all = TRUE;
        for (const char* name : kPunchRows[r].items) {
            if (!name || !*name) continue;
            names++;
            BOOL found = FALSE;
            for (DWORD i = 0; i < count && !found; i++) found = !strcmp(items[i], name);
            all = all && found;
        }
        // The count comparison rejects items the row does not name: a row of one name is fully
        // found among two items, but 1 is not 2. The first matching row wins, and no match is not
        // an error.
        if (all && names == count) return PrnListAppend(rec, "pDeviceInfo", kPunchRows[r].deviceInfo) ? 0 : kMemory;
    }
    return 0;
}

// The tray node of the row's tray, then the line end and the body word that answer an
// INQUIRE of it.
DWORD TrayAnswer(PatLexer* lx, PrnInfoEx* rec, DWORD tray, PrnTray** node, PatToken* word)
{
    // The node is made before the answer is checked, so it stays in the list even when a syntax
    // error follows.
    if (!(*node = (PrnTray*)PrnListFindOrAppend(rec, "pTrayInfo", (WORD)tray))) return kMemory;
    if (Next(lx, word) != PAT_TOK_LINE_END || Next(lx, word) != PAT_TOK_BODY_WORD) return kSyntax;
    return 0;
}

DWORD TrayLock(PatLexer* lx, PrnInfoEx* rec, DWORD tray)
{
    PrnTray* t;
    PatToken word;
    DWORD err = TrayAnswer(lx, rec, tray, &t, &word);
    if (err) return err;
    // Any word other than LOCKED unlocks the tray. Only this bit changes, since
    // PRN_TRAY_FRONT_COVER shares the field.
    if (!strcmp(word.text, "LOCKED")) t->flags |= PRN_TRAY_LOCKED;
    else t->flags &= ~(DWORD)PRN_TRAY_LOCKED;
    return 0;
}

// A tray answer that is one name of the table: its value (0 for a name the table lacks) goes
// into that field of the tray.
DWORD TrayNamedValue(PatLexer* lx, PrnInfoEx* rec, DWORD tray, const PatNameValue* table, WORD PrnTray::*field)
{
    PrnTray* t;
    PatToken word;
    DWORD err = TrayAnswer(lx, rec, tray, &t, &word);
    // A word the table lacks overwrites the earlier value with 0; on an error the field keeps its
    // old value.
    if (!err) t->*field = (WORD)PatLookupName(table, word.text, 0);
    return err;
}

DWORD TraySize(PatLexer* lx, PrnInfoEx* rec, DWORD tray)
{
    return TrayNamedValue(lx, rec, tray, kPaperSizes, &PrnTray::paperSize);
}

DWORD TrayLevel(PatLexer* lx, PrnInfoEx* rec, DWORD tray)
{
    return TrayNamedValue(lx, rec, tray, kPaperLevels, &PrnTray::paperLevel);
}

DWORD TrayMedia(PatLexer* lx, PrnInfoEx* rec, DWORD tray) { return TrayNamedValue(lx, rec, tray, kMedia, &PrnTray::media); }

// Reads no tokens, which lets the DeviceInfo row for the same words run after it.
DWORD TrayPresent(PatLexer*, PrnInfoEx* rec, DWORD tray)
{
    return PrnListFindOrAppend(rec, "pTrayInfo", (WORD)tray) ? 0 : kMemory;
}

DWORD FrontCoverTray(PatLexer* lx, PrnInfoEx* rec, DWORD flag)
{
    PatToken tok;
    if (Next(lx, &tok) != PAT_TOK_LINE_END || Next(lx, &tok) != PAT_TOK_BODY_WORD) return kSyntax;
    INT tray = PatLookupName(kFrontCoverTrays, tok.text, 0);
    // An unlisted tray name is accepted without effect, and no node is made for it.
    if (!tray) return 0;
    PrnTray* t = (PrnTray*)PrnListFindOrAppend(rec, "pTrayInfo", (WORD)tray);
    if (!t) return kMemory;
    t->flags |= flag;
    return 0;
}

DWORD OutBinState(PatLexer* lx, PrnInfoEx* rec, DWORD bin)
{
    PrnOutBin* b = (PrnOutBin*)PrnListAppend(rec, "pOutBinInfo", (WORD)bin);
    if (!b) return kMemory;
    PatToken tok;
    int k = Next(lx, &tok);
    if (k == PAT_TOK_ERROR) return kSyntax;
    // The state is set only when a value follows the bin's name; a missing value is not an error.
    if (k == PAT_TOK_BODY_VALUE) b->state = (WORD)PatLookupName(kOutBinStates, tok.text, 0);
    return 0;
}

DWORD DeviceInfo(PatLexer*, PrnInfoEx* rec, DWORD id) { return PrnListAppend(rec, "pDeviceInfo", (WORD)id) ? 0 : kMemory; }

// --- keyword tables ---------------------------------------------------------------------------
const KeywordRow kGenericRows[] = {
    {{"INFO", "VPLX", "", "", ""}, EmulationUnique, 0},      {{"INFO", "CONFIG", "", "", ""}, ClearDeviceInfo, 0},
    {{"INFO", "CONFIG", "VERSION", "", ""}, Versions, 0},    {{"INFO", "CONFIG", "IN TRAYS", "", ""}, TrayCount, 0},
    {{"INFO", "CONFIG", "MEMORY", "", ""}, Memory, 0},       {{"INFO", "CONFIG", "PUNCH", "", ""}, PunchUnit, 0},
    {{"INFO", "OUTBINSTATUS", "", "", ""}, ClearOutBins, 0},
};

// Some word sets appear twice on purpose: INTRAY2 under IN TRAYS first makes tray node 4, then
// adds device information 105. INTRAY1 has only the tray row. Rows with the same words must not
// both read tokens, because the second would start where the first stopped.
const KeywordRow kModelRows[] = {
    {{"INQUIRE", "INTRAY1", "", "", ""}, TrayLock, 3},
    {{"INQUIRE", "INTRAY2", "", "", ""}, TrayLock, 4},
    {{"INQUIRE", "INTRAY3", "", "", ""}, TrayLock, 5},
    {{"INQUIRE", "INTRAYMANUAL", "", "", ""}, TrayLock, 1},
    {{"INQUIRE", "INTRAY1SIZE", "", "", ""}, TraySize, 3},
    {{"INQUIRE", "INTRAY2SIZE", "", "", ""}, TraySize, 4},
    {{"INQUIRE", "INTRAY3SIZE", "", "", ""}, TraySize, 5},
    {{"INQUIRE", "INTRAYMSIZE", "", "", ""}, TraySize, 1},
    {{"INQUIRE", "INTRAY1QUANT", "", "", ""}, TrayLevel, 3},
    {{"INQUIRE", "INTRAY2QUANT", "", "", ""}, TrayLevel, 4},
    {{"INQUIRE", "INTRAY3QUANT", "", "", ""}, TrayLevel, 5},
    {{"INQUIRE", "INTRAY1MEDIA", "", "", ""}, TrayMedia, 3},
    {{"INQUIRE", "INTRAY2MEDIA", "", "", ""}, TrayMedia, 4},
    {{"INQUIRE", "INTRAY3MEDIA", "", "", ""}, TrayMedia, 5},
    {{"INQUIRE", "INTRAYMMEDIA", "", "", ""}, TrayMedia, 1},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAY1", ""}, TrayPresent, 3},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAY2", ""}, TrayPresent, 4},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAY3", ""}, TrayPresent, 5},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAYMANUAL", ""}, TrayPresent, 1},
    {{"INQUIRE", "FRONTCOVERPRINTTRAY", "", "", ""}, FrontCoverTray, PRN_TRAY_FRONT_COVER},
    {{"INFO", "OUTBINSTATUS", "UPPER", "", ""}, OutBinState, 1},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAY3", ""}, DeviceInfo, 106},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAY2", ""}, DeviceInfo, 105},
    {{"INFO", "CONFIG", "IN TRAYS", "INTRAYMANUAL", ""}, DeviceInfo, 16},
    {{"INFO", "CONFIG", "DUPLEX", "", ""}, DeviceInfo, 1},
    {{"INFO", "CONFIG", "DISK", "", ""}, DeviceInfo, 3},
};
static_assert(sizeof kGenericRows / sizeof kGenericRows[0] == 7 && sizeof kModelRows / sizeof kModelRows[0] == 26,
              "keyword tables");

// An empty word in a row is no wildcard: it demands that nothing is remembered in that place. So
// the row INFO, CONFIG matches when CONFIG is read and no longer once a body word such as MEMORY
// follows.
BOOL RowMatches(const KeywordRow& row, const Words& kept)
{
    for (int w = 0; w < W_COUNT; w++)
        if (strcmp(row.words[w], kept[w])) return FALSE;
    return TRUE;
}

template <size_t N> DWORD DispatchTable(const KeywordRow (&rows)[N], PatLexer* lx, PrnInfoEx* rec, const Words& kept)
{
    // The search goes on after a match so that every row with these words runs, in table order.
    // The first error ends it.
    for (const KeywordRow& row : rows) {
        if (!RowMatches(row, kept)) continue;
        DWORD err = row.handler(lx, rec, row.arg);
        if (err) return err;
    }
    return 0;
}
}

// --- PJL answers and device-id strings (pat_answer.cpp, pat_deviceid.cpp) ---------------------
// Dispatches a PJL answer text into the record; 0, ERROR_INVALID_PARAMETER (a handler's
// syntax check) or ERROR_NOT_ENOUGH_MEMORY.
static DWORD PatParsePjlAnswer(PrnInfoEx* rec, const char* text, size_t length)
{
    PatLexer lx;
    PatLexInit(&lx, text, length);
    Words kept;
    memset(kept, 0, sizeof kept);
    PatToken tok;
    for (;;) {
        int k = PatLexNext(&lx, &tok);
        // A lexer error ends the text like its normal end and still returns 0; whatever was stored
        // up to then stays.
        if (k == PAT_TOK_END || k == PAT_TOK_ERROR) return 0;
        int slot = k == PAT_TOK_COMMAND      ? W_COMMAND
                   : k == PAT_TOK_CATEGORY   ? W_CATEGORY
                   : k == PAT_TOK_BODY_WORD  ? W_BODY
                   : k == PAT_TOK_LIST_ITEM  ? W_ITEM
                   : k == PAT_TOK_LIST_VALUE ? W_VALUE
                                             : -1;
        if (k == PAT_TOK_LINE_END) {
            // Command, category and body word outlive the line, so list items on following lines
            // still match their rows. Item and value must go: a value left from one line would
            // keep the next line's INTRAY2 from matching its row, which wants an empty value.
            kept[W_ITEM][0] = kept[W_VALUE][0] = 0;
            continue;
        }
        if (slot < 0) continue;
        // A new command starts afresh. Without this, a body word from the previous answer would
        // stop the category-only rows, such as all INQUIRE rows, from matching.
        if (slot == W_COMMAND) memset(kept, 0, sizeof kept);
        // Copies the whole token buffer, not just the string, so a Words entry must be at least as
        // large as PatToken's text.
        memcpy(kept[slot], tok.text, sizeof tok.text);
        // Model rows go first and both tables get the same words. If a model handler reads tokens,
        // the generic rows continue behind them.
        DWORD err = DispatchTable(kModelRows, &lx, rec, kept);
        if (!err) err = DispatchTable(kGenericRows, &lx, rec, kept);
        if (err) return err;
    }
}

// TRUE when every category the query text asks for is answered and closed by a form feed.
static BOOL PatAnswerCoversQuery(const char* query, size_t queryLength, const char* answer, size_t answerLength)
{
    PatLexer q;
    PatToken asked;
    PatLexInit(&q, query, queryLength);
    for (;;) {
        int k = PatLexNext(&q, &asked);
        // Reached only when no category failed, so a query that asks for no category counts as
        // covered.
        if (k == PAT_TOK_END) return TRUE;
        if (k != PAT_TOK_CATEGORY) continue;
        // The answer must hold the same category with a form feed somewhere after it.
        PatLexer a;
        PatToken tok;
        // The answer is read from its start for each category asked, so the answers may come in
        // another order than the questions.
        PatLexInit(&a, answer, answerLength);
        BOOL seen = FALSE, closed = FALSE;
        for (;;) {
            int ka = PatLexNext(&a, &tok);
            if (ka == PAT_TOK_END) break;
            if (ka == PAT_TOK_CATEGORY && !strcmp(tok.text, asked.text)) seen = TRUE;
            else if (ka == PAT_TOK_FORM_FEED && seen) {
                // The form feed shows that the answer was not cut off. If CONFIG and OUTBINSTATUS
                // are asked and the text stops inside the second, the first is closed, the second
                // is not, and the result is FALSE.
                closed = TRUE;
                break;
            }
        }
        if (!closed) return FALSE;
    }
}

// All refusals for a wrong, incomplete or empty answer come before the first change to the record.
// Once parsing has begun nothing is undone, so a failure from then on can leave the record partly
// updated.
extern "C" PATAPI BOOL WINAPI PatSetCentroDataTo(PatNode* answer, DWORD length, PrnInfoEx* record, BYTE version)
{
    if (!answer || !record || version != 2) return PatFail(ERROR_INVALID_PARAMETER);
    if ((answer->id != PAT_ID_ANSWER && answer->id != PAT_ID_ANSWER_EMULATION) || !PrnRecordUsable(record))
        return PatFail(ERROR_INVALID_PARAMETER);

    // Completeness: what the query asked for must be in the answer.
    const PatNode* query = PatNodeFindChild(answer, PAT_ID_QUERY);
    // The answer may carry its query as a child; without one, the completeness check is skipped.
    if (query) {
        const char* text;
        const char* queryText;
        const PatNode* pjl = PatNodeFindChild(answer, PAT_ID_PJL_TEXT);
        if (PatNodeFindChild(query, PAT_ID_DEVICE_ID) && !PatNodeText(PatNodeFindChild(answer, PAT_ID_DEVICE_ID), &text))
            return PatFail(PAT_ERROR_NOT_ANSWERED);
        const PatNode* asked = PatNodeFindChild(query, PAT_ID_PJL_TEXT);
        if (asked) {
            DWORD answerLength = PatNodeText(pjl, &text);
            if (!answerLength) return PatFail(PAT_ERROR_NOT_ANSWERED);
            DWORD queryLength = PatNodeText(asked, &queryText);
            if (!PatAnswerCoversQuery(queryText, queryLength, text, answerLength)) return PatFail(PAT_ERROR_NOT_ANSWERED);
        }
    }
    if (answer->id == PAT_ID_ANSWER_EMULATION) {
        const BYTE* data = PatNodeFixedData(answer, sizeof(DWORD));
        DWORD emulation = 0;
        // Copied bytewise, so the data needs no DWORD alignment. If it is missing, emulation stays
        // 0 and the check below refuses the answer.
        if (data) memcpy(&emulation, data, sizeof emulation);
        if (emulation != 15) return PatFail(ERROR_INVALID_PARAMETER);
    }
    // Every text to be parsed must hold something before the record is touched.
    DWORD steps = 0;
    // The step limit ends the walk even if the sibling chain loops. The parsing loop uses the same
    // limit, so it reaches only children examined here.
    for (const PatNode* c = answer->firstChild; c && steps < PAT_MAX_SIBLINGS; c = c->nextSibling, steps++) {
        const char* text;
        if ((c->id == PAT_ID_PJL_TEXT || c->id == PAT_ID_DEVICE_ID) && !PatNodeText(c, &text))
            return PatFail(ERROR_INVALID_PARAMETER);
    }
    DWORD result = 0;
    steps = 0;
    for (const PatNode* c = answer->firstChild; c && steps < PAT_MAX_SIBLINGS; c = c->nextSibling, steps++) {
        const char* text;
        DWORD n = PatNodeText(c, &text);
        if (c->id == PAT_ID_PJL_TEXT) {
            DWORD err = PatParsePjlAnswer(record, text, n);
            // Lack of memory ends the work at once, whereas a syntax error is only remembered: the
            // remaining children are still parsed, and the first such error is reported at the
            // end.
            if (err == ERROR_NOT_ENOUGH_MEMORY) return PatFail(err);
            if (err && !result) result = err;
        } else if (c->id == PAT_ID_DEVICE_ID) {
            DWORD err = PatParseDeviceId(record, text, n);
            // Unlike a syntax error in PJL text, any error in the device id stops here, and it is
            // reported in place of one remembered earlier.
            if (err) return PatFail(err);
        }
    }
    return result ? PatFail(result) : PatSucceed();
}
