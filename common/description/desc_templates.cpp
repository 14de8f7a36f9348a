// The header template keywords of the model description: numbered command strings and the
// five command groups (JobStart, JobEnd, PageStart, PageEnd, DocReset) with their items and
// conditional parts. Malformed template text gives shorter branches or no template, never an
// error: the parse goes on with the next line.
//
// An item is a kind word, a colon and the item ("Type : StringType 3"); the colon is searched
// after the character that ended the kind word, so "Type: ..." (colon right after the word)
// skips to the colon of the next item. A Command item is "Command : Judge {items}", optionally
// followed by "ElseIf : Judge {items}" (chains nest) or "Else {items}" when the condition names
// a Judge.
#include "desc_templates.h"

// Declared ahead of its code, which comes after its first use.
static void DescFreeTemplate(TemplateRecord* tpl);

#define CC(b) DescCharClass[(BYTE)(b)]

typedef struct _TplWord {
    const char* name;
    UINT16 value;
} TplWord;

static const TplWord g_templateWords[] = {
    {"JobStart", DESC_TPL_WORD_JOBSTART}, {"JobEnd", DESC_TPL_WORD_JOBEND},     {"PageStart", DESC_TPL_WORD_PAGESTART},
    {"PageEnd", DESC_TPL_WORD_PAGEEND},   {"DocReset", DESC_TPL_WORD_DOCRESET},
};
enum { KIND_NONE = 0, KIND_COMMAND = 1, KIND_TYPE = 2 };
static const TplWord g_kindWords[] = {{"Command", KIND_COMMAND}, {"Type", KIND_TYPE}};
enum { TYPE_GROUP = 1, TYPE_STRING = 2, TYPE_FONT = 4 };
static const TplWord g_typeWords[] = {{"GroupType", TYPE_GROUP}, {"StringType", TYPE_STRING}, {"FontType", TYPE_FONT}};

static UINT16 LookupTplWord(const TplWord* table, size_t count, const char* word)
{
    for (size_t i = 0; word && i < count; i++)
        if (!strcmp(table[i].name, word)) return table[i].value;
    return 0;
}
#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

// Template word (JobStart ...) to its value, 0 for other words; and the header slot of a value.
static UINT16 DescLookupTemplateWord(const char* word)
{
    return LookupTplWord(g_templateWords, COUNT_OF(g_templateWords), word);
}

static int DescTemplateSlotOfWord(UINT16 value)
{
    switch (value) {
    case DESC_TPL_WORD_JOBSTART: return DESC_TPL_JOBSTART;
    case DESC_TPL_WORD_JOBEND: return DESC_TPL_JOBEND;
    case DESC_TPL_WORD_PAGESTART: return DESC_TPL_PAGESTART;
    case DESC_TPL_WORD_PAGEEND: return DESC_TPL_PAGEEND;
    case DESC_TPL_WORD_DOCRESET: return DESC_TPL_DOCRESET;
    default: return -1;
    }
}

const char* DescTemplateSlotName(int slot)
{
    static const char* const names[DESC_TPL_COUNT] = {"JobStart", "JobEnd", "DocReset", "PageStart", "PageEnd"};
    return slot >= 0 && slot < DESC_TPL_COUNT ? names[slot] : "?";
}

// ---------------------------------------------------------------------------------------------
// Freeing

static void FreeNodes(TemplateNode* n)
{
    while (n) {
        TemplateNode* next = n->next;
        if (n->kind == DESC_TNODE_COMMAND) DescFreeTemplate(n->command);
        DescFreeBlock(n);
        n = next;
    }
}

static void DescFreeTemplate(TemplateRecord* tpl)
{
    if (!tpl) return;
    FreeNodes(tpl->thenFirst);
    FreeNodes(tpl->elseFirst);
    DescFreeBlock(tpl);
}

void DescFreeTemplateRecords(DescParseState* state)
{
    if (state->header) {
        for (int i = 0; i < DESC_TPL_COUNT; i++) {
            DescFreeTemplate(state->header->templates[i]);
            state->header->templates[i] = NULL;
        }
    }
    CommandStringNode* c = state->commandStrings;
    while (c) {
        CommandStringNode* next = c->next;
        DescFreeBlock(c->text);
        DescFreeBlock(c);
        c = next;
    }
    state->commandStrings = NULL;
    state->tails[DESC_TAIL_COMMAND_STRINGS] = NULL;
}

// ---------------------------------------------------------------------------------------------
// Template text

static char* At(DescTokenBuffer* t) { return t->text + (t->pos < t->length ? t->pos : t->length); }

static TemplateNode* NewNode(UINT64 kind, SIZE_T size)
{
    TemplateNode* n = (TemplateNode*)DescAllocZero(size);
    if (n) n->kind = kind;
    return n;
}

static void AppendNode(TemplateNode** head, TemplateNode* node)
{
    while (*head) head = &(*head)->next;
    *head = node;
}

// Moves to the next end-of-line byte (or the end of the text).
static void SkipToLineEnd(DescTokenBuffer* t)
{
    char* p = At(t);
    while (*p && !(CC(*p) & DESC_CC_EOL)) p++;
    t->pos = (UINT32)(p - t->text);
}

// Moves past the brace that closes the one just passed (or to the end of the text).
static void SkipBracedBody(DescTokenBuffer* t)
{
    char* p = At(t);
    UINT32 depth = 1;
    for (; *p && depth; p++) {
        if (*p == '{') depth++;
        if (*p == '}') depth--;
    }
    t->pos = (UINT32)(p - t->text);
}

static TemplateRecord* ParseBody(DescParseState* state, DescTokenBuffer* t, BOOL elseAllowed, UINT32 depth);

// "Command : condition { body }": a kind-3 node, or NULL when the item adds none.
static TemplateNode* ParseCommandItem(DescParseState* state, DescTokenBuffer* t, UINT32 depth)
{
    char stop = 0;
    char* word = DescNextWord(t, &stop);
    UINT64 condition = 0;
    if (word) {
        UINT32 ref = DescParseReference(word);
        if (ref == DESC_REF_NAME) {
            // A name that no Judge before this line has gives no condition: the part is always
            // written and takes no else part. Noted, so that the author sees it.
            condition = (UINT16)DescLookupRuleName(word, DESC_RULES_JUDGE);
            if (!condition)
                DescNoteLine(state, DESC_NOTE_UNRESOLVED,
                             "\"%.120s\" names no Judge defined before this line: the part is written as if it had no "
                             "condition",
                             word);
        } else if (DESC_REF_KIND(ref) == DESC_REF_JUDGE) {
            condition = DESC_REF_ID(ref);
        } else if (ref) {
            DescNoteLine(state, DESC_NOTE_UNRESOLVED,
                         "\"%.120s\" stands where a Judge is expected: the part is written as if it had no condition", word);
        }
    }
    // The body's brace: the one that ended the condition word, or the next character.
    if (stop != '{') {
        if (!word || DescSkipBlanks(t) != '{') return NULL;
        t->pos++;
    }
    if (depth >= DESC_TEMPLATE_MAX_DEPTH) {
        SkipBracedBody(t);
        return NULL;
    }
    TemplateRecord* sub = ParseBody(state, t, condition != 0, depth + 1);
    if (!sub) return NULL;
    sub->conditionId = condition;
    TemplateNode* node = NewNode(DESC_TNODE_COMMAND, DESC_TNODE_COMMAND_SIZE);
    if (!node) {
        DescFreeTemplate(sub);
        return NULL;
    }
    node->command = sub;
    return node;
}

static BOOL IsEolChar(char c) { return (CC(c) & DESC_CC_EOL) != 0; }

// "Type : GroupType Feature [subkey]", "Type : StringType number", "Type : FontType".
static TemplateNode* ParseTypeItem(DescParseState* state, DescTokenBuffer* t)
{
    char stop = 0;
    UINT16 type = LookupTplWord(g_typeWords, COUNT_OF(g_typeWords), DescNextWord(t, &stop));
    switch (type) {
    case TYPE_GROUP: {
        char* name = DescNextWord(t, &stop);
        const SymbolRow* symbol = name && *name ? DescGetNameLookup()->findSymbolByName(name) : NULL;
        if (!symbol) {
            state->stats.unresolved++;
            SkipToLineEnd(t);
            return NULL;
        }
        INT16 subKey = 0;
        if (stop && !IsEolChar(stop)) {
            // Blanks, then a number unless the line ends here.
            char* p = At(t);
            while (*p && (CC(*p) & DESC_CC_BLANK)) p++;
            t->pos = (UINT32)(p - t->text);
            if (*p && !IsEolChar(*p)) subKey = (INT16)DescNextNumber(t, NULL);
        }
        TemplateNode* node = NewNode(DESC_TNODE_GROUP, DESC_TNODE_GROUP_SIZE);
        if (node) {
            node->group.featureKey = symbol->symbolId;
            node->group.subKey = subKey;
        }
        return node;
    }
    case TYPE_STRING: {
        INT32 number = DescParseLooseNumber(DescNextWord(t, NULL));
        if (!number) return NULL;
        TemplateNode* node = NewNode(DESC_TNODE_STRING, DESC_TNODE_STRING_SIZE);
        if (node) node->string.length = (UINT64)(INT64)number;
        return node;
    }
    case TYPE_FONT: return NewNode(DESC_TNODE_FONT, DESC_TNODE_FONT_SIZE);
    default: return NULL;
    }
}

// One item: its kind (KIND_NONE ends the branch) and its node (NULL when it adds none).
static UINT16 ParseItem(DescParseState* state, DescTokenBuffer* t, TemplateNode** node, UINT32 depth)
{
    *node = NULL;
    char* word = DescNextWord(t, NULL);
    if (!word || !*word) return KIND_NONE;
    UINT16 kind = LookupTplWord(g_kindWords, COUNT_OF(g_kindWords), word);
    if (!DescSkipPast(t, ':')) return KIND_NONE;
    if (kind == KIND_COMMAND) *node = ParseCommandItem(state, t, depth);
    if (kind == KIND_TYPE) *node = ParseTypeItem(state, t);
    return kind;
}

// Items up to the branch's closing brace (consumed), a word that is no kind word, or the end.
static void ParseBranch(DescParseState* state, DescTokenBuffer* t, TemplateNode** head, UINT32 depth)
{
    for (;;) {
        TemplateNode* node;
        if (!ParseItem(state, t, &node, depth)) return;
        if (node) AppendNode(head, node);
        char c = DescSkipBlanks(t);
        if (!c) return;
        if (c == '}') {
            t->pos++;
            return;
        }
    }
}

static TemplateRecord* ParseBody(DescParseState* state, DescTokenBuffer* t, BOOL elseAllowed, UINT32 depth)
{
    TemplateRecord* rec = (TemplateRecord*)DescAllocZero(sizeof(TemplateRecord));
    if (!rec) return NULL;
    ParseBranch(state, t, &rec->thenFirst, depth);
    if (elseAllowed) {
        DescSkipBlanks(t);
        char* p = At(t);
        char* colon = strncmp(p, "ElseIf", 6) ? NULL : strchr(p + 6, ':');
        if (colon) {
            // The else-branch is one Command item: the next condition with its own parts.
            t->pos = (UINT32)(colon + 1 - t->text);
            if (depth >= DESC_TEMPLATE_MAX_DEPTH) {
                if (DescSkipPast(t, '{')) SkipBracedBody(t);
            } else {
                rec->elseFirst = ParseCommandItem(state, t, depth);
            }
        } else if (!strncmp(p, "Else", 4)) {
            DescSkipPast(t, '{');
            ParseBranch(state, t, &rec->elseFirst, depth);
        }
    }
    if (!rec->thenFirst && !rec->elseFirst) {
        DescFreeBlock(rec);
        return NULL;
    }
    return rec;
}

// A template body from the token's position up to the closing brace of its branch (and its
// ElseIf/Else part when allowed); NULL when both branches are empty.
static TemplateRecord* DescParseTemplateBody(DescParseState* state, DescTokenBuffer* token, BOOL elseAllowed)
{
    return ParseBody(state, token, elseAllowed, 0);
}

// ---------------------------------------------------------------------------------------------
// Handlers

int DescParseCommandString(DescParseState* state, DescLineTokens* tokens)
{
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    INT32 number = DescParseLooseNumber(tokens->tok[DESC_TOK_OPTION].text);
    // Decoded in place; the decoded text may hold NUL bytes of its own (a <00> run), so its
    // length comes from the decoder, not from the text.
    char* start = At(value);
    UINT32 length = 0, consumed = 0;
    DescDecodeQuoted(start, &length, &consumed, NULL);
    if (!length) return 0;
    char* text = (char*)DescAllocZero(length);
    if (!text) return 0;
    memcpy(text, start, length);
    CommandStringNode* node = (CommandStringNode*)DescAllocZero(sizeof(CommandStringNode));
    if (!node) {
        DescFreeBlock(text);
        return 0;
    }
    node->number = number;
    node->length = (INT32)length;
    node->text = text;
    DescAppendChain(state, DESC_TAIL_COMMAND_STRINGS, (void**)&state->commandStrings, node);
    return 1;
}

int DescParseCommandGroup(DescParseState* state, DescLineTokens* tokens)
{
    DescTokenBuffer* value = &tokens->tok[DESC_TOK_VALUE];
    int slot = DescTemplateSlotOfWord(DescLookupTemplateWord(DescNextWord(value, NULL)));
    if (slot < 0) return 1;
    if (!DescSkipPast(value, '{')) return 1;
    TemplateRecord* tpl = DescParseTemplateBody(state, value, FALSE);
    DescFreeTemplate(state->header->templates[slot]);
    state->header->templates[slot] = tpl;
    return 1;
}

const CommandStringNode* DescFindCommandString(const DescParseState* state, INT32 number)
{
    for (const CommandStringNode* c = state->commandStrings; c; c = c->next)
        if (c->number == number) return c;
    return NULL;
}
