// The rule keywords of the model description and the process-wide registry of rule names.
//
//   *Judge 3=StapleOn: VPD_IDC_FINISH_CHOICE_STAPLE == 1
//   *Item 1=TrayRules: { {IDS_SOURCE_TRAY1 PaperNotForTray NULL NULL} }
//   *Action 1: { {VPD_IDC_FINISH_CHOICE_SORT 1} }
//   *Transact 1: { {StapleOn Action1} }
//   *AlertAction 1: { {IDOKBUTTON Transact1 NULL NULL} }
//   *Alert 1: { {StapleOn VPD_StaplePunchOnMessage MB_ICONINFORMATION MB_OK AlertAtOnce AlertAction1} }
//   *Exclusive: { {VPD_IDC_FINISH_CHOICE_STAPLE NoFinisher NULL NULL Alert1 Transact1 NULL NULL} }
//
// A numbered line may name itself ("3=StapleOn"); later lines refer to it by that name or by
// its number ("Judge3"). A name is resolved when the referring line is read, so it must be
// defined earlier; a number is resolved when the image is built and may point forward.
#include "desc_rules.h"
#include "desc_templates.h"

#if __has_include("settings/tables/name_tables.h")
#include "settings/tables/name_tables.h"

// Declared ahead of its code, which comes after its first use.
static void DescFreeRuleLists(DescParseState* state);
#define VPLX_DESC_HAVE_ITEM_SYMBOLS 1
#else
#define VPLX_DESC_HAVE_ITEM_SYMBOLS 0
#endif

// ---------------------------------------------------------------------------------------------
// Page, control and message names

// Pages, controls and messages live in the driver's static tables: by default they are
// answered from the page-name and message tables (names the tables do not know
// resolve to nothing and leave their fields 0).
#if VPLX_DESC_HAVE_ITEM_SYMBOLS
static const DescRuleLookup g_driverRuleLookup = {DescRuleFindPage, DescRuleFindControl, DescRuleFindMessage,
                                                  TblFindFirstSymbolOfItem};
#else
static const DescRuleLookup g_driverRuleLookup = {NULL, NULL, NULL, NULL};
#endif
static const DescRuleLookup* g_ruleLookup = &g_driverRuleLookup;

const DescRuleLookup* DescGetRuleLookup(void) { return g_ruleLookup; }
void DescSetRuleLookup(const DescRuleLookup* lookup) { g_ruleLookup = lookup ? lookup : &g_driverRuleLookup; }

static BOOL FindPage(const char* name, UINT16* id)
{
    *id = 0;
    return *name && g_ruleLookup->findPage && g_ruleLookup->findPage(name, id);
}

static BOOL FindControl(const char* pageName, const char* name, UINT16* id)
{
    *id = 0;
    return *name && g_ruleLookup->findControl && g_ruleLookup->findControl(pageName, name, id);
}

static BOOL FindMessage(const char* name, UINT16* id)
{
    *id = 0;
    return *name && g_ruleLookup->findMessage && g_ruleLookup->findMessage(name, id);
}

// Name lookups; a name that names nothing is noted with its line.
static const SymbolRow* FindSymbol(DescParseState* state, const char* name)
{
    const SymbolRow* row = *name ? DescGetNameLookup()->findSymbolByName(name) : NULL;
    if (!row) DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" is not a setting name the driver knows", name);
    return row;
}

static const ValueNameRow* FindValueName(DescParseState* state, const char* name)
{
    const ValueNameRow* row = *name ? DescGetNameLookup()->findValueByName(name) : NULL;
    if (!row) DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" is not an option or value name the driver knows", name);
    return row;
}

// ---------------------------------------------------------------------------------------------
// Registry of rule names: six process-wide lists. Parses are serialised (the image loader
// holds the global mutex), so the lists take no lock.

typedef struct _RuleNameEntry {
    struct _RuleNameEntry* next;
    struct _RuleNameEntry* hashNext;  // next entry of the same bucket
    char* name;
    INT32 id;
} RuleNameEntry;

// A name is looked up through a hash of its text; a list keeps every entry for freeing. The
// first line that gives a name keeps it: a later line with the same name is not found.
#define RULE_NAME_BUCKETS 1024
static RuleNameEntry* g_ruleNames[DESC_RULES_LISTS];
static RuleNameEntry* g_ruleNameTails[DESC_RULES_LISTS];
static RuleNameEntry* g_ruleNameBuckets[DESC_RULES_LISTS][RULE_NAME_BUCKETS];

static UINT32 RuleNameHash(const char* name)
{
    UINT32 h = 2166136261u;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) h = (h ^ *p) * 16777619u;
    return h & (RULE_NAME_BUCKETS - 1);
}

static RuleNameEntry* FindRuleName(const char* name, int list)
{
    for (RuleNameEntry* e = g_ruleNameBuckets[list][RuleNameHash(name)]; e; e = e->hashNext)
        if (!strcmp(e->name, name)) return e;
    return NULL;
}

// Appends a name with its id to a registry list (an empty name is not registered).
static void DescRegisterRuleName(const char* name, INT32 id, int list)
{
    if (!name || !*name || list < 0 || list >= DESC_RULES_LISTS) return;
    if (FindRuleName(name, list)) return;
    RuleNameEntry* e = (RuleNameEntry*)DescAllocZero(sizeof(RuleNameEntry));
    if (!e) return;
    size_t n = strlen(name) + 1;
    e->name = (char*)DescAllocZero(n);
    if (!e->name) {
        DescFreeBlock(e);
        return;
    }
    memcpy(e->name, name, n);
    e->id = id;
    if (g_ruleNameTails[list]) g_ruleNameTails[list]->next = e;
    else g_ruleNames[list] = e;
    g_ruleNameTails[list] = e;
    RuleNameEntry** bucket = &g_ruleNameBuckets[list][RuleNameHash(e->name)];
    e->hashNext = *bucket;
    *bucket = e;
}

INT32 DescLookupRuleName(const char* name, int list)
{
    if (!name || list < 0 || list >= DESC_RULES_LISTS) return 0;
    RuleNameEntry* e = FindRuleName(name, list);
    return e ? e->id : 0;
}

void DescClearRuleNames(void)
{
    for (int i = 0; i < DESC_RULES_LISTS; i++) {
        RuleNameEntry* e = g_ruleNames[i];
        while (e) {
            RuleNameEntry* next = e->next;
            DescFreeBlock(e->name);
            DescFreeBlock(e);
            e = next;
        }
        g_ruleNames[i] = g_ruleNameTails[i] = NULL;
        memset(g_ruleNameBuckets[i], 0, sizeof g_ruleNameBuckets[i]);
    }
}

// The parse loop calls these around every parse; the state frees the records with itself.
void DescParseBegin(DescParseState* state)
{
    (void)state;
    DescClearRuleNames();
}

void DescParseEnd(DescParseState* state)
{
    (void)state;
    DescClearRuleNames();
}

void DescFreeRuleRecords(DescParseState* state)
{
    DescFreeRuleLists(state);
    DescFreeTemplateRecords(state);
}

// ---------------------------------------------------------------------------------------------
// References

typedef struct _RefWord {
    const char* word;
    UINT32 kind;
} RefWord;

// Compared as prefixes in this order ("AlertAction" before "Alert").
static const RefWord g_refWords[] = {
    {"Judge", DESC_REF_JUDGE},
    {"Item", DESC_REF_ITEM},
    {"Action", DESC_REF_ACTION},
    {"Transact", DESC_REF_TRANSACT},
    {"AlertAction", DESC_REF_ALERTACTION},
    {"Alert", DESC_REF_ALERT},
    {"NULL", 0},
};

UINT32 DescParseReference(const char* token)
{
    if (!token) return DESC_REF_NAME;
    for (size_t i = 0; i < sizeof g_refWords / sizeof g_refWords[0]; i++) {
        size_t n = strlen(g_refWords[i].word);
        if (strncmp(token, g_refWords[i].word, n)) continue;
        if (!g_refWords[i].kind) return 0;
        INT32 number = DescParseLooseNumber(token);
        // A number that does not fit the 16-bit id names nothing (it must not alias another id
        // or spill into the kind word).
        return g_refWords[i].kind | (number >= 0 && number <= 0xFFFF ? (UINT32)number : 0u);
    }
    return DESC_REF_NAME;
}

// List of the registry that holds the names of a reference kind.
static int ListOfKind(UINT32 kind)
{
    switch (kind) {
    case DESC_REF_JUDGE: return DESC_RULES_JUDGE;
    case DESC_REF_ITEM: return DESC_RULES_ITEM;
    case DESC_REF_ACTION: return DESC_RULES_ACTION;
    case DESC_REF_TRANSACT: return DESC_RULES_TRANSACT;
    case DESC_REF_ALERTACTION: return DESC_RULES_ALERTACTION;
    case DESC_REF_ALERT: return DESC_RULES_ALERT;
    default: return -1;
    }
}

static const char* KindName(UINT32 kind)
{
    switch (kind) {
    case DESC_REF_JUDGE: return "Judge";
    case DESC_REF_ITEM: return "Item";
    case DESC_REF_ACTION: return "Action";
    case DESC_REF_TRANSACT: return "Transact";
    case DESC_REF_ALERTACTION: return "AlertAction";
    case DESC_REF_ALERT: return "Alert";
    default: return "rule";
    }
}

// Remembers a reference field of the line being read, to be checked when the file is read
// (DescResolveRuleReferences). A line that is refused later forgets its references again.
static void RememberReference(DescParseState* state, UINT64* field, const char* text, UINT32 kind, BOOL noted)
{
    if (state->refCount == state->refCapacity) {
        UINT32 grown = state->refCapacity ? state->refCapacity * 2 : 64;
        DescRuleRef* refs = (DescRuleRef*)DescAllocZero((SIZE_T)grown * sizeof(DescRuleRef));
        if (!refs) return;
        if (state->refs) memcpy(refs, state->refs, (size_t)state->refCount * sizeof(DescRuleRef));
        DescFreeBlock(state->refs);
        state->refs = refs;
        state->refCapacity = grown;
    }
    UINT32 n = (UINT32)strlen(text) + 1;
    if (n > DESC_RULE_TOKEN_MAX + 1) n = DESC_RULE_TOKEN_MAX + 1;
    if (state->refNamesCapacity - state->refNamesLength < n) {
        UINT32 grown = state->refNamesCapacity ? state->refNamesCapacity * 2 : 4096;
        while (grown - state->refNamesLength < n) grown *= 2;
        char* names = (char*)DescAllocZero(grown);
        if (!names) return;
        if (state->refNames) memcpy(names, state->refNames, state->refNamesLength);
        DescFreeBlock(state->refNames);
        state->refNames = names;
        state->refNamesCapacity = grown;
    }
    DescRuleRef* r = &state->refs[state->refCount++];
    r->field = field;
    r->lineStart = state->reader ? state->reader->lineStart : NULL;
    r->kind = kind;
    r->noted = noted;
    r->name = state->refNamesLength;
    memcpy(state->refNames + state->refNamesLength, text, n - 1);
    state->refNames[state->refNamesLength + n - 1] = 0;
    state->refNamesLength += n;
}

// A reference field expecting one kind: a numbered reference of that kind keeps its value, a
// plain name the id registered for it in that kind's list, "NULL" 0. A plain name that is not
// registered, or a reference of another kind, stores 0: for a Judge field that is no condition
// (a disable, grey or lock test that never applies, an action group that always runs, an alert
// that never shows), for the other kinds no list. It is noted now, so that the author sees it.
static void SetReference(DescParseState* state, UINT64* field, const char* text, UINT32 kind)
{
    UINT32 ref = DescParseReference(text);
    *field = 0;
    if (ref == 0) return;  // NULL: no reference
    if (ref == DESC_REF_NAME) {
        INT32 id = DescLookupRuleName(text, ListOfKind(kind));
        *field = (UINT64)(UINT16)id;
        if (!id)
            DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" names no %s defined before this line", text,
                         KindName(kind));
        RememberReference(state, field, text, kind, id == 0);
        return;
    }
    if (DESC_REF_KIND(ref) != kind) {
        DescNoteLine(state, DESC_NOTE_UNRESOLVED, "\"%.120s\" stands where a %s is expected", text, KindName(kind));
        RememberReference(state, field, text, kind, TRUE);
        return;
    }
    *field = ref;
    RememberReference(state, field, text, kind, FALSE);
}

static void MarkPresent(BYTE* present, const DescRuleList* list, int kind)
{
    for (; list; list = list->next)
        if (list->id > 0 && list->id <= 0xFFFF) present[list->id] |= (BYTE)(1u << kind);
}

// The conditions of a header template and its sub-templates: a Judge number without its Judge
// line is noted; the image gives such a part no condition, so its then-branch is always written.
static void ResolveTemplateConditions(DescParseState* state, TemplateRecord* tpl, const BYTE* present, const BYTE* line,
                                      UINT32 depth)
{
    if (!tpl || depth > DESC_TEMPLATE_MAX_DEPTH + 1) return;
    UINT16 id = (UINT16)tpl->conditionId;
    if (tpl->conditionId && !(present[id] & (1u << DESC_RULES_JUDGE)))
        DescNoteAt(state, line, DESC_NOTE_UNRESOLVED,
                   "a condition of this header template names Judge %u, which no accepted line defines: the part is "
                   "written as if it had no condition",
                   id);
    for (int branch = 0; branch < 2; branch++)
        for (TemplateNode* n = branch ? tpl->elseFirst : tpl->thenFirst; n; n = n->next)
            if (n->kind == DESC_TNODE_COMMAND) ResolveTemplateConditions(state, n->command, present, line, depth + 1);
}

void DescResolveRuleReferences(DescParseState* state)
{
    BOOL anyTemplate = FALSE;
    for (int i = 0; i < DESC_TPL_COUNT; i++) anyTemplate |= state->header->templates[i] != NULL;
    if ((!state->refCount && !anyTemplate) || state->outOfMemory) return;
    BYTE* present = (BYTE*)DescAllocZero(0x10000);
    if (!present) return;
    for (const JudgeRecord* j = state->judges; j; j = j->next)
        if (j->id > 0 && j->id <= 0xFFFF) present[j->id] |= 1u << DESC_RULES_JUDGE;
    MarkPresent(present, state->items, DESC_RULES_ITEM);
    MarkPresent(present, state->actions, DESC_RULES_ACTION);
    MarkPresent(present, state->transacts, DESC_RULES_TRANSACT);
    MarkPresent(present, state->alertActions, DESC_RULES_ALERTACTION);
    MarkPresent(present, state->alerts, DESC_RULES_ALERT);
    for (UINT32 i = 0; i < state->refCount; i++) {
        DescRuleRef* r = &state->refs[i];
        UINT16 id = DESC_REF_ID(*r->field);
        BOOL resolved = !r->noted && id && (present[id] & (1u << ListOfKind(r->kind)));
        if (resolved) continue;
        const char* text = state->refNames + r->name;
        if (!r->noted) {
            if (DescParseReference(text) == DESC_REF_NAME)
                DescNoteAt(state, r->lineStart, DESC_NOTE_UNRESOLVED,
                           "\"%.120s\" names %s %u, which no accepted line defines", text, KindName(r->kind), id);
            else
                DescNoteAt(state, r->lineStart, DESC_NOTE_UNRESOLVED, "\"%.120s\": no %s line has that number", text,
                           KindName(r->kind));
        }
    }
    for (int i = 0; i < DESC_TPL_COUNT; i++)
        ResolveTemplateConditions(state, state->header->templates[i], present, state->templateLines[i], 0);
    DescFreeBlock(present);
}

// ---------------------------------------------------------------------------------------------
// Word tables of the Alert line

typedef struct _RuleWord {
    const char* name;
    UINT16 value;
} RuleWord;

static const RuleWord g_iconWords[] = {
    {"MB_ICONEXCLAMATION", 0x30},
    {"MB_ICONINFORMATION", 0x40},
    {"MB_ICONQUESTION", 0x20},
    {"MB_ICONSTOP", 0x10},
};
static const RuleWord g_buttonWords[] = {
    {"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0},    {"MB_OKCANCEL", 1},
    {"MB_RETRYCANCEL", 5},      {"MB_YESNO", 4}, {"MB_YESNOCANCEL", 3},
};
static const RuleWord g_modeWords[] = {
    {"AlertAtOnce", DESC_ALERT_AT_ONCE},
    {"AlertProperty", DESC_ALERT_PROPERTY},
    {"AlertOkApply", DESC_ALERT_OK_APPLY},
    {"AlertDialog", DESC_ALERT_DIALOG},
};

static UINT16 LookupRuleWord(const RuleWord* table, size_t count, const char* word)
{
    for (size_t i = 0; word && i < count; i++)
        if (!strcmp(table[i].name, word)) return table[i].value;
    return DESC_WORD_UNKNOWN;
}

#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))
UINT16 DescLookupIconWord(const char* word) { return LookupRuleWord(g_iconWords, COUNT_OF(g_iconWords), word); }
UINT16 DescLookupButtonWord(const char* word) { return LookupRuleWord(g_buttonWords, COUNT_OF(g_buttonWords), word); }
UINT16 DescLookupAlertModeWord(const char* word) { return LookupRuleWord(g_modeWords, COUNT_OF(g_modeWords), word); }

// ---------------------------------------------------------------------------------------------
// Defaults of features parsed so far

INT32 DescGetParsedDefault(const DescParseState* state, UINT16 itemId)
{
    FeatureNode** slot = DescHeaderSlot(state->header, itemId);
    const FeatureNode* node = slot ? *slot : NULL;
    if (!node || !node->valueRecord) return 0;
    switch (node->type & 0xFF) {
    case 1: {
        // A block still open keeps its default as an option value; a closed one as an index.
        if (state->openName && node->key == state->openKey && node->subKey == state->openSubKey) return node->defaultValue;
        const OptionRecord* o = (const OptionRecord*)node->valueRecord;
        for (UINT16 i = 0; o && i < node->defaultValue; i++) o = o->next;
        return o ? (INT32)(UINT16)o->value : 0;
    }
    case 4: return (INT32)((const BooleanValueRecord*)node->valueRecord)->defaultValue;
    case 8: return ((const NumericValueRecord*)node->valueRecord)->defaultValue;
    case 16: return ((const StringValueRecord*)node->valueRecord)->defaultValue;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Braced lists: "{ {f1 f2 ...} {f1 f2 ...} }". Every token other than a brace is a field;
// entries are cut by count, so the inner braces are customary but not needed.

typedef struct _ListParse {
    DescParseState* state;
    void* entry;                         // the entry being filled
    char page[DESC_RULE_TOKEN_MAX + 1];  // the page name of the current AlertAction answer
} ListParse;

typedef void (*FieldFn)(ListParse* lp, UINT32 field, const char* text, const DescRuleToken* token);

enum { LIST_COMPLETE = 1, LIST_UNTERMINATED = 0, LIST_NOMEM = -1 };

// Every entry record starts with its next field (a pointer to a record of its own type); the
// generic list code reads and writes it by its bytes.
static void SetNext(void* entry, void* next) { memcpy(entry, &next, sizeof next); }

static void* GetNext(const void* entry)
{
    void* next;
    memcpy(&next, entry, sizeof next);
    return next;
}

// Reads the list from the value into a new chain of entries; *first receives the chain (also
// when the list fails, so that the caller frees it).
static int ParseBracedList(DescParseState* state, DescTokenBuffer* value, UINT32 fields, SIZE_T entrySize, FieldFn fn,
                           void** first)
{
    ListParse lp;
    memset(&lp, 0, sizeof lp);
    lp.state = state;
    *first = NULL;
    void* last = NULL;  // the entry appended last
    INT32 depth = 0;
    UINT32 field = 0;
    DescRuleToken token;
    for (;;) {
        DescRuleNextToken(value, &token);
        if (token.kind == DESC_RTOK_END) return LIST_UNTERMINATED;
        if (token.kind == DESC_RTOK_BRACKET && token.text[0] == '{') {
            depth++;
            continue;
        }
        if (token.kind == DESC_RTOK_BRACKET && token.text[0] == '}') {
            if (depth-- == 1) return LIST_COMPLETE;
            continue;
        }
        if (field == 0) {
            void* e = DescParseAlloc(state, entrySize);
            if (!e) return LIST_NOMEM;
            if (last) SetNext(last, e);
            else *first = e;
            last = e;
            lp.entry = e;
            lp.page[0] = 0;
        }
        fn(&lp, field, token.text, &token);
        if (++field == fields) field = 0;
    }
}

// Common head of the numbered lines: the id in token 1 ("N" or "N=Name"); a name is registered
// before the rest of the line is read, so it stays registered when the line is dropped. 0 when
// the id is 0 or does not fit the 16-bit ids that references hold.
static INT32 LineId(DescLineTokens* tokens, int list)
{
    const char* t1 = tokens->tok[DESC_TOK_OPTION].text;
    INT32 id = DescParseLooseNumber(t1);
    if (id <= 0 || id > 0xFFFF) return 0;  // the caller refuses the line
    const char* eq = strchr(t1, '=');
    if (eq) DescRegisterRuleName(eq + 1, id, list);
    return id;
}

void DescAppendChain(DescParseState* state, int which, void** head, void* first)
{
    if (!first) return;
    void* last = *head ? state->tails[which] : NULL;
    if (!last && *head) {
        last = *head;
        while (GetNext(last)) last = GetNext(last);
    }
    if (last) memcpy(last, &first, sizeof first);
    else *head = first;
    last = first;
    while (GetNext(last)) last = GetNext(last);
    state->tails[which] = last;
}

static int RefuseId(DescParseState* state)
{
    DescSetRefusal(state, "the line's number must be 1 to 65535");
    return 0;
}

// A numbered line with a braced list of entries.
static int ParseNumberedList(DescParseState* state, DescLineTokens* tokens, int list, DescRuleList** head, int tail,
                             UINT32 fields, SIZE_T entrySize, FieldFn fn)
{
    INT32 id = LineId(tokens, list);
    if (!id) return RefuseId(state);
    DescRuleList* rec = (DescRuleList*)DescParseAlloc(state, sizeof(DescRuleList));
    if (!rec) return 0;
    rec->id = id;
    int rc = ParseBracedList(state, &tokens->tok[DESC_TOK_VALUE], fields, entrySize, fn, &rec->first);
    if (rc != LIST_COMPLETE) {
        if (rc == LIST_UNTERMINATED) DescSetRefusal(state, "the list has no closing '}' for its first '{'");
        return 0;  // the records stay unused in the parse's memory
    }
    DescAppendChain(state, tail, (void**)head, rec);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Field readers

// The option value of a value name (0 when the name is not one).
static UINT16 OptionOfName(DescParseState* state, const char* text)
{
    const ValueNameRow* row = FindValueName(state, text);
    return row ? row->optionCode : 0;
}

static void ItemField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken*)
{
    OptionConditionEntry* e = (OptionConditionEntry*)lp->entry;
    switch (field) {
    case 0: e->optionValue = OptionOfName(lp->state, text); break;
    case 1: SetReference(lp->state, &e->disableRef, text, DESC_REF_JUDGE); break;
    case 2: SetReference(lp->state, &e->greyRef, text, DESC_REF_JUDGE); break;
    case 3: SetReference(lp->state, &e->lockRef, text, DESC_REF_JUDGE); break;
    }
}

static void ActionField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken* token)
{
    ActionEntry* e = (ActionEntry*)lp->entry;
    if (field == 0) {
        // A property page to open, else a setting to change.
        UINT16 pageId;
        if (FindPage(text, &pageId)) {
            e->kind = DESC_ACTION_PAGE;
            e->id = pageId;
            return;
        }
        const SymbolRow* symbol = FindSymbol(lp->state, text);
        if (symbol) {
            e->kind = DESC_ACTION_ITEM;
            e->id = symbol->itemId;
        }
        return;
    }
    if (token->kind == DESC_RTOK_NUMBER) {
        UINT32 n = 0;
        for (const char* p = text; *p; p++) n = n * 10u + (UINT32)(*p - '0');
        e->value = (INT32)n;
    } else if (!strcmp(text, "Default")) {
        e->value = DescGetParsedDefault(lp->state, e->id);
    } else {
        e->value = OptionOfName(lp->state, text);
    }
}

static void TransactField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken*)
{
    ActionGroupEntry* e = (ActionGroupEntry*)lp->entry;
    if (field == 0) SetReference(lp->state, &e->judgeRef, text, DESC_REF_JUDGE);
    else SetReference(lp->state, &e->actionRef, text, DESC_REF_ACTION);
}

static void AlertActionField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken*)
{
    AlertAnswerEntry* e = (AlertAnswerEntry*)lp->entry;
    switch (field) {
    case 0: {
        const SymbolRow* symbol = FindSymbol(lp->state, text);
        e->answer = symbol ? symbol->symbolId : 0;
        break;
    }
    case 1: SetReference(lp->state, &e->transactRef, text, DESC_REF_TRANSACT); break;
    case 2:
        // The control of the next field is looked for on this page.
        if (FindPage(text, &e->pageId)) {
            size_t n = strlen(text);
            memcpy(lp->page, text, n + 1);
        }
        break;
    case 3: FindControl(lp->page[0] ? lp->page : NULL, text, &e->controlId); break;
    }
}

static void AlertField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken*)
{
    AlertEntry* e = (AlertEntry*)lp->entry;
    switch (field) {
    case 0: SetReference(lp->state, &e->judgeRef, text, DESC_REF_JUDGE); break;
    case 1: FindMessage(text, &e->messageId); break;
    case 2: e->icon = DescLookupIconWord(text); break;
    case 3: e->buttons = DescLookupButtonWord(text); break;
    case 4: e->mode = DescLookupAlertModeWord(text); break;
    case 5: SetReference(lp->state, &e->alertActionRef, text, DESC_REF_ALERTACTION); break;
    }
}

static void ExclusiveField(ListParse* lp, UINT32 field, const char* text, const DescRuleToken*)
{
    RuleSet* e = (RuleSet*)lp->entry;
    switch (field) {
    case 0: {
        const SymbolRow* symbol = FindSymbol(lp->state, text);
        e->symbolId = symbol ? symbol->symbolId : 0;
        break;
    }
    case 1: SetReference(lp->state, &e->disableRef, text, DESC_REF_JUDGE); break;
    case 2: SetReference(lp->state, &e->greyRef, text, DESC_REF_JUDGE); break;
    case 3: SetReference(lp->state, &e->itemRef, text, DESC_REF_ITEM); break;
    case 4: SetReference(lp->state, &e->alertRef, text, DESC_REF_ALERT); break;
    case 5: SetReference(lp->state, &e->transactRef, text, DESC_REF_TRANSACT); break;
    case 6: SetReference(lp->state, &e->transact2Ref, text, DESC_REF_TRANSACT); break;
    case 7: SetReference(lp->state, &e->lockRef, text, DESC_REF_JUDGE); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers

int DescParseJudge(DescParseState* state, DescLineTokens* tokens)
{
    INT32 id = LineId(tokens, DESC_RULES_JUDGE);
    if (!id) return RefuseId(state);
    UINT32 noted = state->unresolvedNoted;
    ConditionOp* program = DescCompileCondition(state, &tokens->tok[DESC_TOK_VALUE]);
    if (!program) {
        if (state->unresolvedNoted != noted)
            DescSetRefusal(state, "the condition names something that is not a setting, a value or an earlier Judge");
        else
            DescSetRefusal(state, "the condition is incomplete: a parenthesis is not closed, an operator has no "
                                  "operand after it, or the condition is too long");
        return 0;
    }
    if (!DescValidateProgram(program)) {
        DescFreeBlock(program);
        DescSetRefusal(state, "the condition is not well formed: an operator lacks a value, or values lack an operator "
                              "(a condition that ends in a group is written inside one more pair of parentheses)");
        return 0;
    }
    JudgeRecord* rec = (JudgeRecord*)DescAllocZero(sizeof(JudgeRecord));
    if (!rec) {
        DescFreeBlock(program);
        return 0;
    }
    rec->id = id;
    rec->length = (INT32)DescProgramLength(program);
    rec->program = program;
    DescAppendChain(state, DESC_TAIL_JUDGES, (void**)&state->judges, rec);
    DescIndexJudge(state, rec);
    return 1;
}

int DescParseItem(DescParseState* state, DescLineTokens* tokens)
{
    return ParseNumberedList(state, tokens, DESC_RULES_ITEM, &state->items, DESC_TAIL_ITEMS, 4, sizeof(OptionConditionEntry),
                             ItemField);
}

int DescParseAction(DescParseState* state, DescLineTokens* tokens)
{
    return ParseNumberedList(state, tokens, DESC_RULES_ACTION, &state->actions, DESC_TAIL_ACTIONS, 2, sizeof(ActionEntry),
                             ActionField);
}

int DescParseTransact(DescParseState* state, DescLineTokens* tokens)
{
    return ParseNumberedList(state, tokens, DESC_RULES_TRANSACT, &state->transacts, DESC_TAIL_TRANSACTS, 2,
                             sizeof(ActionGroupEntry), TransactField);
}

int DescParseAlertAction(DescParseState* state, DescLineTokens* tokens)
{
    return ParseNumberedList(state, tokens, DESC_RULES_ALERTACTION, &state->alertActions, DESC_TAIL_ALERT_ACTIONS, 4,
                             sizeof(AlertAnswerEntry), AlertActionField);
}

int DescParseAlert(DescParseState* state, DescLineTokens* tokens)
{
    return ParseNumberedList(state, tokens, DESC_RULES_ALERT, &state->alerts, DESC_TAIL_ALERTS, 6, sizeof(AlertEntry),
                             AlertField);
}

int DescParseExclusive(DescParseState* state, DescLineTokens* tokens)
{
    void* first = NULL;
    int rc = ParseBracedList(state, &tokens->tok[DESC_TOK_VALUE], 8, sizeof(RuleSet), ExclusiveField, &first);
    if (rc != LIST_COMPLETE) {
        if (rc == LIST_NOMEM) {
            // Out of memory: the rule sets gathered so far go too.
            state->exclusives = NULL;
            state->tails[DESC_TAIL_EXCLUSIVES] = NULL;
        } else {
            DescSetRefusal(state, "the list has no closing '}' for its first '{'");
        }
        return 0;
    }
    DescAppendChain(state, DESC_TAIL_EXCLUSIVES, (void**)&state->exclusives, first);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Freeing

// Frees the rule records of a parse state (and the header templates and command strings).
static void DescFreeRuleLists(DescParseState* state)
{
    JudgeRecord* j = state->judges;
    while (j) {
        JudgeRecord* next = j->next;
        DescFreeBlock(j->program);
        DescFreeBlock(j);
        j = next;
    }
    state->judges = NULL;
    DescFreeBlock(state->judgeIndex);
    state->judgeIndex = NULL;
    state->judgeIndexSize = state->judgeIndexUsed = 0;
    state->judgeIndexFailed = FALSE;
    DescRuleList** lists[] = {&state->items, &state->actions, &state->transacts, &state->alertActions, &state->alerts};
    // The lists and their entries live in the parse's memory.
    for (size_t i = 0; i < sizeof lists / sizeof lists[0]; i++) *lists[i] = NULL;
    state->exclusives = NULL;
    memset(state->tails, 0, sizeof state->tails);
}
