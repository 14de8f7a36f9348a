// Internal interfaces of kolstat64 between its files: containers, the record's keyed texts and
// lists, the PJL answer tokenizer, the static tables and the status selection.
#pragma once
#include "kolstat64.h"

// Sets the thread's last error and answers FALSE (or 0) for the exports' failure paths.
BOOL PatFail(DWORD error);
// Sets the last error to 0 and answers TRUE.
BOOL PatSucceed(void);

// --- containers (pat_container.cpp) -----------------------------------------------------------
// A new node with a copy of `length` bytes of data (data may be NULL for zeroes); NULL when the
// memory runs out.
PatNode* PatNodeCreate(DWORD id, const void* data, DWORD length);
// Links `child` as the last child of `parent`; only a node without parent and next sibling.
BOOL PatNodeAppend(PatNode* parent, PatNode* child);
// The first child with that id, in sibling order, or NULL.
PatNode* PatNodeFindChild(const PatNode* parent, DWORD id);
// The node's data when its length is exactly `length`, else NULL.
const BYTE* PatNodeFixedData(const PatNode* node, DWORD length);
// The node's data as a text: its bytes up to the first NUL, never past its length.
DWORD PatNodeText(const PatNode* node, const char** text);
// Frees a node with all its descendants (a tree this library built and still owns).
void PatNodeFreeTree(PatNode* node);
// Longest sibling chain walked: a longer (or looping) chain counts as ended there.
#define PAT_MAX_SIBLINGS 65536

// --- record texts and lists (pat_record.cpp) ------------------------------------------------
// Replaces a text by key ("pModelName", ...): the old one is freed, a copy of at most `maxLen`
// bytes of the new one stored (NULL stores none). FALSE (memory) leaves the old text.
BOOL PrnSetText(PrnInfoEx* rec, const char* key, const char* text, size_t maxLen);
// Appends a zeroed node of the list's size with that id at the end of the keyed list and
// counts it; NULL when the memory runs out (or the list is at its longest).
PrnListNode* PrnListAppend(PrnInfoEx* rec, const char* key, WORD id);
// Frees every node of the keyed list and zeroes its head and count.
void PrnListClear(PrnInfoEx* rec, const char* key);
// The first node with that id, or NULL.
PrnListNode* PrnListFind(const PrnInfoEx* rec, const char* key, WORD id);
PrnListNode* PrnListFindOrAppend(PrnInfoEx* rec, const char* key, WORD id);
// Longest list of a record: appending beyond it fails as when the memory runs out, and a walk
// ends there (so a looping list from a damaged record cannot hang a call).
#define PRN_MAX_LIST 4096
// The next node of a list walk, NULL at the end or after PRN_MAX_LIST nodes.
#define PRN_LIST_NEXT(node, steps) ((++(steps) < PRN_MAX_LIST) ? (node)->next : NULL)
// Copies at most size - 1 bytes of a text into a fixed field with its terminator.
void PatCopyText(char* dest, size_t size, const char* src);
// The record pointer when it is not NULL and its size field is at least 404.
BOOL PrnRecordUsable(const PrnInfoEx* rec);

// --- PJL answer tokenizer (pat_lexer.cpp) ------------------------------------------------------
#define PAT_TOKEN_MAX 32
enum {
    PAT_TOK_PJL = 1,
    PAT_TOK_COMMAND = 2,
    PAT_TOK_LINE_END = 3,
    PAT_TOK_CATEGORY = 4,
    PAT_TOK_CATEGORY_COLON = 5,
    PAT_TOK_AFTER_COLON = 6,
    PAT_TOK_COMMAND_VALUE = 7,
    PAT_TOK_BODY_WORD = 8,
    PAT_TOK_BODY_VALUE = 9,
    PAT_TOK_COUNT = 10,
    PAT_TOK_BRACKET_WORD = 11,
    PAT_TOK_LIST_ITEM = 12,
    PAT_TOK_LIST_VALUE = 13,
    PAT_TOK_FORM_FEED = 14,
    PAT_TOK_TAB = 15,
    PAT_TOK_END = 255,
    PAT_TOK_ERROR = -1,  // a syntax error (ERROR_INVALID_DATA); the tokenizer starts over
};
typedef struct PatLexer {
    const char* text;
    size_t length;  // bytes up to the first NUL or the end of the data
    size_t pos;
    int state;
} PatLexer;
typedef struct PatToken {
    int kind;
    char text[PAT_TOKEN_MAX + 1];
} PatToken;
void PatLexInit(PatLexer* lx, const char* text, size_t length);
int PatLexNext(PatLexer* lx, PatToken* tok);

// Parses an IEEE 1284 device-id string into the record; 0 or ERROR_NOT_ENOUGH_MEMORY.
DWORD PatParseDeviceId(PrnInfoEx* rec, const char* text, size_t length);

// --- static tables shared by the conversions and parsers (pat_tables.cpp) -----------------------
typedef struct PatNameValue {
    const char* name;
    INT value;
} PatNameValue;
// The value of a name in a table ended by a NULL name; `missing` when it is not there.
INT PatLookupName(const PatNameValue* table, const char* name, INT missing);
extern const PatNameValue kPatEmulationNames[];  // emulation name -> emulation id
extern const PatNameValue kPatTrayNames[];       // "Tray 1" -> 3, ...
extern const PatNameValue kPatBinNames[];        // "Standard Tray" -> 1
// The model index of a model name (255 when the model table does not list it).
BYTE PatModelIndex(const char* modelName);

// --- status selection (pat_status.cpp) -----------------------------------------------------------
#define PAT_NO_RESPONSE_CODE 0xFFFFFF02u  // -254
#define PAT_MAX_CHOSEN 64
#define PAT_MAX_ENTRIES 128
typedef struct PatChosen {
    DWORD code;
    const PrnEngineState* state;  // NULL for the no-response code
} PatChosen;
typedef struct PatEntry {
    DWORD displayCode;
    INT nameItem;
    CHAR text[260];
} PatEntry;
// TRUE when a code (as its decimal text) matches a table pattern: same length, and every
// position equal or, in the pattern, a lower-case letter.
BOOL PatCodeMatches(const char* pattern, DWORD code);
BOOL PatPatternIsExact(const char* pattern, DWORD code);
// Checks and merges the status input of a kind into `merged`; 0 or ERROR_INVALID_PARAMETER.
DWORD PatMergeStatusInput(DWORD kind, const StatusData* input, PrnInfoEx* merged);
// The codes of the record that share the most urgent priority, sorted; 0, or PAT_ERROR_MISSING
// for a kind without a priority table.
DWORD PatChooseStates(DWORD kind, const PrnInfoEx* rec, PatChosen* chosen, DWORD* count);
// TRUE when the record lists a PCL emulation (ids 16, 17, 18).
BOOL PatPclLoaded(const PrnInfoEx* rec);

// --- locale and strings (pat_locale.cpp) ------------------------------------------------------
HMODULE PatModule(void);
// Loads string `id` in the selected language into buf (cut at size bytes with terminator);
// 0, PAT_ERROR_UNKNOWN_LANGUAGE or PAT_ERROR_MISSING.
DWORD PatLoadString(UINT id, char* buf, DWORD size);
// The output rule of the text exports: *length gets strlen + 1; a smaller incoming length or
// a NULL buffer fails with ERROR_INSUFFICIENT_BUFFER; otherwise the text is copied.
BOOL PatReturnText(const char* text, LPSTR buffer, DWORD* length);

// --- status tables (pat_status_tables.cpp) -------------------------------------------------------
typedef struct PatPriorityRow {
    const char* pattern;
    WORD priority;
} PatPriorityRow;
typedef struct PatExpansionRow {
    const char* pattern;
    DWORD displayCode;
    INT nameItem;
} PatExpansionRow;
#define PAT_MAX_PLACES 2
#define PAT_MAX_PLACE_ITEMS 3
// A message with more than one "%s": for each "%s" in order the name items it takes (0-ended).
typedef struct PatPlacementRow {
    DWORD code;
    BYTE places[PAT_MAX_PLACES][PAT_MAX_PLACE_ITEMS];
} PatPlacementRow;
typedef struct PatNameRow {
    INT item;
    UINT stringId;
} PatNameRow;
typedef struct PatOptionRow {
    DWORD option;
    UINT stringId;
} PatOptionRow;
#define PAT_MAX_LAYERS 12
typedef struct PatLayerRow {
    const char* name;
    INT x, y;
    DWORD rop;
    BYTE number;
} PatLayerRow;
typedef struct PatPictureRow {
    const char* pattern;
    PatLayerRow layers[PAT_MAX_LAYERS];
} PatPictureRow;
typedef struct PatPictureList {
    INT key;
    const PatPictureRow* rows;
    size_t count;
} PatPictureList;
typedef struct PatMessageTable {
    const DWORD* codes;
    size_t count;
    UINT shortBase, fullBase;
} PatMessageTable;

#define PAT_PICTURE_DEFAULT_KEY (-2)
#define PAT_DEFAULT_PICTURE "STATUS_DEFAULT_BMP"
#define PAT_STRING_SEPARATOR 3500

// The priority table of a status kind (by its whole value), or NULL.
const PatPriorityRow* PatPriorityTable(DWORD kind, size_t* count);
const PatExpansionRow* PatExpansionTable(BOOL secondFamily, size_t* count);
const PatMessageTable* PatMessages(BOOL secondFamily);
const PatPlacementRow* PatPlacement(DWORD code);
extern const PatNameRow kPatNames[];  // in the order names are listed
extern const size_t kPatNameCount;
extern const PatOptionRow kPatOptionNames[];
extern const size_t kPatOptionNameCount;
extern const PatPictureList kPatPictureLists[];
extern const size_t kPatPictureListCount;
extern const DWORD kPatPaletteColours[];  // ended by 0xFFFFFFFF
