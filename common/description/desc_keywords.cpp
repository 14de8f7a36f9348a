// Keyword dispatch and the feature keywords of the model description: OpenUI/CloseUI blocks
// with their option, default and value lines, printable areas and sizes of papers, papers of
// trays, option commands, font lists and substitution tables, the file version and the two
// library names. The handlers fill the parse state; the image builder copies it later.
#include "desc_parse.h"
#include "desc_services.h"
#include "desc_rules.h"
#include "desc_templates.h"

// Declared ahead of their code, which comes after their first use.
static int DescParseFileVersion(DescParseState* state, DescLineTokens* tokens);
static int DescParseUIResDLLName(DescParseState* state, DescLineTokens* tokens);
static int DescParseExcDepDLLName(DescParseState* state, DescLineTokens* tokens);
static int DescParseOpenUI(DescParseState* state, DescLineTokens* tokens);
static int DescParseCloseUI(DescParseState* state, DescLineTokens* tokens);
static int DescParseDefaultOption(DescParseState* state, DescLineTokens* tokens);
static int DescParseOptionLine(DescParseState* state, DescLineTokens* tokens);
static int DescParseNumericValue(DescParseState* state, DescLineTokens* tokens);
static int DescParseStringValue(DescParseState* state, DescLineTokens* tokens);
static int DescParsePageValue(DescParseState* state, DescLineTokens* tokens);
static int DescParsePageMMValue(DescParseState* state, DescLineTokens* tokens);
static int DescParseSlotPaper(DescParseState* state, DescLineTokens* tokens);
static int DescParseOptionCommand(DescParseState* state, DescLineTokens* tokens);
static int DescParseDeviceFonts(DescParseState* state, DescLineTokens* tokens);
static int DescParseFontCartridge(DescParseState* state, DescLineTokens* tokens);
static int DescParseTTFS(DescParseState* state, DescLineTokens* tokens);

// ---------------------------------------------------------------------------------------------
// Parse-time node: the 48-byte FeatureNode followed by bookkeeping the image never sees.

enum { NODE_VALUE_SHARED = 0x1 };  // the value pointer was taken from another node

// The FeatureNode comes first, so the list links, the index tables and the header slots can hold
// plain FeatureNode pointers into this larger record.
typedef struct _ParseNode {
    FeatureNode node;
    UINT32 flags;
    UINT32 reserved;
} ParseNode;

// ---------------------------------------------------------------------------------------------
// Word tables

typedef struct _DescWord {
    const char* name;
    UINT16 value;
} DescWord;

// ParseTypeValue can OR two of these values together, so code that tests a node's type must look
// at bits or go through DESC_KIND, not compare the whole word.
static const DescWord g_typeWords[] = {
    {"PickOne", DESC_TYPE_PICKONE},     {"PickMany", DESC_TYPE_PICKMANY}, {"Boolean", DESC_TYPE_BOOLEAN},
    {"Numeric", DESC_TYPE_NUMERIC},     {"String", DESC_TYPE_STRING},     {"PickPage", DESC_TYPE_PICKPAGE},
    {"PickSlot", DESC_TYPE_PICKSLOT},   {"FontTbl", DESC_TYPE_FONTTBL},   {"Identity", DESC_TYPE_IDENTITY},
    {"TypeUnknown", DESC_TYPE_UNKNOWN},
};
static const DescWord g_truthWords[] = {{"True", 1}, {"False", 0}};
static const DescWord g_charSetWords[] = {
    {"MultiByte", 1}, {"ASCII", 2}, {"Numeric", 4}, {"Capital", 8}, {"Small", 0x10},
};
static const DescWord g_displayWords[] = {{"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}};

// Works on true arrays only; given a pointer it would divide the pointer's size and return a wrong
// count without any error.
#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

// Looks up the first len bytes of word.
static UINT16 LookupWordN(const DescWord* table, size_t count, const char* word, size_t len, UINT16 other)
{
    // A missing word counts as a word that is not listed, so callers can pass the result of
    // DescNextWord without a test of their own.
    if (!word) return other;
    // The length is compared before the bytes, so a prefix such as "Pick" does not match
    // "PickOne", and the word needs no terminator at len. ParseTypeValue relies on that when it
    // looks up a word in the middle of its text.
    for (size_t i = 0; i < count; i++)
        if (strlen(table[i].name) == len && !memcmp(table[i].name, word, len)) return table[i].value;
    return other;
}

static UINT16 LookupWord(const DescWord* table, size_t count, const char* word, UINT16 other)
{
    return word ? LookupWordN(table, count, word, strlen(word), other) : other;
}

// Word tables of the feature keywords (exact comparison; "other" for names not listed).
static UINT16 DescLookupTruthWord(const char* word) { return LookupWord(g_truthWords, COUNT_OF(g_truthWords), word, 0); }
static UINT16 DescLookupCharSetWord(const char* word)
{
    // A word that is missing or not listed gives 1, the same value as "MultiByte", so a string
    // record always ends up with some character set once its word has been looked up.
    return LookupWord(g_charSetWords, COUNT_OF(g_charSetWords), word, 1);
}
static UINT16 DescLookupDisplayWord(const char* word)
{
    return LookupWord(g_displayWords, COUNT_OF(g_displayWords), word, 0);
}

// ---------------------------------------------------------------------------------------------
// Keyword table (searched by exact comparison). The rule and template keywords have their own
// files (desc_rules.cpp, desc_templates.cpp); a row without a handler drops its lines.

const DescKeywordRow DescKeywordTable[DESC_KEYWORD_COUNT] = {
    {"FileVersion", DescParseFileVersion},
    {"OpenUI", DescParseOpenUI},
    {"CloseUI", DescParseCloseUI},
    {"NumericValue", DescParseNumericValue},
    {"StringValue", DescParseStringValue},
    {"PageValue", DescParsePageValue},
    {"PageMMValue", DescParsePageMMValue},
    {"SlotPaper", DescParseSlotPaper},
    {"OptionCommand", DescParseOptionCommand},
    {"CommandGroup", DescParseCommandGroup},
    {"DeviceFonts", DescParseDeviceFonts},
    {"FontCartridge", DescParseFontCartridge},
    {"TTFS", DescParseTTFS},
    {"CommandString", DescParseCommandString},
    {"Judge", DescParseJudge},
    {"Item", DescParseItem},
    {"Action", DescParseAction},
    {"Transact", DescParseTransact},
    {"AlertAction", DescParseAlertAction},
    {"Alert", DescParseAlert},
    {"Exclusive", DescParseExclusive},
    {"UIResDLLName", DescParseUIResDLLName},
    {"ExcDepDLLName", DescParseExcDepDLLName},
};

// ---------------------------------------------------------------------------------------------
// Helpers

// Name lookups; a name that names nothing is noted with the line.
static const SymbolRow* FindSymbol(DescParseState* state, const char* name)
{
    // An empty or null name never reaches the lookup; it gets a note of its own below, so the
    // reader of the notes can tell a missing name from a misspelled one.
    const SymbolRow* row = name && *name ? DescGetNameLookup()->findSymbolByName(name) : NULL;
    if (!row) {
        if (name && *name)
            DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" is not a setting name the driver knows", name);
        else DescNoteLine(state, DESC_NOTE_UNRESOLVED, "a setting name is missing");
    }
    return row;
}

static const ValueNameRow* FindValueName(DescParseState* state, const char* name)
{
    const ValueNameRow* row = name && *name ? DescGetNameLookup()->findValueByName(name) : NULL;
    if (!row) {
        if (name && *name)
            DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" is not an option or value name the driver knows", name);
        else DescNoteLine(state, DESC_NOTE_UNRESOLVED, "an option or value name is missing");
    }
    return row;
}

// The cast to BYTE keeps characters above 127 from becoming negative indexes where char is signed.
static BOOL IsBlankOrEol(char c) { return (DescCharClass[(BYTE)c] & (DESC_CC_BLANK | DESC_CC_EOL)) != 0; }
static BOOL TokenEmpty(const DescTokenBuffer* t) { return t->length == 0; }

// Decimal value of the digits a word starts with (wrapping like the other number readers).
static UINT32 LeadingDecimal(const char* text)
{
    // "600dpi" gives 600; a null pointer or a word without a leading digit gives 0, which
    // DescParsePageValue takes as "no resolution".
    UINT32 value = 0;
    for (const char* p = text; p && *p >= '0' && *p <= '9'; p++) value = value * 10u + (UINT32)(*p - '0');
    return value;
}

DescValueLayout DescValueLayoutOf(UINT16 type)
{
    // The tests run in order and the first matching bit wins: a type that carries both a list bit
    // and the numeric bit is a list. Every handler that casts valueRecord depends on this order,
    // because it decides which record the pointer leads to.
    if (type & (DESC_TYPE_PICKONE | DESC_TYPE_PICKMANY)) return DESC_VALUE_LIST;
    if (type & DESC_TYPE_BOOLEAN) return DESC_VALUE_BOOLEAN;
    if (type & DESC_TYPE_NUMERIC) return DESC_VALUE_NUMERIC;
    if (type & DESC_TYPE_STRING) return DESC_VALUE_STRING;
    return DESC_VALUE_NONE;
}

// Size of an option record for a type word (flags ignored).
static SIZE_T DescOptionRecordSize(UINT16 type)
{
    // AppendOption allocates by this size, and the paper, tray and font-table handlers later cast
    // the OptionRecord to the larger record of that kind. A kind that gains its own record needs a
    // case here, or its handler would write past the end of the allocation.
    switch (DESC_KIND(type)) {
    case DESC_TYPE_STRING: return sizeof(StringValueRecord);
    case DESC_TYPE_PICKPAGE: return sizeof(PaperOptionRecord);
    case DESC_TYPE_PICKSLOT: return sizeof(SlotOptionRecord);
    case DESC_TYPE_FONTTBL: return sizeof(FontTableOptionRecord);
    default: return sizeof(OptionRecord);
    }
}

FeatureNode** DescHeaderSlot(DescImageHeader* header, UINT16 itemId)
{
    // Three separate ranges of item ids, each with its own array and base: 1 goes to slotsLow[0],
    // 697 to slotsMid[0], 1543 to slotsMid[846] and 10434 to slotsHigh[433]. Id 0 and the ids in
    // the gap from 1544 to 10000 have no slot, so callers must test for NULL.
    if (itemId >= 1 && itemId <= 696) return &header->slotsLow[itemId - 1];
    if (itemId >= 697 && itemId <= 1543) return &header->slotsMid[itemId - 697];
    if (itemId >= 10001 && itemId <= 10434) return &header->slotsHigh[itemId - 10001];
    return NULL;
}

// ---------------------------------------------------------------------------------------------
// Node index: two open-addressed tables of the first node of each key and of each key and
// sub-key, at most half full. Without them (they could not grow) the lookups walk the list.

static UINT32 KeySlot(UINT32 k, UINT32 size)
{
    // The multiplication spreads neighbouring keys over the upper bits, and the shift brings those
    // down to the low bits that the mask keeps. The mask needs size to be a power of two;
    // IndexNode starts at 256 and doubles, which keeps it so.
    UINT32 h = k * 2654435761u;
    return (h ^ (h >> 15)) & (size - 1);
}
// Key 5 with sub-key 2 becomes 0x00050002: the two 16-bit halves cannot overlap, so equal pairs
// mean equal key and equal sub-key.
static UINT32 PairOf(const FeatureNode* n) { return (UINT32)n->key << 16 | n->subKey; }

static void PutNode(FeatureNode** byKey, FeatureNode** byPair, UINT32 size, FeatureNode* node)
{
    UINT32 i;
    // Linear probing that stops at the node's key or at an empty slot. There must be an empty slot
    // or the loop would not end; the growth test in IndexNode guarantees one.
    for (i = KeySlot(node->key, size); byKey[i]; i = (i + 1) & (size - 1))
        if (byKey[i]->key == node->key) break;
    if (!byKey[i]) byKey[i] = node;  // an earlier node keeps its key
    // The same rule as for the key table: a later node with the same key and sub-key is left out,
    // so a lookup gives the earliest one, just as a walk of the list would.
    for (i = KeySlot(PairOf(node), size); byPair[i]; i = (i + 1) & (size - 1))
        if (PairOf(byPair[i]) == PairOf(node)) return;
    byPair[i] = node;
}

// The node must already be linked into the list. When the tables grow they are refilled from the
// list alone, and a node that was not linked yet would be counted but missing from both tables.
static void IndexNode(DescParseState* state, FeatureNode* node)
{
    if (state->nodeIndexFailed) return;
    // nodeCount includes nodes whose key was already present, so it is an upper bound of the used
    // slots. The first node creates tables of 256; with 128 nodes indexed, the next gives 129 * 2
    // = 258 > 256 and the size goes to 512.
    if ((state->nodeCount + 1) * 2 > state->nodeIndexSize) {
        UINT32 size = state->nodeIndexSize ? state->nodeIndexSize * 2 : 256;
        FeatureNode** byKey = (FeatureNode**)DescAllocZero((SIZE_T)size * sizeof(FeatureNode*));
        FeatureNode** byPair = (FeatureNode**)DescAllocZero((SIZE_T)size * sizeof(FeatureNode*));
        // The old tables go before the new ones are tested, so after a failed allocation no table
        // is left that lacks the newest node. Null pointers send both lookups to the list, and
        // nodeIndexFailed keeps later calls from building a table again.
        DescFreeBlock(state->nodesByKey);
        DescFreeBlock(state->nodesByKeyAndSubKey);
        state->nodesByKey = state->nodesByKeyAndSubKey = NULL;
        if (!byKey || !byPair) {
            DescFreeBlock(byKey);
            DescFreeBlock(byPair);
            state->nodeIndexSize = 0;
            state->nodeIndexFailed = TRUE;
            return;
        }
        // Refilled in list order, so that the first node of each key stays first.
        for (FeatureNode* n = state->header->firstNode; n; n = n->next) PutNode(byKey, byPair, size, n);
        state->nodesByKey = byKey;
        state->nodesByKeyAndSubKey = byPair;
        state->nodeIndexSize = size;
    } else {
        PutNode(state->nodesByKey, state->nodesByKeyAndSubKey, state->nodeIndexSize, node);
    }
    state->nodeCount++;
}

static FeatureNode* DescFindNodeByKey(DescParseState* state, UINT16 key)
{
    // An empty slot ends the probe and proves that the key is absent, because nodes are never
    // removed from the tables. The list walk below gives the same node, only more slowly.
    if (state->nodesByKey) {
        UINT32 size = state->nodeIndexSize;
        for (UINT32 i = KeySlot(key, size); state->nodesByKey[i]; i = (i + 1) & (size - 1))
            if (state->nodesByKey[i]->key == key) return state->nodesByKey[i];
        return NULL;
    }
    for (FeatureNode* n = state->header->firstNode; n; n = n->next)
        if (n->key == key) return n;
    return NULL;
}

static FeatureNode* DescFindNodeByKeyAndSubKey(DescParseState* state, UINT16 key, UINT16 subKey)
{
    if (state->nodesByKeyAndSubKey) {
        UINT32 size = state->nodeIndexSize, pair = (UINT32)key << 16 | subKey;
        for (UINT32 i = KeySlot(pair, size); state->nodesByKeyAndSubKey[i]; i = (i + 1) & (size - 1))
            if (PairOf(state->nodesByKeyAndSubKey[i]) == pair) return state->nodesByKeyAndSubKey[i];
        return NULL;
    }
    for (FeatureNode* n = state->header->firstNode; n; n = n->next)
        if (n->key == key && n->subKey == subKey) return n;
    return NULL;
}

OptionRecord* DescFindOption(OptionRecord* first, UINT16 value)
{
    // Values are unique within a list, since AppendOption drops repeats; the first match is
    // therefore the only one.
    for (OptionRecord* o = first; o; o = o->next)
        if (o->value == value) return o;
    return NULL;
}

// The open block's node (first node with its key) and its own node (key and sub-key). No
// node is added while a block is open, so OpenUI looks them up once for the whole block.
static FeatureNode* BlockNode(DescParseState* state) { return state->openName ? state->openBlockNode : NULL; }
// The two nodes differ in a variant block. Option, numeric, string, paper, tray and font-table
// lines work on the block node, that is, on the feature's first node, while the Default and
// OptionCommand lines and the conversion in CloseUI work on the block's own node.
static FeatureNode* OwnNode(DescParseState* state) { return state->openName ? state->openOwnNode : NULL; }

// The node's value record, allocated zeroed when it has none yet.
static void* EnsureValue(DescParseState* state, FeatureNode* node, SIZE_T size)
{
    // The size matters only for the first allocation, so callers must have settled the node's
    // value layout before the call. A node that shares its record with another node gets the
    // shared one back, and what is written there shows in both. The result is NULL when the
    // allocation fails.
    if (!node->valueRecord) node->valueRecord = DescParseAlloc(state, size);
    return node->valueRecord;
}

// The feature records live in the parse's memory: a record that is replaced or dropped stays
// there until the state is freed.
static OptionCommandRecord* CopyCommands(DescParseState* state, const OptionCommandRecord* from)
{
    // The texts are copied too, so the new node's commands stand apart from those of the node they
    // came from. A command that is null stays null; if any copy fails the result is NULL and
    // DescParseOpenUI refuses the block.
    OptionCommandRecord* rec = (OptionCommandRecord*)DescParseAlloc(state, sizeof(OptionCommandRecord));
    if (!rec) return NULL;
    if ((from->first && !(rec->first = DescParseCopyString(state, from->first))) ||
        (from->second && !(rec->second = DescParseCopyString(state, from->second))))
        return NULL;
    return rec;
}

// Appends an option with the value to the node's list unless the list holds that value
// already (then the new option is dropped).
static void AppendOption(DescParseState* state, FeatureNode* node, UINT16 value, char* command)
{
    // Keeps the tail while searching for a repeat, so one walk does both jobs. New options go to
    // the end: DescParseCloseUI turns the default into a position in this list, so the order of
    // the file must be kept.
    OptionRecord* last = NULL;
    for (OptionRecord* o = (OptionRecord*)node->valueRecord; o; o = o->next) {
        if (o->value == value) return;
        last = o;
    }
    // The record size follows the kind of the node, not the caller. A failed allocation drops the
    // option without a return value; ParseOptionList notices it through the allocation failure
    // counter.
    OptionRecord* rec = (OptionRecord*)DescParseAlloc(state, DescOptionRecordSize(node->type));
    if (!rec) return;
    rec->value = value;
    rec->command = command;
    if (last) last->next = rec;
    else node->valueRecord = rec;
}

// The option of the block's node named by the first word of token 2, when the node has the
// list kind given (the paper, tray and font-table lines work on their own record kinds only).
static OptionRecord* OptionOfSecondWord(DescParseState* state, DescLineTokens* tokens, UINT16 kind)
{
    FeatureNode* node = BlockNode(state);
    DescTokenBuffer* second = &tokens->tok[DESC_TOK_SECOND];
    // The kind is tested before the name is looked up, so a line in a block of the wrong kind
    // raises no note about unknown names. The test is also what makes the callers' casts to their
    // larger option records valid.
    if (!node || DESC_KIND(node->type) != kind) return NULL;
    if (TokenEmpty(second) || TokenEmpty(&tokens->tok[DESC_TOK_VALUE])) return NULL;
    const ValueNameRow* row = FindValueName(state, DescNextWord(second, NULL));
    // The option must have been listed by an earlier option line of the feature; a known name that
    // is not in the list gives NULL and the caller passes over its line.
    return row ? DescFindOption((OptionRecord*)node->valueRecord, row->optionCode) : NULL;
}

// ---------------------------------------------------------------------------------------------
// Parse state

DescParseState* DescAllocParseState(void)
{
    DescParseState* state = (DescParseState*)DescAllocZero(sizeof(DescParseState));
    if (!state) return NULL;
    // The header is a separate block, so both allocations must succeed; if this one fails the
    // state is released here and the caller sees only NULL.
    state->header = (DescImageHeader*)DescAllocZero(sizeof(DescImageHeader));
    if (!state->header) {
        DescFreeBlock(state);
        return NULL;
    }
    return state;
}

void DescFreeParseState(DescParseState* state)
{
    if (!state) return;
    DescImageHeader* h = state->header;
    if (h) {
        // The nodes lie in the arena that is released below, so the header must not lead to them
        // any more. The two library names are blocks of their own, not arena memory, and must be
        // released before the header that points to them.
        h->firstNode = NULL;
        DescFreeBlock(h->uiResDllName);
        DescFreeBlock(h->excDepDllName);
    }
    // Runs while the header and the arena still exist, since the records it works on are reached
    // through the state.
    DescFreeRuleRecords(state);
    DescFreeBlock(h);
    DescFreeBlock(state->nodesByKey);
    DescFreeBlock(state->nodesByKeyAndSubKey);
    DescFreeBlock(state->notes);
    DescFreeBlock(state->refs);
    DescFreeBlock(state->refNames);
    // The feature and rule records, their texts and the notes' texts.
    DescArenaChunk* c = state->arena;
    while (c) {
        // The link lies inside the chunk itself and has to be read before the chunk is released.
        DescArenaChunk* next = c->next;
        DescFreeBlock(c);
        c = next;
    }
    DescFreeBlock(state);
}

// DescParseBegin, DescParseEnd and DescFreeRuleRecords belong to the rule parser
// (desc_rules.cpp): it resets its name registry around a parse and frees its records with the
// state.

// ---------------------------------------------------------------------------------------------
// Dispatch

static int Accepted(int handlerResult) { return handlerResult == 1 ? DESC_LINE_OK : DESC_LINE_MALFORMED; }

static int DispatchToHandler(DescParseState* state, DescLineTokens* tokens);

// Runs the line's handler and notes what became of the line: a refused line with the reason
// its handler gave, and unresolved names a handler counted without saying which. References
// taken from a refused line are forgotten (its records are gone).
int DescDispatchKeyword(DescParseState* state, DescLineTokens* tokens)
{
    // These counts, and the template pointers copied below, are taken before the handler runs;
    // what the line did is then read from the difference.
    UINT32 unresolved = state->stats.unresolved, noted = state->unresolvedNoted, refs = state->refCount;
    state->refusal[0] = 0;
    TemplateRecord* templates[DESC_TPL_COUNT];
    memcpy(templates, state->header->templates, sizeof templates);
    int rc = DispatchToHandler(state, tokens);
    // The line that gave each header template, for the notes about its conditions.
    for (int i = 0; i < DESC_TPL_COUNT; i++)
        if (state->header->templates[i] != templates[i])
            state->templateLines[i] = state->reader ? state->reader->lineStart : NULL;
    // Compares how many names went unresolved with how many of them were noted. If the handler
    // counted 2 and noted 1, then 2 > 1 and this general note is added; FindSymbol and
    // FindValueName write more exact notes themselves.
    if (state->stats.unresolved - unresolved > state->unresolvedNoted - noted)
        DescAddNote(state, DESC_NOTE_UNRESOLVED, "a name of this line is not known to the driver");
    if (rc != DESC_LINE_OK) {
        state->refCount = refs;
        // A handler may refuse without giving a reason, for instance when memory ran out in
        // DescParseOpenUI; the note then gets this general text.
        if (!state->refusal[0]) DescSetRefusal(state, "the %.60s line was not accepted", tokens->tok[DESC_TOK_KEYWORD].text);
        DescNoteLine(state, DESC_NOTE_REFUSED, "%s", state->refusal);
    }
    return rc;
}

static int DispatchToHandler(DescParseState* state, DescLineTokens* tokens)
{
    // Handlers read their tokens through pos and expect to start at the beginning of each text.
    for (int i = 0; i < 4; i++) tokens->tok[i].pos = 0;
    const char* k = tokens->tok[DESC_TOK_KEYWORD].text;
    UINT32 length = tokens->tok[DESC_TOK_KEYWORD].length;
    // The open feature's name is tested before the keyword table, so within its block a line that
    // starts with that name is an option line even if a keyword is spelled the same.
    if (state->openName) {
        // The lengths first: most lines of a block are its option lines.
        UINT32 n = state->openNameLength;
        // The lengths are equal before memcmp runs, so it cannot read past the end of the keyword.
        // With "Duplex" open, n is 6 and "DefaultDuplex" has 13 = 6 + 7 characters, which leads to
        // the second test.
        if (length == n && !memcmp(k, state->openName, n)) return Accepted(DescParseOptionLine(state, tokens));
        if (length == n + 7 && !memcmp(k, "Default", 7) && !memcmp(k + 7, state->openName, n))
            return Accepted(DescParseDefaultOption(state, tokens));
    }
    int row = -1;
    int hint = state->keywordHint;
    // Lines of one keyword tend to follow each other, so the row that matched last is tried first.
    // The range test comes before the table access, and a wrong hint merely costs the full search.
    if (hint >= 0 && hint < DESC_KEYWORD_COUNT && !strcmp(DescKeywordTable[hint].keyword, k)) {
        row = hint;
    } else {
        for (int i = 0; i < DESC_KEYWORD_COUNT; i++) {
            if (!strcmp(DescKeywordTable[i].keyword, k)) {
                row = i;
                break;
            }
        }
    }
    if (row < 0) {
        DescSetRefusal(state, "\"%.60s\" is not a keyword of the description", k);
        return DESC_LINE_MALFORMED;
    }
    state->keywordHint = row;
    if (!DescKeywordTable[row].handler) {
        DescSetRefusal(state, "the %s lines are not read by this build", DescKeywordTable[row].keyword);
        return DESC_LINE_MALFORMED;
    }
    // Accepted takes exactly 1 as success, so a handler that returns any other value has its line
    // refused. Many handlers here return 1 even when they store nothing: the line is then accepted
    // without effect.
    return Accepted(DescKeywordTable[row].handler(state, tokens));
}

// ---------------------------------------------------------------------------------------------
// Handlers

// Keyword handlers.
static int DescParseFileVersion(DescParseState* state, DescLineTokens* tokens)
{
    DescAnsiToWide(state->header->version, tokens->tok[DESC_TOK_VALUE].text, 15);
    return 1;
}

static int ParseLibraryName(DescTokenBuffer* value, LPWSTR* slot)
{
    // The old name is released only after the new one has been read, so a repeated line replaces
    // the earlier name without a leak. A copy that yields NULL leaves the slot empty. The header
    // owns the result until DescFreeParseState.
    LPWSTR name = DescCopyQuotedWide(value, NULL);
    DescFreeBlock(*slot);
    *slot = name;
    return 1;
}

static int DescParseUIResDLLName(DescParseState* state, DescLineTokens* tokens)
{
    return ParseLibraryName(&tokens->tok[DESC_TOK_VALUE], &state->header->uiResDllName);
}

static int DescParseExcDepDLLName(DescParseState* state, DescLineTokens* tokens)
{
    return ParseLibraryName(&tokens->tok[DESC_TOK_VALUE], &state->header->excDepDllName);
}

// Type word of an OpenUI value: "Type", "Type | Flag", or "Identity *Feature" (the feature's
// symbol id goes to *subKey).
static UINT16 ParseTypeValue(DescParseState* state, char* text, UINT16* subKey)
{
    char* p = text;
    while (*p && *p != '|' && !IsBlankOrEol(*p)) p++;
    // The word is looked up by length, without writing to the text, since the character after it
    // may be the '|' that is searched for below. A type name that is not listed counts as PickOne.
    UINT16 type = LookupWordN(g_typeWords, COUNT_OF(g_typeWords), text, (size_t)(p - text), DESC_TYPE_PICKONE);
    if (!*p) return type;
    if (type == DESC_TYPE_IDENTITY) {
        while (IsBlankOrEol(*p)) p++;
        // The text is cut after the feature name so that it can be looked up as a string. If the
        // name is unknown, *subKey keeps the 0 set by the caller, and the node becomes an Identity
        // without a target.
        if (*p == '*') {
            char* name = ++p;
            while (*p && !IsBlankOrEol(*p)) p++;
            *p = 0;
            const SymbolRow* row = FindSymbol(state, name);
            if (row) *subKey = row->symbolId;
        }
        return DESC_TYPE_IDENTITY;
    }
    // The search starts at p because blanks may stand before the bar. One flag word is read after
    // it, and a flag that is not listed adds the PickOne bit.
    char* bar = strchr(p, '|');
    if (bar) {
        p = bar + 1;
        while (IsBlankOrEol(*p)) p++;
        char* word = p;
        while (*p && !IsBlankOrEol(*p)) p++;
        type |= LookupWordN(g_typeWords, COUNT_OF(g_typeWords), word, (size_t)(p - word), DESC_TYPE_PICKONE);
    }
    return type;
}

static int DescParseOpenUI(DescParseState* state, DescLineTokens* tokens)
{
    DescTokenBuffer* option = &tokens->tok[DESC_TOK_OPTION];
    DescTokenBuffer* second = &tokens->tok[DESC_TOK_SECOND];
    // Blocks do not nest. Accepting a second OpenUI would overwrite openName and the two block
    // nodes, and the rest of the first block would go to the wrong feature.
    if (state->openName) {
        UINT32 line = state->reader && state->openLineStart ? DescReaderLineOf(state->reader, state->openLineStart) : 0;
        DescSetRefusal(state, "the block of %.60s (line %u) is still open: a CloseUI line is missing", state->openName,
                       line);
        return 0;
    }
    if (option->text[0] != '*') {
        DescSetRefusal(state, "the feature name must be written with its '*'");
        return 0;
    }
    const char* name = option->text + 1;
    const SymbolRow* sym = FindSymbol(state, name);
    if (!sym) {
        DescSetRefusal(state, "\"%.120s\" is not a feature the driver knows", name);
        return 0;
    }
    // Everything that can fail is done before the node is linked and the block is opened. An early
    // return leaves the list and the open block as they were, and what was allocated stays in the
    // arena.
    ParseNode* pn = (ParseNode*)DescParseAlloc(state, sizeof(ParseNode));
    char* nameCopy = DescParseCopyString(state, name);
    if (!pn || !nameCopy) return 0;
    FeatureNode* node = &pn->node;
    // A second token makes a variant only when the feature already has a node. Without one the
    // line is handled as a first node and the number in the second token is not used.
    FeatureNode* base = TokenEmpty(second) ? NULL : DescFindNodeByKey(state, sym->symbolId);
    if (base) {
        // A variant: a copy of the first node of the feature with its own sub-key. It shares
        // the options or value record and starts with a copy of the commands.
        node->key = base->key;
        node->itemId = base->itemId;
        node->type = base->type;
        node->defaultValue = base->defaultValue;
        node->valueRecord = base->valueRecord;
        if (base->valueRecord) pn->flags |= NODE_VALUE_SHARED;
        // A null result is a failed copy here, because base->commands is known to be set; the node
        // is not linked yet and can simply be abandoned.
        if (base->commands && !(node->commands = CopyCommands(state, base->commands))) return 0;
        // This sub-key is what tells the variant from its base in the pair table, and CloseUI
        // treats a nonzero one differently when it settles the default.
        node->subKey = (UINT16)DescNextNumber(second, NULL);
    } else {
        node->key = sym->symbolId;
        node->itemId = sym->itemId;
        UINT16 subKey = 0;
        node->type = ParseTypeValue(state, tokens->tok[DESC_TOK_VALUE].text, &subKey);
        if (subKey) {
            // Identity: the node stands for another feature and shares its options.
            node->subKey = subKey;
            // The target must have been opened earlier in the file. If it was not, the node keeps
            // the Identity type alone and has no options or default.
            FeatureNode* target = DescFindNodeByKey(state, subKey);
            if (target) {
                // Adding the target's type bits lets DescValueLayoutOf find the layout of the
                // shared record; with the Identity bit alone the later lines would not know what
                // valueRecord is.
                node->type |= target->type;
                node->defaultValue = target->defaultValue;
                node->valueRecord = target->valueRecord;
                if (target->valueRecord) pn->flags |= NODE_VALUE_SHARED;
            }
        }
        // Variants do not get here, so a header slot leads to a node that was opened as a plain or
        // Identity feature. Ids outside the slot ranges are reachable through the list only.
        FeatureNode** slot = DescHeaderSlot(state->header, node->itemId);
        if (slot) *slot = node;
    }
    state->openName = nameCopy;
    state->openNameLength = (UINT32)strlen(nameCopy);
    state->openKey = node->key;
    state->openSubKey = node->subKey;
    state->openLineStart = state->reader ? state->reader->lineStart : NULL;
    // Nodes are appended, never put in front: both the index and the list walks depend on the
    // first node of a feature coming first.
    if (state->lastNode) state->lastNode->next = node;
    else state->header->firstNode = node;
    state->lastNode = node;
    IndexNode(state, node);
    // Looked up after IndexNode, so the new node can be found too. For a variant this gives the
    // base node here and the variant below; for the first node of a feature both are the new node.
    state->openBlockNode = DescFindNodeByKey(state, state->openKey);
    state->openOwnNode = DescFindNodeByKeyAndSubKey(state, state->openKey, state->openSubKey);
    return 1;
}

static int DescParseCloseUI(DescParseState* state, DescLineTokens* tokens)
{
    (void)tokens;
    // A CloseUI line without an open block gives NULL here and is accepted; it just clears fields
    // that are clear already.
    FeatureNode* own = OwnNode(state);
    if (own && (own->type & DESC_TYPE_PICKONE)) {
        // The default becomes the index of its option.
        UINT32 index = 0;
        BOOL found = FALSE;
        // Until now defaultValue held an option code. With the codes 10, 20 and 30 and a default
        // of 20 the loop stops at index 1, and 1 is stored. If nothing matches, index ends as the
        // number of options, here 3.
        for (OptionRecord* o = (OptionRecord*)own->valueRecord; o; o = o->next, index++) {
            if (o->value == own->defaultValue) {
                found = TRUE;
                break;
            }
        }
        // A variant or Identity node without a Default line still holds the index it copied from
        // an earlier, closed node. When no option has that number as its code, it is kept if it is
        // below the option count; otherwise, and for nodes with sub-key 0, the first option
        // becomes the default.
        if (found) own->defaultValue = (UINT16)index;
        else if (own->subKey == 0 || own->defaultValue >= index) own->defaultValue = 0;
    }
    // The name itself stays in the arena. The clearing matters for the dispatch: while openName is
    // set, lines are compared with it first and another OpenUI is refused.
    state->openName = NULL;
    state->openBlockNode = state->openOwnNode = NULL;
    state->openKey = 0;
    state->openSubKey = 0;
    state->keywordHint = 0;
    return 1;
}

static int DescParseDefaultOption(DescParseState* state, DescLineTokens* tokens)
{
    FeatureNode* own = OwnNode(state);
    if (!own) return 1;
    // The value is cut at the first blank or line end, so the lookups below see a single word.
    char* v = tokens->tok[DESC_TOK_VALUE].text;
    char* end = v;
    while (*end && !IsBlankOrEol(*end)) end++;
    *end = 0;
    DescValueLayout layout = DescValueLayoutOf(own->type);
    // Stores the option code, not the index, because options listed later in the block would not
    // be known yet; DescParseCloseUI converts it. An unknown name leaves the former default in
    // place.
    if (own->type & DESC_TYPE_PICKONE) {
        const ValueNameRow* row = FindValueName(state, v);
        if (row) own->defaultValue = row->optionCode;
    } else if (layout == DESC_VALUE_BOOLEAN) {
        BooleanValueRecord* rec = (BooleanValueRecord*)EnsureValue(state, own, sizeof(BooleanValueRecord));
        if (rec) rec->defaultValue = DescLookupTruthWord(v);
    } else if (layout == DESC_VALUE_STRING) {
        // The record is allocated only for a name that resolves, so an unknown default does not
        // create an empty string record.
        const ValueNameRow* row = FindValueName(state, v);
        StringValueRecord* rec = row ? (StringValueRecord*)EnsureValue(state, own, sizeof(StringValueRecord)) : NULL;
        if (rec) rec->defaultValue = row->optionCode;
    }
    return 1;
}

// "IDList { name {name "command"} ... }": options with or without their commands.
static void ParseOptionList(DescParseState* state, FeatureNode* node, DescTokenBuffer* value)
{
    char stop;
    char* word = DescNextWord(value, &stop);
    if (!word || strcmp(word, "IDList")) return;
    // The brace may have ended the word "IDList" itself, in which case it has been consumed
    // already; otherwise the text is searched for it, and a list without a brace is ignored.
    if (stop != '{' && !DescSkipPast(value, '{')) return;
    for (;;) {
        // Each turn handles one entry, either a bare name or a braced name with its command. The
        // end of the text ends the list just as the closing brace does.
        char c = DescSkipBlanks(value);
        if (!c || c == '}') return;
        char* command = NULL;
        const ValueNameRow* row;
        if (c == '{') {
            value->pos++;
            char* name = DescNextWord(value, &stop);
            if (!name) return;
            row = FindValueName(state, name);
            if (stop == '"') {
                // The quote that ended the name opens the command.
                value->pos--;
                // The quote is written back into the text as well, because DescParseCopyQuoted has
                // to find it there to read the command.
                value->text[value->pos] = '"';
            }
            // If the name was ended by the brace or by the end of the text, the entry has no
            // command, and a search for a quote would run into the next entry.
            if (stop != '}' && stop != 0) {
                command = DescParseCopyQuoted(state, value, NULL);
                DescSkipPast(value, '}');
            }
        } else {
            row = FindValueName(state, DescNextWord(value, &stop));
            // A brace right after a bare name opens the next entry. It is put back and the
            // position moved to it, so that the next turn sees it as that entry's start.
            if (stop == '{') {
                value->pos--;
                value->text[value->pos] = '{';
            }
        }
        // An unknown name ends the whole list; the options appended before it stay.
        if (!row) return;
        // AppendOption reports nothing, and a dropped repeat is no reason to stop. Comparing the
        // failure count before and after tells a lack of memory from a repeat.
        UINT32 failures = DescAllocFailureCount();
        AppendOption(state, node, row->optionCode, command);
        if (DescAllocFailureCount() != failures) return;
        if (c != '{' && stop == '}') return;  // the list's closing brace ended the name
    }
}

static int DescParseOptionLine(DescParseState* state, DescLineTokens* tokens)
{
    FeatureNode* node = BlockNode(state);
    if (!node) return 1;
    DescTokenBuffer* option = &tokens->tok[DESC_TOK_OPTION];
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    DescValueLayout layout = DescValueLayoutOf(node->type);
    // Without an option word the line can only be the "IDList" form, which makes sense for list
    // layouts alone; for other layouts the line is accepted and ignored.
    if (TokenEmpty(option)) {
        if (layout == DESC_VALUE_LIST) ParseOptionList(state, node, value);
        return 1;
    }
    if (layout == DESC_VALUE_LIST) {
        const ValueNameRow* row = FindValueName(state, option->text);
        if (row)
            AppendOption(state, node, row->optionCode, TokenEmpty(value) ? NULL : DescParseCopyQuoted(state, value, NULL));
    } else if (layout == DESC_VALUE_BOOLEAN) {
        // The record is created even if the line has no command, so the node has a value record
        // from its first option line on. Below, exactly "True" selects onCommand and any other
        // option word selects offCommand.
        BooleanValueRecord* rec = (BooleanValueRecord*)EnsureValue(state, node, sizeof(BooleanValueRecord));
        if (rec && !TokenEmpty(value)) {
            char* command = DescParseCopyQuoted(state, value, NULL);
            *(!strcmp(option->text, "True") ? &rec->onCommand : &rec->offCommand) = command;
        }
    }
    return 1;
}

static int DescParseNumericValue(DescParseState* state, DescLineTokens* tokens)
{
    FeatureNode* node = BlockNode(state);
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    if (!node || TokenEmpty(value) || DescValueLayoutOf(node->type) != DESC_VALUE_NUMERIC) return 1;
    NumericValueRecord* rec = (NumericValueRecord*)EnsureValue(state, node, sizeof(NumericValueRecord));
    if (!rec) return 1;
    // A repeated line replaces the earlier one completely: numbers it leaves out become 0 instead
    // of keeping their old values.
    memset(rec, 0, sizeof(*rec));
    // The number before the quotes is optional; a value that starts with its quote leaves leading
    // at 0.
    if (value->text[0] != '"') rec->leading = (INT16)DescNextNumber(value, NULL);
    DescSkipPast(value, '"');
    // Quoted numbers in file order: 1st, default, minimum, maximum, 5th to 8th.
    INT32 n[8] = {0};
    for (int i = 0; i < 8; i++) {
        char stop;
        n[i] = DescNextNumber(value, &stop);
        // The closing quote or the end of the text stops the reading, and the remaining numbers
        // stay 0. "1 50 0 100" gives quoted1 1, default 50, minimum 0 and maximum 100, with
        // quoted5 to quoted8 at 0.
        if (stop == 0 || stop == '"') break;
    }
    // This number and the last four are narrowed to 16 bits, while default, minimum and maximum
    // keep all 32.
    rec->quoted1 = (INT16)n[0];
    rec->defaultValue = n[1];
    rec->minimum = n[2];
    rec->maximum = n[3];
    rec->quoted5 = (INT16)n[4];
    rec->quoted6 = (INT16)n[5];
    rec->quoted7 = (INT16)n[6];
    rec->quoted8 = (INT16)n[7];
    return 1;
}

static int DescParseStringValue(DescParseState* state, DescLineTokens* tokens)
{
    FeatureNode* node = BlockNode(state);
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    if (!node || TokenEmpty(value) || DescValueLayoutOf(node->type) != DESC_VALUE_STRING) return 1;
    StringValueRecord* rec = (StringValueRecord*)EnsureValue(state, node, sizeof(StringValueRecord));
    if (!rec) return 1;
    // The record's defaultValue is left alone, since a Default line of the same block may have set
    // it before this line.
    rec->number = rec->charSet = rec->displayFlags = 0;
    char stop;
    rec->number = (UINT16)DescNextNumber(value, &stop);
    // The parts after the number are optional, and the reading stops where the text does. 8 ASCII
    // | Password gives number 8, charSet 2 and displayFlags 0x100; 8 alone leaves the other two at
    // 0.
    if (!stop) return 1;
    char* word = DescNextWord(value, &stop);
    rec->charSet = DescLookupCharSetWord(word);
    if (!word || !stop) return 1;
    // The bar may follow the word directly, when it is the stop character and already consumed, or
    // come after blanks, when it still has to be stepped over.
    if (stop != '|') {
        if (DescSkipBlanks(value) != '|') return 1;
        value->pos++;
    }
    rec->displayFlags = DescLookupDisplayWord(DescNextWord(value, NULL));
    return 1;
}

static int DescParsePageValue(DescParseState* state, DescLineTokens* tokens)
{
    PaperOptionRecord* paper = (PaperOptionRecord*)OptionOfSecondWord(state, tokens, DESC_TYPE_PICKPAGE);
    if (!paper) return 1;
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    // The entry is filled in while it stands apart from the paper and is linked at the end, so a
    // line dropped halfway leaves the paper's areas untouched.
    PrintableAreaEntry* e = (PrintableAreaEntry*)DescParseAlloc(state, sizeof(PrintableAreaEntry));
    if (!e) return 1;
    const ValueNameRow* row;
    char stop;
    // Resolution: a value name or a number.
    char* word = DescNextWord(value, &stop);
    // Uses the lookup directly instead of FindValueName, because a plain number is valid here and
    // must not raise a note about an unknown name. A word such as "600" that is no value name
    // falls through to LeadingDecimal.
    row = word && *word ? DescGetNameLookup()->findValueByName(word) : NULL;
    e->resolution = row ? row->optionCode : (UINT16)LeadingDecimal(word);
    BOOL quoteSeen = stop == '"';
    // A quote at this point means that the numbers start before the orientation was given, and a
    // resolution of 0 means that none was read; neither can form an entry.
    if (!e->resolution || quoteSeen) goto drop;
    // Orientation.
    row = FindValueName(state, DescNextWord(value, &stop));
    if (!row) goto drop;
    e->orientation = row->optionCode;
    quoteSeen = stop == '"';
    // An optional condition: a settings item and the value it must have.
    if (!quoteSeen && DescSkipBlanks(value) != '"') {
        // Anything other than a quote after the orientation starts the condition. A quote right
        // after the item name means that its value is missing, and the entry is dropped rather
        // than kept with half a condition.
        const SymbolRow* sym = FindSymbol(state, DescNextWord(value, &stop));
        if (!sym || stop == '"') goto drop;
        e->conditionSymbol = sym->symbolId;
        word = DescNextWord(value, &stop);
        if (!word || !*word) goto drop;
        row = DescGetNameLookup()->findValueByName(word);
        // A value that is no value name is read as a truth word: "True" gives 1 and everything
        // else gives 0.
        e->conditionValue = row ? row->optionCode : DescLookupTruthWord(word);
        quoteSeen = stop == '"';
    }
    if (!quoteSeen) DescSkipPast(value, '"');
    {
        INT32* fields[6] = {&e->left, &e->top, &e->printableWidth, &e->printableLength, &e->paperWidth, &e->paperLength};
        // The numbers are taken in this fixed order up to the closing quote; those that are
        // missing keep the zero of the new entry.
        for (int i = 0; i < 6; i++) {
            *fields[i] = DescNextNumber(value, &stop);
            if (stop == 0 || stop == '"') break;
        }
    }
    {
        // Areas are added at the end, so a paper's entries stay in the order of the file.
        PrintableAreaEntry** tail = &paper->areas;
        while (*tail) tail = &(*tail)->next;
        *tail = e;
    }
    return 1;
drop:
    return 1;  // the entry stays unused in the parse's memory
}

static int DescParsePageMMValue(DescParseState* state, DescLineTokens* tokens)
{
    PaperOptionRecord* paper = (PaperOptionRecord*)OptionOfSecondWord(state, tokens, DESC_TYPE_PICKPAGE);
    if (!paper) return 1;
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    char stop;
    DescSkipPast(value, '"');
    paper->width = DescNextNumber(value, &stop);
    // If the quote closes after the first number, length keeps the value it had.
    if (stop != '"') paper->length = DescNextNumber(value, NULL);
    return 1;
}

// Blank-separated words up to the closing brace, counted from pos without moving it.
static UINT32 CountBracedWords(const DescTokenBuffer* t)
{
    // For "A4 A3 }" the result is 2. A list without a closing brace is counted up to the end of
    // the text, and a brace directly after a word ends that word.
    UINT32 count = 0;
    const char* p = t->text + t->pos;
    for (;;) {
        while (*p && IsBlankOrEol(*p)) p++;
        if (!*p || *p == '}') return count;
        count++;
        while (*p && *p != '}' && !IsBlankOrEol(*p)) p++;
    }
}

static int DescParseSlotPaper(DescParseState* state, DescLineTokens* tokens)
{
    SlotOptionRecord* tray = (SlotOptionRecord*)OptionOfSecondWord(state, tokens, DESC_TYPE_PICKSLOT);
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    if (!tray || !DescSkipPast(value, '{')) return 1;
    // Counting first allows one allocation of the exact size. The loop below must split the words
    // by the same rules as CountBracedWords, or it would run past the list.
    UINT32 count = CountBracedWords(value);
    if (!count) return 1;
    UINT16* papers = (UINT16*)DescParseAlloc(state, (SIZE_T)count * sizeof(UINT16));
    if (!papers) return 1;
    char* p = value->text + value->pos;
    for (UINT32 i = 0; i < count; i++) {
        while (IsBlankOrEol(*p)) p++;
        char* word = p;
        while (*p && *p != '}' && !IsBlankOrEol(*p)) p++;
        // The word is ended in place for the lookup and the character put back at once, because
        // the next turn has to skip that blank to reach the next word.
        char saved = *p;
        *p = 0;
        const ValueNameRow* row = FindValueName(state, word);
        *p = saved;
        // One unknown paper gives up the whole line; the tray keeps the list it had, because
        // papers and paperCount are set only after every name has been resolved.
        if (!row) return 1;
        papers[i] = row->optionCode;
    }
    tray->papers = papers;
    tray->paperCount = (INT32)count;
    return 1;
}

static int DescParseOptionCommand(DescParseState* state, DescLineTokens* tokens)
{
    FeatureNode* own = OwnNode(state);
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    if (!own || !DescSkipPast(value, '{')) return 1;
    OptionCommandRecord* rec = (OptionCommandRecord*)DescParseAlloc(state, sizeof(OptionCommandRecord));
    if (!rec) return 1;
    char after;
    // The second command is looked for only if something follows the first; otherwise it stays
    // null.
    rec->first = DescParseCopyQuoted(state, value, &after);
    if (after) rec->second = DescParseCopyQuoted(state, value, NULL);
    // Replaces the whole record, including commands a variant copied from its base; the base's own
    // record is not touched.
    own->commands = rec;
    return 1;
}

// Entries "{ ... }" of a braced list, counted from pos without moving it: after each entry
// blanks are skipped and a closing brace ends the list.
static UINT32 CountBracedEntries(const DescTokenBuffer* t)
{
    // The two entries of {"A" 1} {"B" 2} } give 2: after the second one the next character is the
    // list's closing brace. An entry that is never closed is not counted.
    UINT32 count = 0;
    const char* p = t->text + t->pos;
    for (;;) {
        const char* open = strchr(p, '{');
        if (!open) return count;
        const char* close = strchr(open + 1, '}');
        if (!close) return count;
        count++;
        p = close + 1;
        while (*p && IsBlankOrEol(*p)) p++;
        if (*p == '}') return count;
    }
}

// "IDList {" at the start of a value; the position is left after the brace.
static BOOL OpenIdList(DescTokenBuffer* value)
{
    char stop;
    char* word = DescNextWord(value, &stop);
    // On FALSE the position may already have moved past the first word, so the callers give up the
    // line instead of trying another form.
    if (!word || strcmp(word, "IDList")) return FALSE;
    return stop == '{' || DescSkipPast(value, '{') != NULL;
}

static int ParseFontList(DescParseState* state, DescTokenBuffer* value, DeviceFontEntry*** list, INT32* count)
{
    *list = NULL;
    *count = 0;
    // The caller's list was emptied just before, so each line replaces the earlier one, and a line
    // without a readable list leaves no fonts.
    if (TokenEmpty(value) || !OpenIdList(value)) return 1;
    UINT32 entries = CountBracedEntries(value);
    if (!entries) return 1;
    DeviceFontEntry** array = (DeviceFontEntry**)DescParseAlloc(state, (SIZE_T)entries * sizeof(DeviceFontEntry*));
    if (!array) return 1;
    // entries is the room in the array, while filled counts what was really read. The loop ends at
    // the first entry it cannot read, and the entries before it are kept.
    INT32 filled = 0;
    for (UINT32 i = 0; i < entries; i++) {
        if (!DescSkipPast(value, '{')) break;
        char after;
        char* name = DescParseCopyQuoted(state, value, &after);
        if (!name) break;
        DeviceFontEntry* e = (DeviceFontEntry*)DescParseAlloc(state, sizeof(DeviceFontEntry));
        if (!e) break;
        e->name = name;
        // The number after the name is optional; an entry without one keeps the id 0.
        if (after) e->id = DescNextNumber(value, NULL);
        DescSkipPast(value, '}');
        array[filled++] = e;
    }
    *list = array;
    *count = filled;
    return 1;
}

static int DescParseDeviceFonts(DescParseState* state, DescLineTokens* tokens)
{
    return ParseFontList(state, &tokens->tok[DESC_TOK_VALUE], &state->header->deviceFonts, &state->header->deviceFontCount);
}

static int DescParseFontCartridge(DescParseState* state, DescLineTokens* tokens)
{
    return ParseFontList(state, &tokens->tok[DESC_TOK_VALUE], &state->header->fontCartridges,
                         &state->header->fontCartridgeCount);
}

static int DescParseTTFS(DescParseState* state, DescLineTokens* tokens)
{
    FontTableOptionRecord* opt = (FontTableOptionRecord*)OptionOfSecondWord(state, tokens, DESC_TYPE_FONTTBL);
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    if (!opt || !OpenIdList(value)) return 1;
    UINT32 entries = CountBracedEntries(value);
    // Cleared once a list is known to be there, so an empty list, or one that fails for lack of
    // memory, removes the option's earlier pairs. A line without "IDList" has returned before this
    // and leaves them as they were.
    opt->trueTypeNames = opt->deviceNames = NULL;
    opt->pairCount = 0;
    if (!entries) return 1;
    char** tt = (char**)DescParseAlloc(state, (SIZE_T)entries * sizeof(char*));
    char** dev = (char**)DescParseAlloc(state, (SIZE_T)entries * sizeof(char*));
    if (!tt || !dev) return 1;
    INT32 filled = 0;
    for (UINT32 i = 0; i < entries; i++) {
        if (!DescSkipPast(value, '{')) break;
        char* a = DescParseCopyQuoted(state, value, NULL);
        if (!a) break;
        char* b = DescParseCopyQuoted(state, value, NULL);
        if (!b) break;
        // Both names are read before either is stored, so the two arrays stay in step: index i in
        // one belongs to index i in the other, for every i below pairCount.
        tt[filled] = a;
        dev[filled] = b;
        filled++;
        DescSkipPast(value, '}');
    }
    // The arrays are handed over together with the count of complete pairs, which may be smaller
    // than their allocated length.
    opt->trueTypeNames = tt;
    opt->deviceNames = dev;
    opt->pairCount = filled;
    return 1;
}
