// The printer-data item store: whole load and save passes over a context's item rows, one
// value section at a time, under the machine-wide mutex.
//
// Where a row lives follows from its value section and store kind: section-2 rows of store
// kind 1 are values of the queue's printer data, rows of store kind 2 (any section) keys of
// the printer's section in the user settings file, every other row is not stored. A few groups
// travel in a combined form: the three administrator lock words (each read and written through
// the group's first row, lent the combined value name and a type code that covers the whole
// word) and the sixteen action bits (one "vdmAction" key through item 211). The chapter pass of
// section 3 asks the feature modules before each row and binds the rows it admits to their item
// names for the rest of the context's life.
//
// The values come back from outside (printer data any program can set, an INI file any user can
// edit): every read goes through the item codec, which never writes past an item; a combined
// value of the wrong size is not trusted and is rebuilt from the per-item values.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Where a row is stored: section-2 rows of store kind 1 as printer data of the queue named by the
// key name, rows of store kind 2 (any section) as keys of the printer's section in the user
// settings file (LocGetUserIniPath), every other row and every row without key name nowhere.
// Three lock groups travel as one value each through their first row ("vdmLockInfo", 4 bytes,
// items 10386-10417; "vdmLock000InfoBit", 1 byte, 10418-10425; "vdmLock001InfoBit", 1 byte,
// 10426-10433), the action bits 211-226 as one unsigned 16-bit key "vdmAction" through item 211.
// Pass flags (beside the save flags below).
#define PRNDATA_PASS_CHAPTER 0x2u      // the chapter pass: events 4/5 before each row
#define PRNDATA_LOAD_READ_ONLY 0x100u  // a load that writes nothing back (no rebuilt lock words)

// One load pass over the rows of a value section (-1 all), under the global mutex: items 35 on,
// passing over 697-722. Printer data for section-2 store-kind-1 rows (with 0x10 from the
// print-server module and its state), the settings file for store-kind-2 rows unless the context
// is of mode 1 or of a kind with a bit of 0x3010000; the function-enable items 1169-1184 from
// the user-information file when a pass over section 3 finds one enabled, 1185-1200 from the
// feature bits, query 312 at item 1201. A combined lock value that is missing or of another size
// is rebuilt from the per-item values ("LockDefault", ...) and written back (not with
// PRNDATA_LOAD_READ_ONLY). With the chapter pass (flags exactly 2) a row that no feature module
// vetoes (event 5) and that is one of the chapter items 996-1009 is bound for good to its item
// name and store kind 2. Then event 18 {section, flags}; with the default lock set the stored
// default settings ("LockDefaultData") into the default block. Missing values leave their items
// as they were. 1.
INT32 PrnDataReadPrinterItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags, void* serverState);

// One load pass without server state; 1.
INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags);

// -1: a pass over every section, then the font tables; 1: section 3, then section 1; 2: section
// 2, then the font tables; other values nothing. 1.
INT32 PrnDataLoadItems(HANDLE printer, DriverContext* ctx, INT32 which);

// One group as one combined value: the row lent the value name and the type code (sections 1 and
// 3 from the settings file, others from local printer data of exactly the row's size); when that
// fails, every item firstId-lastId with a key name by its own key, then the combined value stored.
// The row is given back as it was. 1, or 0 for a NULL row.
INT32 PrnDataLoadCombinedItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 section, UINT typeCode,
                              LPCWSTR valueName, UINT16 firstId, UINT16 lastId);

// One row by the routing above into iniPath (NULL: the user settings file); TRUE for rows that
// are not stored, else the writer's answer.
BOOL PrnDataStoreItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath);

// TRUE when the row's value lives in the printer's section of the user settings file, so that a
// load pass that reads the file (a devmode merge, the document's start) takes it from there again
// whatever a devmode held: a row of store kind 2 with a key name, or one of the action bits
// 211-226, which travel together as one key "vdmAction". *key (when key is not NULL) gets the
// file's key, NULL for every other row.
BOOL PrnDataIsSettingsFileItem(const ItemDescriptor* row, LPCWSTR* key);

// VsuIsPrinterPropertyItem.
BOOL PrnDataFilterItem(const ItemDescriptor* row);  // no caller: kept for the interface

// Flags of a save pass.
#define PRNDATA_SAVE_PRINTER_PROPERTIES 0x1u  // only the printer-property items
#define PRNDATA_SAVE_CUSTOM_FUNCS 0x4u        // only items 1462-1493 (wdmCustomFunc0-31)
#define PRNDATA_SAVE_FORCE 0x80000000u        // write values also when they equal the applied copy

// One save pass over the rows of a value section (1-3) under the global mutex, by the routing
// above. In a context of mode 0 a section-2 value equal to the applied copy's is passed over
// unless the force bit is given; the lock words are written on every pass that reaches them; on
// a connection whose vdmServerLogCode is 0 items 10002/10003 are not written. Not written one
// by one: the public fields, the private header and environment bytes, the font lists, the
// action bits (one key after the pass). Flag 1 with custom media support also writes the custom
// media. Ends with event 23 {section, flags}; a section-3 pass with flags 0 then runs the
// chapter pass (flags 2). A value that cannot be written does not stop the pass: 1 when every
// write succeeded, 0 when one failed.
INT32 PrnDataSaveItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags);

// Save passes of sections 3 and 1 (flags 0); 1 when both wrote everything.
INT32 PrnDataSaveClass3And1(HANDLE printer, DriverContext* ctx);
VPLX_END_DECLS
