// Parse state of a model description and the feature records the keyword handlers build:
// feature nodes with their option lists and value records, printable areas of paper options,
// papers of trays, font tables, device fonts. The layouts are fixed because the compiled
// image and its cache file hold the same records (pointers there become offsets).
#pragma once
#include <windows.h>
#include <stddef.h>
#include "desc_reader.h"

// Records of the rule and template keywords; their parsers define them.
typedef struct _RuleSet RuleSet;
typedef struct _TemplateRecord TemplateRecord;
typedef struct _CommandStringNode CommandStringNode;
typedef struct _JudgeRecord JudgeRecord;
typedef struct _DescRuleList DescRuleList;

// Type word of a feature: the low bits name the kind, two high bits are flags.
enum {
    DESC_TYPE_PICKONE = 0x1,
    DESC_TYPE_PICKMANY = 0x2,
    DESC_TYPE_BOOLEAN = 0x4,
    DESC_TYPE_NUMERIC = 0x8,
    DESC_TYPE_STRING = 0x10,
    DESC_TYPE_PICKPAGE = 0x101,
    DESC_TYPE_PICKSLOT = 0x201,
    DESC_TYPE_FONTTBL = 0x401,
    DESC_TYPE_IDENTITY = 0x1000,
    DESC_TYPE_UNKNOWN = 0x2000,
    DESC_TYPE_FLAGS = DESC_TYPE_IDENTITY | DESC_TYPE_UNKNOWN,
};
#define DESC_KIND(type) ((UINT16)((type) & ~DESC_TYPE_FLAGS))

typedef struct _OptionCommandRecord {
    char* first;   // written before an option's command
    char* second;  // written after it
} OptionCommandRecord;

typedef struct _FeatureNode {
    struct _FeatureNode* next;
    OptionCommandRecord* commands;
    RuleSet* ruleSet;   // filled when the image is built
    void* valueRecord;  // first option of the list kinds, else a value record (DescNodeValue)
    UINT16 key;         // symbol id of the feature name
    UINT16 subKey;      // 0 base node; variant number; Identity: key of the feature it stands for
    UINT16 itemId;
    UINT16 type;
    UINT16 defaultValue;  // list kinds: option value while the block is open, then its index
    UINT16 reserved;
    UINT32 imageOffset;  // in a relocated image: the node's offset from the block's start (0: none)
} FeatureNode;

typedef struct _OptionRecord {
    struct _OptionRecord* next;
    UINT64 value;
    char* command;
} OptionRecord;

typedef struct _PrintableAreaEntry {
    struct _PrintableAreaEntry* next;
    UINT16 resolution;
    UINT16 orientation;      // option value of the orientation
    UINT16 conditionSymbol;  // 0 = no condition
    UINT16 conditionValue;
    INT32 left;
    INT32 top;
    INT32 printableWidth;
    INT32 printableLength;
    INT32 paperWidth;
    INT32 paperLength;  // all six in device dots at the resolution
} PrintableAreaEntry;

typedef struct _PaperOptionRecord {
    struct _PaperOptionRecord* next;
    UINT64 value;
    char* command;
    INT32 width;  // 0.1 mm
    INT32 length;
    PrintableAreaEntry* areas;
} PaperOptionRecord;

typedef struct _SlotOptionRecord {
    struct _SlotOptionRecord* next;
    UINT64 value;
    char* command;
    INT32 paperCount;
    INT32 reserved;
    UINT16* papers;  // paper option values
} SlotOptionRecord;

typedef struct _FontTableOptionRecord {
    struct _FontTableOptionRecord* next;
    UINT64 value;
    char* command;
    INT32 pairCount;
    INT32 reserved;
    char** trueTypeNames;
    char** deviceNames;
} FontTableOptionRecord;

typedef struct _BooleanValueRecord {
    INT64 defaultValue;
    char* onCommand;
    char* offCommand;
} BooleanValueRecord;

// Numbers of a NumericValue line: the one before the quotes, then the quoted ones.
typedef struct _NumericValueRecord {
    INT16 leading;  // number before the quotes
    INT16 quoted1;  // 1st quoted number
    INT16 quoted5;
    INT16 quoted6;
    INT16 quoted7;
    INT16 quoted8;
    INT32 defaultValue;  // 2nd
    INT32 minimum;       // 3rd
    INT32 maximum;       // 4th
} NumericValueRecord;

typedef struct _StringValueRecord {
    UINT16 defaultValue;
    UINT16 number;
    UINT16 charSet;
    UINT16 displayFlags;
} StringValueRecord;

typedef struct _DeviceFontEntry {
    INT32 id;
    INT32 reserved;
    char* name;
} DeviceFontEntry;

// Header of the description image, built during the parse.
#define DESC_SLOTS_LOW 696   // items 1-696
#define DESC_SLOTS_HIGH 434  // items 10001-10434
#define DESC_SLOTS_MID 847   // items 697-1543
enum { DESC_TPL_JOBSTART, DESC_TPL_JOBEND, DESC_TPL_DOCRESET, DESC_TPL_PAGESTART, DESC_TPL_PAGEEND, DESC_TPL_COUNT };
typedef struct _DescImageHeader {
    WCHAR version[16];
    INT32 imageSize;
    INT32 reserved;
    FeatureNode* firstNode;
    FeatureNode* slotsLow[DESC_SLOTS_LOW];
    FeatureNode* slotsHigh[DESC_SLOTS_HIGH];
    FeatureNode* slotsMid[DESC_SLOTS_MID];
    LPWSTR uiResDllName;
    LPWSTR excDepDllName;
    TemplateRecord* templates[DESC_TPL_COUNT];
    DeviceFontEntry** deviceFonts;
    DeviceFontEntry** fontCartridges;
    RuleSet* firstRuleSet;
    INT32 deviceFontCount;
    INT32 fontCartridgeCount;
} DescImageHeader;
#define DESC_HEADER_SIZE 15952

// What happened to the lines of a parse (counts; the notes below say which lines and why).
typedef struct _DescParseStats {
    UINT32 lines;       // complete lines read
    UINT32 malformed;   // lines the lexer refused, and a last line the file cut short
    UINT32 refused;     // lines no handler accepted
    UINT32 unresolved;  // names and references that name nothing
} DescParseStats;

// One line the parse reports: its number (from 1), what went wrong and why, in words.
typedef enum _DescNoteKind {
    DESC_NOTE_MALFORMED = 1,   // the line is not read (its syntax is broken)
    DESC_NOTE_REFUSED = 2,     // the line is read but no handler accepted it
    DESC_NOTE_UNRESOLVED = 3,  // a name or reference of the line names nothing
} DescNoteKind;
typedef struct _DescNote {
    UINT32 line;
    UINT32 kind;  // DescNoteKind
    char* text;   // the reason
} DescNote;
// Notes kept per parse; further ones are only counted (noteOverflow).
#define DESC_NOTES_MAX 10000u
#define DESC_NOTE_TEXT_MAX 200u

// A reference written in a rule line, checked when the whole file is read: a numbered
// reference must name a record of its kind; one that names nothing, or a plain name that was
// not registered when its line was read, is unresolved.
typedef struct _DescRuleRef {
    UINT64* field;          // the reference field of an accepted record
    const BYTE* lineStart;  // the line that wrote it
    UINT32 kind;            // DESC_REF_* kind the field expects (as in desc_rules.h)
    UINT32 noted;           // already found unresolved (and noted) when its line was read
    UINT32 name;            // offset of the reference's text in names, for the note
    UINT32 reserved;
} DescRuleRef;

// Blocks of one parse: records the keyword and rule handlers allocate are carved from chunks
// that are freed with the parse state, not one by one.
typedef struct _DescArenaChunk {
    struct _DescArenaChunk* next;
    SIZE_T size;  // bytes after the header
    SIZE_T used;
} DescArenaChunk;

// The state's lists that grow at their end.
enum {
    DESC_TAIL_JUDGES,
    DESC_TAIL_ITEMS,
    DESC_TAIL_ACTIONS,
    DESC_TAIL_TRANSACTS,
    DESC_TAIL_ALERT_ACTIONS,
    DESC_TAIL_ALERTS,
    DESC_TAIL_EXCLUSIVES,
    DESC_TAIL_COMMAND_STRINGS,
    DESC_TAILS
};

typedef struct _DescParseState {
    DescImageHeader* header;
    char* openName;  // name of the open feature block, NULL when none is open
    UINT16 openKey;
    UINT16 openSubKey;
    INT32 keywordHint;  // keyword-table row that matched last
    CommandStringNode* commandStrings;
    JudgeRecord* judges;
    DescRuleList* items;
    DescRuleList* actions;
    DescRuleList* transacts;
    DescRuleList* alertActions;
    DescRuleList* alerts;
    RuleSet* exclusives;
    FeatureNode* lastNode;     // tail of the node list
    void* tails[DESC_TAILS];   // last records of the lists above (DescAppendChain)
    JudgeRecord** judgeIndex;  // open-addressed by id: the first Judge of each id
    UINT32 judgeIndexSize;     // slots, a power of two; 0 with no index
    UINT32 judgeIndexUsed;
    BOOL judgeIndexFailed;  // the index could not grow: lookups walk the list
    BOOL outOfMemory;       // a handler could not allocate what it was building
    DescParseStats stats;
    // Feature nodes by key and by key and sub-key (open-addressed, the first node of each).
    FeatureNode** nodesByKey;
    FeatureNode** nodesByKeyAndSubKey;
    UINT32 nodeIndexSize;  // slots of each table, a power of two; 0 with no index
    UINT32 nodeCount;
    BOOL nodeIndexFailed;       // the index could not grow: lookups walk the list
    const BYTE* openLineStart;  // the open block's OpenUI line
    UINT32 openNameLength;
    FeatureNode* openBlockNode;  // the open block's node and its own node (set by OpenUI)
    FeatureNode* openOwnNode;
    DescArenaChunk* arena;
    // What the parse reports, in file order once the parse has ended.
    DescReader* reader;  // during the parse: the line being read
    DescNote* notes;
    UINT32 noteCount;
    UINT32 noteCapacity;
    UINT32 noteOverflow;               // notes beyond DESC_NOTES_MAX, counted only
    UINT32 unresolvedNoted;            // unresolved names noted with their text
    char refusal[DESC_NOTE_TEXT_MAX];  // why the handler running now refuses its line
    DescRuleRef* refs;
    UINT32 refCount;
    UINT32 refCapacity;
    char* refNames;  // texts of plain-name references (NUL-separated)
    UINT32 refNamesLength;
    UINT32 refNamesCapacity;
    const BYTE* templateLines[DESC_TPL_COUNT];  // the CommandGroup line of each template
} DescParseState;

// Keyword handler: 1 accepts the line.
typedef int (*DescKeywordHandler)(DescParseState* state, DescLineTokens* tokens);
typedef struct _DescKeywordRow {
    const char* keyword;
    DescKeywordHandler handler;  // NULL: the keyword's parser is not part of this build
} DescKeywordRow;
#define DESC_KEYWORD_COUNT 23

static_assert(sizeof(FeatureNode) == 48 && offsetof(FeatureNode, valueRecord) == 24 && offsetof(FeatureNode, key) == 32 &&
                  offsetof(FeatureNode, type) == 38 && offsetof(FeatureNode, defaultValue) == 40 &&
                  offsetof(FeatureNode, imageOffset) == 44,
              "FeatureNode");
static_assert(sizeof(OptionRecord) == 24 && offsetof(OptionRecord, command) == 16, "OptionRecord");
static_assert(sizeof(PaperOptionRecord) == 40 && offsetof(PaperOptionRecord, width) == 24 &&
                  offsetof(PaperOptionRecord, areas) == 32,
              "PaperOptionRecord");
static_assert(sizeof(PrintableAreaEntry) == 40 && offsetof(PrintableAreaEntry, conditionSymbol) == 12 &&
                  offsetof(PrintableAreaEntry, left) == 16 && offsetof(PrintableAreaEntry, paperLength) == 36,
              "PrintableAreaEntry");
static_assert(sizeof(SlotOptionRecord) == 40 && offsetof(SlotOptionRecord, paperCount) == 24 &&
                  offsetof(SlotOptionRecord, papers) == 32,
              "SlotOptionRecord");
static_assert(sizeof(FontTableOptionRecord) == 48 && offsetof(FontTableOptionRecord, trueTypeNames) == 32 &&
                  offsetof(FontTableOptionRecord, deviceNames) == 40,
              "FontTableOptionRecord");
static_assert(sizeof(BooleanValueRecord) == 24 && offsetof(BooleanValueRecord, offCommand) == 16, "BooleanValueRecord");
static_assert(sizeof(NumericValueRecord) == 24 && offsetof(NumericValueRecord, quoted5) == 4 &&
                  offsetof(NumericValueRecord, quoted8) == 10 && offsetof(NumericValueRecord, defaultValue) == 12 &&
                  offsetof(NumericValueRecord, maximum) == 20,
              "NumericValueRecord");
static_assert(sizeof(StringValueRecord) == 8 && offsetof(StringValueRecord, displayFlags) == 6, "StringValueRecord");
static_assert(sizeof(OptionCommandRecord) == 16, "OptionCommandRecord");
static_assert(sizeof(DeviceFontEntry) == 16 && offsetof(DeviceFontEntry, name) == 8, "DeviceFontEntry");
static_assert(sizeof(DescImageHeader) == DESC_HEADER_SIZE && offsetof(DescImageHeader, imageSize) == 32 &&
                  offsetof(DescImageHeader, firstNode) == 40 && offsetof(DescImageHeader, slotsHigh) == 5616 &&
                  offsetof(DescImageHeader, slotsMid) == 9088 && offsetof(DescImageHeader, uiResDllName) == 15864 &&
                  offsetof(DescImageHeader, templates) == 15880 && offsetof(DescImageHeader, deviceFonts) == 15920 &&
                  offsetof(DescImageHeader, firstRuleSet) == 15936 && offsetof(DescImageHeader, fontCartridgeCount) == 15948,
              "DescImageHeader");

VPLX_BEGIN_DECLS
extern const DescKeywordRow DescKeywordTable[DESC_KEYWORD_COUNT];

DescParseState* DescAllocParseState(void);
void DescFreeParseState(DescParseState* state);
int DescDispatchKeyword(DescParseState* state, DescLineTokens* tokens);
// Hooks of the parse: the rule parser resets and frees its name registry here, and frees the
// rule and template records with the state.
void DescParseBegin(DescParseState* state);
void DescParseEnd(DescParseState* state);
void DescFreeRuleRecords(DescParseState* state);
// Appends a chain of records linked through their first field to one of the state's lists
// (DESC_TAIL_*) without walking what the list already holds.
void DescAppendChain(DescParseState* state, int which, void** head, void* first);

// The record layout a type word selects for a node's value.
typedef enum { DESC_VALUE_NONE, DESC_VALUE_LIST, DESC_VALUE_BOOLEAN, DESC_VALUE_NUMERIC, DESC_VALUE_STRING } DescValueLayout;
DescValueLayout DescValueLayoutOf(UINT16 type);
// Item slot of the header for an item id, or NULL when the id has none.
FeatureNode** DescHeaderSlot(DescImageHeader* header, UINT16 itemId);

// Zero-filled memory of the parse (freed with the state; there is no free of one block).
void* DescParseAlloc(DescParseState* state, SIZE_T size);
char* DescParseCopyString(DescParseState* state, const char* text);
// DescCopyQuoted into the parse's memory.
char* DescParseCopyQuoted(DescParseState* state, DescTokenBuffer* t, char* after);

// Notes of the line being read (printf-style reason, at most DESC_NOTE_TEXT_MAX bytes): a
// note of that kind, counted in the stats.
void DescNoteLine(DescParseState* state, DescNoteKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The reason a handler gives for refusing its line (the dispatcher notes it).
void DescSetRefusal(DescParseState* state, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A note of an earlier line (the one starting at lineStart), counted in the stats.
void DescNoteAt(DescParseState* state, const BYTE* lineStart, DescNoteKind kind, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// A note that is not counted in the stats (the count was taken already).
void DescAddNote(DescParseState* state, DescNoteKind kind, const char* text);

OptionRecord* DescFindOption(OptionRecord* first, UINT16 value);
// The value of a node outside the parse and the image builder: the first option of the list
// kinds, else the value record (NULL: none). The option records of an image loaded from a cache
// file are checked at their first use, with the rule area (DescImageRulesChecked): for a node of
// a list kind this runs that check, and gives NULL, with ERROR_FILE_CORRUPT as the last error,
// when it failed. Nothing may follow a node's option list except through this accessor.
void* DescNodeValue(const FeatureNode* node);
VPLX_END_DECLS
