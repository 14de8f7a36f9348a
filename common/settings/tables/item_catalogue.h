// The compiled-in item table and the allowed-value table, with their lookups. Every driver
// context copies the item rows into its own descriptors; code without a context (table
// checks, tools, the template) reads the static rows through the functions here.
#pragma once
#include "settings/tables/table_types.h"

#define TBL_STATIC_ITEM_COUNT 1991
#define TBL_ALLOWED_VALUE_ROWS 259

// Ids of the table: two dense runs.
#define TBL_ITEM_FIRST_RUN_LAST 1557      // ids 1-1557 at rows 0-1556
#define TBL_ITEM_SECOND_RUN_FIRST 10001   // ids 10001-10434 at rows 1557-1990
#define TBL_ITEM_SECOND_RUN_LAST 10434

// The rows themselves (sorted by id) and the allowed-value rows (ended by item id 0).
extern const StaticItemRow g_StaticItemRows[TBL_STATIC_ITEM_COUNT];
extern const AllowedValueRow g_AllowedValueTable[TBL_ALLOWED_VALUE_ROWS + 1];

// Symbol name of a nameless item for the dump (the first symbol row of that item id), or NULL.
typedef LPCSTR (*TblItemSymbolNameFn)(UINT itemId);

VPLX_BEGIN_DECLS

// The static item rows and their count (1,991).
const StaticItemRow* TblGetStaticItemRows(void);
INT TblGetStaticItemCount(void);

// Row index of the first gap in the id sequence (1557): ids above 10000 are found at
// id - 10001 + gap. Computed once from the table.
INT TblGetStaticItemGap(void);

// Row index of an id, or -1 (id 0, 1558-10000, above 10434). Direct index; an id whose
// row does not hold it (a table with holes) is searched for: first row, last row, binary
// search, then a backward scan.
INT TblFindStaticItemIndex(UINT id);
// The row of an id, or NULL.
const StaticItemRow* TblFindStaticItemById(UINT id);

// The first row, in table order, whose item name ("dmPaperSize", "vdmPresetNo": the key
// name that a context's ItemGetKeyName returns) equals the name exactly; NULL for a NULL or
// unknown name. Uses a hash index built once per process (thread-safe); the result is the
// same as the linear first-match scan below.
const StaticItemRow* TblFindStaticItemByItemName(LPCWSTR itemName);
const StaticItemRow* TblFindStaticItemByItemNameLinear(LPCWSTR itemName);  // Tests and diagnostics only.
// The item name of an id, or NULL (unknown id or nameless item).
LPCWSTR TblGetStaticItemName(UINT id);

// Allowed stored values of the validators (259 rows, ended by item id 0).
const AllowedValueRow* TblGetAllowedValueTable(void);  // Read by lookups below and whole by tests.
// The first allowed-value row of an item, or NULL.
const AllowedValueRow* TblFindAllowedValues(UINT itemId);
// TRUE when the item has an allowed-value row and the value is in its list.
BOOL TblIsValueAllowed(UINT itemId, DWORD value);

// One line describing a row, in the table's own line form:
//   id, item name (or "(symbol name)" / "-"), type, size, "at offset" in section 1, then
//   where present "; sym N", "; flags 0xN", the storage ("none", "\"SECTION\"/\"KEY\"",
//   "\"KEY\"", "INI printer name/\"KEY\"", "INI \"SECTION\"/\"KEY\""), "; allowed a-b,c",
//   "; map".
// symbolName may be NULL (nameless items then show "-"). Writes at most size bytes
// including the terminator; returns the length of the line, or 0 when the row is NULL or
// the line does not fit (the buffer then holds an empty text when size > 0).
// A diagnostic dump line (tests use it; no tool verb prints it yet).
INT TblDumpItemRow(const StaticItemRow* row, TblItemSymbolNameFn symbolName, LPSTR buffer, UINT size);

VPLX_END_DECLS
