// The driver's static name tables and their lookups: the symbol table (names of description
// keywords, pages, controls, messages and buttons with the item each names), the two value-name
// tables (option names, codes and stored values), the language table, and readable dumps of
// their rows. The tables are constant and shared by every context and thread.
#pragma once
#include "settings/tables/table_types.h"

// The default driver language ("us") that every language lookup falls back to.
#define LANGUAGE_ID_DEFAULT 1

// One line of a table dump (8-bit text, UTF-8 where it is not ASCII), without line end.
typedef void (*TblDumpLineFn)(void* user, const char* line);

VPLX_BEGIN_DECLS

// ---- The tables

// The symbol table (1,828 rows).
const SymbolTable* TblGetSymbolTable(void);
// Value-name table 0 (the first, searched first) or 1 (the second); NULL for any other index.
const ValueNameTable* TblGetValueNameTable(UINT index);
// The language table: 19 rows, then the end row (id 0xFFFF, code NULL).
const LanguageRow* TblGetLanguageTable(void);

// ---- Name lookups (always over the static tables)

// The symbol row with that symbol id, or NULL.
const SymbolRow* CtxFindSymbolByCode(UINT16 symbolId);
// The symbol row whose name equals the given one exactly (strcmp), or NULL (also for NULL).
const SymbolRow* CtxFindSymbolByName(const char* name);
// The first value-name row, in the first and then the second table, whose item id and option
// code match, whatever its kind; NULL when none. Callers use a row only when its kind is
// non-zero and take its stored value.
const ValueNameRow* CtxFindValueSymbol(UINT16 itemId, UINT16 optionCode);
// The first value-name row with that name (exact), first table first; NULL when none.
const ValueNameRow* CtxFindValueSymbolByName(const char* name);

// The first symbol row, in table order, that names the item; NULL for item 0 or an item no
// symbol names. It is the only name of the items without a key name (704-722).
const SymbolRow* TblFindFirstSymbolOfItem(UINT16 itemId);

// The same answers by a plain scan of the tables in order, without the indexes. They are the
// reference for the indexed lookups above (tests and benchmarks compare the two).
const SymbolRow* TblScanSymbolByCode(UINT16 symbolId);
const SymbolRow* TblScanSymbolByName(const char* name);
const ValueNameRow* TblScanValueSymbol(UINT16 itemId, UINT16 optionCode);
const ValueNameRow* TblScanValueSymbolByName(const char* name);

// ---- Language lookups

// The id of the first row whose code equals the given one without regard to case; 1 ("us")
// when none matches or the code is NULL.
UINT16 TblLanguageIdOfCode(LPCWSTR code);
// The code of the first row with that id; "us" when no row has it.
LPCWSTR TblLanguageCodeOfId(UINT16 id);
// The table's own code string for a code compared without regard to case ("US" gives the
// table's "us"); "us" when none matches or the code is NULL.
LPCWSTR TblNormalizeLanguageCode(LPCWSTR code);
// 1 when some row has that id, else 0.
BOOL TblIsLanguageId(UINT16 id);
// The id of the first row whose primary language equals the given one and, when a
// sublanguage is given (non-zero), whose own non-zero sublanguage equals it; 0xFFFF when none.
UINT16 TblLanguageIdOfLangId(UINT16 primary, UINT16 sublanguage);
// TblLanguageIdOfLangId with bits 0-9 of the LCID as primary and bits 10-15 as sublanguage.
UINT16 TblLanguageIdOfLcid(LCID lcid);
// The primary language id (low 8 bits) of the first row whose id equals the low 8 bits of the
// given id; 0 when none. *sublanguage (when not NULL) is set to 0 first and receives the row's
// sublanguage when that is not 0.
BYTE TblGetLanguagePrimaryId(UINT id, UINT16* sublanguage);
// TblGetLanguagePrimaryId without the sublanguage: the row's primary language id, 0 when none.
BYTE TblLanguageSublang(UINT id);
// The language id of a help file name: the two characters right before the extension of its
// base name, looked up with TblLanguageIdOfCode; 1 for NULL, for a base name without '.' or
// with fewer than two characters before its last '.'.
UINT16 TblHelpFileLanguageId(LPCWSTR helpFile);
// The same two characters as the table's code string (TblNormalizeLanguageCode); "us" in the
// same default cases.
LPCWSTR TblHelpFileLanguageCode(LPCWSTR helpFile);

// ---- Dumps (one call of fn per line)

// One line per symbol row in table order: "<symbol id> <name>" and ":<item id>" when the row
// names an item, for example "10 VPD_vdmQuirewell:704".
void TblDumpSymbolTable(TblDumpLineFn fn, void* user);  // Diagnostics; no tool verb prints it yet.
// One line per row of value-name table 0 or 1 in table order, in the group form with a single
// row: "<item>/<symbol>: <option code> <name>", " =<stored value>" when it differs from the
// option code, and " names" after the ids for kind-0 rows, for example
// "8/505: 41 IDS_PAPERSIZE_A4 =9" or "0/30 names: 9 Opt_Manual". FALSE for a bad index.
// Diagnostics; no tool verb prints it yet.
BOOL TblDumpValueNameTable(UINT index, TblDumpLineFn fn, void* user);
// One line for a value map: "<item>", " `<key name>`" when given, ": ", then the offered rows
// of the list as "<stored>→<option>" with the option's value name when it has one, then
// "; not offered: " and the stored values of the 0xFFFF rows in ranges; a map with a second
// list writes "first list: ... . Second list: ...". listCount is 1 or 2. FALSE for a NULL map,
// a bad list count or a line longer than the dump's line buffer.
// Diagnostics; no tool verb prints it yet.
BOOL TblDumpValueMap(UINT16 itemId, const char* keyName, const ItemValueMap* map, UINT listCount,
                     TblDumpLineFn fn, void* user);
// One line per language row: "<row> <id> <code> 0x<primary> <sublanguage> <group>", for
// example "15 16 cs 0x04 2 9", and "end 0xFFFF" for the end row.
void TblDumpLanguageTable(TblDumpLineFn fn, void* user);  // Diagnostics; no tool verb prints it yet.

VPLX_END_DECLS
