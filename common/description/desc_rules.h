// Rules of the model description: condition programs (a named condition compiled to postfix
// ops), per-option conditions, settings assignments, conditional action groups, alerts with
// their answers and the rule set of each feature. The handlers of the seven rule keywords
// (Judge, Item, Action, Transact, AlertAction, Alert, Exclusive) build these records in the
// parse state; the image builder copies them and turns references into addresses.
//
// A reference field holds, during the parse, either a numbered reference (kind word ORed with
// the 16-bit number, for example Judge12 = 0x1000C) or the id under which a plain name was
// registered. In the image the same field holds the address of what it names.
#pragma once
#include "desc_parse.h"
#include "desc_services.h"

// ---- Condition programs

// One op of a condition program. Programs end with {DESC_OP_APPLY, DESC_OPR_END}.
typedef struct _ConditionOp {
    INT16 kind;
    UINT16 argument;
} ConditionOp;
// A program is an array of ops; a ConditionProgram* points at its first op.
typedef ConditionOp ConditionProgram;

enum {
    DESC_OP_ITEM = 1,   // push the value of the settings item with this id
    DESC_OP_CONST = 2,  // push the argument (unsigned 16-bit constant or option value)
    DESC_OP_APPLY = 3,  // apply the operator with this number
};

// Operator numbers. "!" takes one value and leaves one; every other operator takes two and
// leaves one; DESC_OPR_END ends the program and yields the last value.
enum {
    DESC_OPR_EQ = 1,   // ==
    DESC_OPR_NE = 2,   // !=
    DESC_OPR_AND = 3,  // &&
    DESC_OPR_OR = 4,   // ||
    DESC_OPR_NOT = 5,  // !
    DESC_OPR_GT = 6,   // >
    DESC_OPR_LT = 7,   // <
    DESC_OPR_GE = 8,   // >=
    DESC_OPR_LE = 9,   // <=
    DESC_OPR_END = 10,
};

// Limits of a compiled program. A valid program never has more than DESC_PROGRAM_MAX_VALUES - 1
// values on the stack; the compiler refuses programs longer than DESC_PROGRAM_MAX_OPS ops
// (named conditions copied into each other could otherwise grow without bound) and groups
// nested deeper than DESC_PROGRAM_MAX_NESTING.
#define DESC_PROGRAM_MAX_VALUES 128
#define DESC_PROGRAM_MAX_OPS 4096
#define DESC_PROGRAM_MAX_NESTING 64

// ---- Rule values: the token scanner

// Longest name or number of a rule value; longer tokens resolve to nothing.
#define DESC_RULE_TOKEN_MAX 143

typedef enum _DescRuleTokenKind {
    DESC_RTOK_END,       // end of the value
    DESC_RTOK_NUMBER,    // a run of digits not followed by a keyword character
    DESC_RTOK_NAME,      // a run of keyword characters
    DESC_RTOK_BRACKET,   // one of ( ) { }
    DESC_RTOK_OPERATOR,  // a run of = ! & | > <
    DESC_RTOK_OTHER,     // any other single character ("-", ",", a quote, ...)
} DescRuleTokenKind;

typedef struct _DescRuleToken {
    DescRuleTokenKind kind;
    BOOL tooLong;                        // the run was longer than DESC_RULE_TOKEN_MAX; text is empty
    char text[DESC_RULE_TOKEN_MAX + 1];  // NUL-terminated
} DescRuleToken;

// ---- Registry of rule names and references

enum {
    DESC_RULES_JUDGE = 0,
    DESC_RULES_ITEM = 1,
    DESC_RULES_ACTION = 2,
    DESC_RULES_TRANSACT = 3,
    DESC_RULES_ALERTACTION = 4,
    DESC_RULES_ALERT = 5,
    DESC_RULES_LISTS = 6,
};

// Kind words of numbered references (high 16 bits of a reference value).
#define DESC_REF_JUDGE 0x10000u
#define DESC_REF_ITEM 0x20000u
#define DESC_REF_ACTION 0x30000u
#define DESC_REF_TRANSACT 0x40000u
#define DESC_REF_ALERT 0x50000u
#define DESC_REF_ALERTACTION 0x60000u
#define DESC_REF_NAME 0x70000u  // a plain name, resolved through the registry
#define DESC_REF_KIND(r) ((UINT32)(r)&0xFFFF0000u)
#define DESC_REF_ID(r) ((UINT16)((r)&0xFFFFu))

// ---- Records (parse-time lists; the image holds the entries and programs)

typedef struct _JudgeRecord {
    struct _JudgeRecord* next;
    INT32 id;
    INT32 length;  // bytes of the program, end op included
    ConditionOp* program;
} JudgeRecord;

// Header of one Item, Action, Transact, AlertAction or Alert line.
struct _DescRuleList {
    struct _DescRuleList* next;
    INT32 id;
    INT32 reserved;
    void* first;  // first entry of the line's kind
};

typedef struct _OptionConditionEntry {
    struct _OptionConditionEntry* next;
    union {
        UINT64 disableRef;
        const ConditionOp* disable;
    };
    union {
        UINT64 greyRef;
        const ConditionOp* grey;
    };
    union {
        UINT64 lockRef;
        const ConditionOp* lock;
    };
    UINT16 optionValue;
    BYTE reserved[6];
} OptionConditionEntry;

enum { DESC_ACTION_ITEM = 0, DESC_ACTION_PAGE = 1 };
typedef struct _ActionEntry {
    struct _ActionEntry* next;
    UINT16 id;    // item id, or page id
    UINT16 kind;  // DESC_ACTION_ITEM or DESC_ACTION_PAGE
    UINT32 reserved;
    INT32 value;
    INT32 reserved2;
} ActionEntry;

typedef struct _ActionGroupEntry {
    struct _ActionGroupEntry* next;
    union {
        UINT64 judgeRef;
        const ConditionOp* condition;
    };  // 0 = always
    union {
        UINT64 actionRef;
        ActionEntry* actions;
    };
} ActionGroupEntry;

typedef struct _AlertAnswerEntry {
    struct _AlertAnswerEntry* next;
    UINT16 answer;  // symbol id of the answer name: the message-box result it answers
    BYTE reserved[6];
    union {
        UINT64 transactRef;
        ActionGroupEntry* actions;
    };
    UINT16 pageId;
    UINT16 controlId;
    UINT32 reserved2;
} AlertAnswerEntry;

typedef struct _AlertEntry {
    struct _AlertEntry* next;
    union {
        UINT64 judgeRef;
        const ConditionOp* condition;
    };
    UINT16 messageId;
    UINT16 icon;     // message-box icon flag, 0xFFFF for an unknown word
    UINT16 buttons;  // message-box button flag, 0xFFFF for an unknown word
    UINT16 mode;     // DESC_ALERT_*, 0xFFFF for an unknown word
    union {
        UINT64 alertActionRef;
        AlertAnswerEntry* answers;
    };
} AlertEntry;

enum { DESC_ALERT_AT_ONCE = 0, DESC_ALERT_PROPERTY = 1, DESC_ALERT_OK_APPLY = 2, DESC_ALERT_DIALOG = 3 };
#define DESC_WORD_UNKNOWN 0xFFFF

// The rule set of one feature (one entry of an Exclusive line).
struct _RuleSet {
    struct _RuleSet* next;
    union {
        UINT64 disableRef;
        const ConditionOp* disable;
    };
    union {
        UINT64 greyRef;
        const ConditionOp* grey;
    };
    union {
        UINT64 itemRef;
        OptionConditionEntry* options;
    };
    union {
        UINT64 alertRef;
        AlertEntry* alerts;
    };
    union {
        UINT64 transactRef;
        ActionGroupEntry* actions;
    };
    union {
        UINT64 transact2Ref;
        ActionGroupEntry* actions2;
    };
    union {
        UINT64 lockRef;
        const ConditionOp* lock;
    };
    UINT16 symbolId;  // the feature, or the rule set's own name (VPD_ConvertDevmode)
    BYTE reserved[6];
};

static_assert(sizeof(ConditionOp) == 4, "ConditionOp");
static_assert(sizeof(JudgeRecord) == 24 && offsetof(JudgeRecord, program) == 16, "JudgeRecord");
static_assert(sizeof(DescRuleList) == 24 && offsetof(DescRuleList, first) == 16, "DescRuleList");
static_assert(sizeof(OptionConditionEntry) == 40 && offsetof(OptionConditionEntry, greyRef) == 16 &&
                  offsetof(OptionConditionEntry, lockRef) == 24 && offsetof(OptionConditionEntry, optionValue) == 32,
              "OptionConditionEntry");
static_assert(sizeof(ActionEntry) == 24 && offsetof(ActionEntry, kind) == 10 && offsetof(ActionEntry, value) == 16,
              "ActionEntry");
static_assert(sizeof(ActionGroupEntry) == 24 && offsetof(ActionGroupEntry, actionRef) == 16, "ActionGroupEntry");
static_assert(sizeof(AlertAnswerEntry) == 32 && offsetof(AlertAnswerEntry, transactRef) == 16 &&
                  offsetof(AlertAnswerEntry, pageId) == 24 && offsetof(AlertAnswerEntry, controlId) == 26,
              "AlertAnswerEntry");
static_assert(sizeof(AlertEntry) == 32 && offsetof(AlertEntry, messageId) == 16 && offsetof(AlertEntry, icon) == 18 &&
                  offsetof(AlertEntry, buttons) == 20 && offsetof(AlertEntry, mode) == 22 &&
                  offsetof(AlertEntry, alertActionRef) == 24,
              "AlertEntry");
static_assert(sizeof(RuleSet) == 72 && offsetof(RuleSet, itemRef) == 24 && offsetof(RuleSet, alertRef) == 32 &&
                  offsetof(RuleSet, transactRef) == 40 && offsetof(RuleSet, transact2Ref) == 48 &&
                  offsetof(RuleSet, lockRef) == 56 && offsetof(RuleSet, symbolId) == 64,
              "RuleSet");

// ---- Names the rule lines resolve besides the symbol and value names

// Property pages, their dialog controls and the alert messages. Each answers FALSE when the
// name is unknown (or the member is NULL). findSymbolOfItem names items in the dump.
typedef struct _DescRuleLookup {
    BOOL (*findPage)(LPCSTR name, UINT16* pageId);
    // The dialog control id of a control symbol name, on the named page (NULL: any page).
    BOOL (*findControl)(LPCSTR pageName, LPCSTR name, UINT16* controlId);
    BOOL (*findMessage)(LPCSTR name, UINT16* messageId);
    const SymbolRow* (*findSymbolOfItem)(UINT16 itemId);
} DescRuleLookup;

VPLX_BEGIN_DECLS
// The lookups in use: those set by DescSetRuleLookup, else the default: item names from the
// symbol table, pages, controls and messages from the driver's page-name and message tables
// (DescRuleFindPage, DescRuleFindControl and DescRuleFindMessage).
const DescRuleLookup* DescGetRuleLookup(void);
// Test seam.
void DescSetRuleLookup(const DescRuleLookup* lookup);  // NULL restores the default
// The default page, control and message lookups, answered from the driver's page-name and
// message tables (desc_rule_lookup.cpp).
BOOL DescRuleFindPage(LPCSTR name, UINT16* pageId);
BOOL DescRuleFindControl(LPCSTR pageName, LPCSTR name, UINT16* controlId);
BOOL DescRuleFindMessage(LPCSTR name, UINT16* messageId);

// ---- Scanner and compiler

// The next token of a rule value from its read position (the position moves past it).
void DescRuleNextToken(DescTokenBuffer* value, DescRuleToken* token);

// Compiles a condition from the value's read position, strictly left to right (operators
// have no precedence; only parentheses group): each operator follows its right operand. The
// program ends at the end of the value or at the first token that is no operand, operator or
// parenthesis (for example "-", "," or a brace). NULL when a name resolves to nothing, a
// parenthesis is not closed or an operator still waits for its operand when the program ends,
// a limit is exceeded or memory fails.
ConditionProgram* DescCompileCondition(DescParseState* state, DescTokenBuffer* value);
// 1 when the program is well formed: every operator, "!" included, finds two values and
// leaves one fewer, at most DESC_PROGRAM_MAX_VALUES - 1 values are ever on the stack, only
// known kinds and operators occur, and the count is exactly one at the end op. NULL gives 0.
// Such a program never pops a value it did not push; a "!" (which takes one value when run)
// leaves the value under its operand unused below the result.
int DescValidateProgram(const ConditionProgram* program);
// The same for a program of at most maxOps ops (a program without its end op inside fails).
int DescValidateProgramBounded(const ConditionProgram* program, UINT32 maxOps);
// Bytes of a well-formed program of at most maxOps ops, its end op included; 0 when it is not
// well formed (as DescValidateProgramBounded decides).
UINT32 DescMeasureProgram(const ConditionProgram* program, UINT32 maxOps);
// Bytes of a program up to and including its end op.
UINT32 DescProgramLength(const ConditionProgram* program);
// The operator's text ("?" for an unknown number).
const char* DescOperatorText(UINT16 number);

// ---- References and the registry

// Reference value of a token: a kind word ("Judge", "Item", "Action", "Transact",
// "AlertAction", "Alert", compared as prefixes in this order) ORed with the number in the
// token (a number outside 0-65535 gives the kind alone); "NULL..." gives 0; any other token
// DESC_REF_NAME.
UINT32 DescParseReference(const char* token);
// The id of the first entry with that name in a list, 0 when none.
INT32 DescLookupRuleName(const char* name, int list);
// Empties the six lists.
void DescClearRuleNames(void);

// Default of an item's feature at this point of the parse: the option value at the default
// index for the list kinds (the default option itself while its block is still open), the
// Boolean, numeric or string default; 0 without a node or value.
INT32 DescGetParsedDefault(const DescParseState* state, UINT16 itemId);

// The program of the first Judge with that id in the parse state, or NULL.
const ConditionOp* DescFindJudgeProgram(const DescParseState* state, INT32 id);
// Enters a Judge just appended to the state's list into the lookup by id.
void DescIndexJudge(DescParseState* state, JudgeRecord* rec);
// When the whole file is read: every reference of the accepted rule lines and every header
// template condition that names nothing (a number without its line, a name without its
// definition, a reference of another kind) is noted with its line. The fields stay as read: a
// name or a reference of another kind holds 0, a number keeps it, and the image gives a number
// without its line no record (a Judge field no condition).
void DescResolveRuleReferences(DescParseState* state);

// ---- Keyword handlers (1 accepts the line)
int DescParseJudge(DescParseState* state, DescLineTokens* tokens);
int DescParseItem(DescParseState* state, DescLineTokens* tokens);
int DescParseAction(DescParseState* state, DescLineTokens* tokens);
int DescParseTransact(DescParseState* state, DescLineTokens* tokens);
int DescParseAlertAction(DescParseState* state, DescLineTokens* tokens);
int DescParseAlert(DescParseState* state, DescLineTokens* tokens);
int DescParseExclusive(DescParseState* state, DescLineTokens* tokens);

// Word tables of the Alert line (DESC_WORD_UNKNOWN for other words).
UINT16 DescLookupIconWord(const char* word);
UINT16 DescLookupButtonWord(const char* word);
UINT16 DescLookupAlertModeWord(const char* word);
VPLX_END_DECLS
