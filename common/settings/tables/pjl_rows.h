// Row layouts of the PJL job-variable table and of its companion tables (data in
// pjl_table.cpp).
//
// Every value in the table (row values, action lists, conditions) is a stored devmode value of
// the item it names, as ItemSetStoredValueById writes it.
#pragma once
#include <windows.h>

// One entry of an action list or of a condition chain. In an action list every entry sets
// its item to its value (the flags do not matter). In a condition each entry tests whether
// the item's stored value equals its value; the flags join the entries (CHAIN_*).
typedef struct _ConditionChainEntry {
    const struct _ConditionChainEntry* next;
    UINT32 flags;
    UINT32 itemId;
    INT32 value;
} ConditionChainEntry;
static_assert(sizeof(ConditionChainEntry) == 24, "ConditionChainEntry: 24-byte entries");

// Flags of a condition entry: 0 = one alternative (or); CHAIN_MUST_HOLD = the entry must hold
// and the rest of the chain decides; CHAIN_JOIN_NEXT = joined to the next entry (and) within
// one alternative.
enum { CHAIN_ALTERNATIVE = 0, CHAIN_MUST_HOLD = 1, CHAIN_JOIN_NEXT = 2 };

// One value of a variable.
typedef struct _PjlValueRow {
    UINT64 flags;                           // PJL_VALUE_*
    UINT64 value;                           // stored value of the row's item (read as 32 bits)
    const char* text;                       // the PJL value text
    const ConditionChainEntry* actions;     // settings that choosing the value also sets
    const ConditionChainEntry* condition;   // when the value may be chosen; NULL = always
} PjlValueRow;
static_assert(sizeof(PjlValueRow) == 40, "PjlValueRow: 40-byte rows");

enum {
    PJL_VALUE_OFF = 0x1,          // stands for the variable's off state: sets no item itself
    PJL_VALUE_ALIAS = 0x10,       // another stored value shown with the same text
    PJL_VALUE_NEVER = 0x100,      // never offered
};

// The values of a variable. For the numeric scale rows it is a range record without value
// rows whose condition must hold before the range is offered; a list's condition is the
// row's condition chain.
typedef struct _PjlValueList {
    INT32 count;
    UINT32 reserved;
    const PjlValueRow* rows;
    const ConditionChainEntry* condition;
} PjlValueList;
static_assert(sizeof(PjlValueList) == 24, "PjlValueList");

// One PJL job variable.
typedef struct _PjlCommandRow {
    UINT64 itemId;                  // the driver setting; 0 = a row without a setting
    UINT64 flags;                   // PJL_ROW_*
    UINT64 accessMask;              // PJL_ACCESS_*
    UINT64 kind;                    // PJL_KIND_*
    const char* name;               // the PJL variable name
    const PjlValueList* values;     // NULL for the description-defined rows (but the scale ranges)
} PjlCommandRow;
static_assert(sizeof(PjlCommandRow) == 48, "PjlCommandRow: 48-byte rows");

enum {
    PJL_ROW_VALUE_LIST = 0x1,       // values from the row's value list
    PJL_ROW_DESCRIBED = 0x2,        // values defined by the item's description node
    PJL_ROW_CHANGEABLE = 0x10000,   // makes a row without item changeable
    PJL_ROW_FORCEFEED = 0x10100,
    PJL_ROW_BINDING = 0x10800,
    PJL_ROW_BOOKLET = 0x11000,
};
enum {
    // A job variable: set, updated, listed and rebuilt in the job's lines.
    PJL_ACCESS_JOB = 0x1,
    // A printer option. The selectable-value lists read this bit as "the row's condition
    // chain must pass before its values are offered".
    PJL_ACCESS_OPTION = 0x2,
    PJL_ACCESS_PRINTER_VALUE = 0x4,
};
enum { PJL_KIND_ENUM = 1, PJL_KIND_ONOFF = 4, PJL_KIND_NUMBER = 8, PJL_KIND_TEXT = 16 };

typedef struct _PjlCommandTable {
    UINT32 count;
    const PjlCommandRow* rows;
} PjlCommandTable;

#define PJL_COMMAND_ROWS 39
#define PJL_VALUE_LISTS 19

// The condition chain of a row: the condition of its value list or range record.
static inline const ConditionChainEntry* PjlRowCondition(const PjlCommandRow* row)
{
    return row && row->values ? row->values->condition : NULL;
}

// ---- companion tables of the PJL engine ------------------------------------------------------

typedef struct _PjlItemList {
    UINT32 count;
    const UINT32* items;
} PjlItemList;

typedef struct _PjlItemPair {
    UINT32 from, to;
} PjlItemPair;

typedef struct _PjlItemPairList {
    UINT32 count;
    const PjlItemPair* rows;
} PjlItemPairList;

// One line of a stored watermark: the watermark kind it belongs to (PJL_WM_KEY_*), the number
// of following rows it makes the walk pass over, the value kind (PJL_KIND_* or
// PJL_WM_FIXED_LINE) and the item.
typedef struct _PjlWatermarkField {
    UINT32 key, skipCount, kind, itemId;
} PjlWatermarkField;

typedef struct _PjlWatermarkFieldList {
    UINT32 count;
    const PjlWatermarkField* rows;
} PjlWatermarkFieldList;

enum { PJL_WM_KEY_TEXT = 0, PJL_WM_KEY_IMAGE = 1, PJL_WM_KEY_BOTH = 0x10, PJL_WM_FIXED_LINE = 0x100 };

// The FORCEFEED variable: its value texts (portrait feed forced, landscape feed forced,
// neither), its name and the two items whose recording brings it into a job.
typedef struct _PjlForceFeedTable {
    const char* values[3];
    const char* name;
    UINT16 triggerItems[2];
} PjlForceFeedTable;

// Booklet value (0 OFF, 1 BOOKLETC, 2 BOOKLETF) and the duplex type of its TOP edge; RIGHT and
// LEFT follow at base + 1 and base + 2.
typedef struct _PjlBookletPair {
    UINT32 bookletValue, duplexBase;
} PjlBookletPair;

// The tables (data in tables/pjl_table.cpp).
extern const PjlCommandTable g_PjlCommandTable;
extern const PjlValueList* const g_PjlValueLists[PJL_VALUE_LISTS];
extern const PjlItemList g_PjlRequiredBaseItems;
extern const PjlItemPairList g_PjlChangeAliases;
extern const PjlWatermarkFieldList g_PjlWatermarkFields;
extern const char* const g_PjlWatermarkKeyNames[2];
extern const PjlForceFeedTable g_PjlForceFeed;
extern const PjlBookletPair g_PjlBookletPairs[3];

