// Row layouts of the driver's static name and item tables. The tables themselves are data
// files of this folder; every layout here is fixed (the rows are 8-byte aligned records).
#pragma once
#include <windows.h>

// Stored value -> option code of the model description. A row with option code 0 ends a
// list; option code 0xFFFF marks a stored value the model does not offer.
typedef struct _ItemValueMap {
    UINT32 storedValue;
    UINT16 optionCode;
    UINT16 reserved;
} ItemValueMap;
#define ITEM_OPTION_NOT_OFFERED 0xFFFF

// One compiled-in item row: eleven 64-bit fields in this order.
typedef struct _StaticItemRow {
    UINT64 id;
    UINT64 symbolId;        // symbol of the item's main control, 0 when none
    UINT64 sizeType;        // bits 0-15 size, 24-29 type code, 30-31 section (0 = no value)
    UINT64 offset;          // byte offset in its section
    UINT64 storeKind;       // 0, 1 or 2
    LPCWSTR sectionName;    // storage section or NULL
    LPCWSTR keyName;        // printer-data value name or INI key, or NULL
    const ItemValueMap* valueMap;
    UINT64 reserved;
    UINT64 staticFlags;     // 0, 0x4, 0x10, 0x40 or 0x44
    LPCWSTR itemName;       // "dmPaperSize", "vdmPresetNo", ...; NULL for nameless items
} StaticItemRow;

#define ITEM_SIZE(st) ((UINT)((st) & 0xFFFF))
#define ITEM_TYPE(st) ((UINT)(((st) >> 24) & 0x3F))
#define ITEM_SECTION(st) ((UINT)(((st) >> 30) & 0x3))
#define ITEM_SIZETYPE(size, type, section) \
    ((UINT64)(size) | ((UINT64)(type) << 24) | ((UINT64)(section) << 30))

// Item type codes.
enum {
    ITYPE_S8 = 1, ITYPE_S16 = 2, ITYPE_S32 = 3, ITYPE_U8 = 4, ITYPE_U16 = 5, ITYPE_U32 = 6,
    ITYPE_TEXT = 10,   // ANSI text, size includes the terminator
    ITYPE_WTEXT = 11,  // UTF-16 text, size in bytes
    ITYPE_BIT0 = 16,   // 16 + n: bit n of the little-endian word at the offset
};

// Stored values a validator accepts for one item: count values, ascending. The table of
// these rows ends with a row of item id 0.
typedef struct _AllowedValueRow {
    UINT16 itemId;
    UINT32 count;
    const UINT32* values;
} AllowedValueRow;

// A symbol: a name of the description file, a page, a control or a message, with the item
// it names (0 = a name without item).
typedef struct _SymbolRow {
    UINT16 itemId;
    UINT16 symbolId;
    UINT32 reserved;
    const char* name;
} SymbolRow;

typedef struct _SymbolTable {
    INT16 count;
    const SymbolRow* rows;
} SymbolTable;

// A value name: kind 1 ties an item's option code to its stored (devmode) value; kind 0
// names a description option or a dialog control that is no item value.
typedef struct _ValueNameRow {
    UINT16 itemId;
    UINT16 symbolId;
    UINT16 optionCode;
    UINT16 reserved;
    UINT32 kind;
    UINT32 reserved2;
    const char* name;
    INT64 storedValue;
} ValueNameRow;

typedef struct _ValueNameTable {
    INT16 count;
    const ValueNameRow* rows;
} ValueNameTable;

// A display language of the driver: its driver language id (the value of vdmLanguageID and
// vdmDspLanguageID), the Windows primary language and sublanguage (0 = none given), a group
// number (9 for the Asian and Cyrillic languages, 1 for the others; not read by any lookup)
// and its two-letter lower-case code. The table ends with a row whose id is 0xFFFF.
typedef struct _LanguageRow {
    UINT16 id;
    UINT16 primary;
    UINT16 sublanguage;
    UINT16 group;
    LPCWSTR code;
} LanguageRow;
#define LANGUAGE_ID_END 0xFFFF
static_assert(sizeof(LanguageRow) == 16, "LanguageRow");

static_assert(sizeof(ItemValueMap) == 8, "ItemValueMap");
static_assert(sizeof(StaticItemRow) == 88, "StaticItemRow: eleven 64-bit fields");
static_assert(sizeof(SymbolRow) == 16, "SymbolRow");
static_assert(sizeof(ValueNameRow) == 32, "ValueNameRow");
static_assert(sizeof(AllowedValueRow) == 16, "AllowedValueRow");
