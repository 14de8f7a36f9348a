// The two outside forms of one settings item: a value of the queue's printer data named by the
// item's key name (the item's raw little-endian bytes), and a key of an INI section (decimal
// text or text), in a file or in a setting-file text held in memory.
//
// Both forms are read back from outside (printer data any program can set, INI files any user
// can edit): a read never writes past the item, a number is read saturating and cut to the
// item's width, and a printer-data value shorter than the item leaves the rest of the item
// zero rather than whatever an earlier read left in the buffer.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS

// The codec of one item row. Printer data: the value named by the row's key name (or, for the
// AltKey forms, by its item name) holds the item's little-endian bytes as REG_BINARY (item
// 10275 vdmLogging as REG_DWORD): 1, 2 or 4 bytes for numbers, 4 bytes 0/1 for bit items, the
// item's whole storage for texts. INI form: the key named by the row's key name in the row's
// section (the printer's name when it has none), as decimal text (signed for codes 1-3,
// unsigned for 4-6) or text; a number is read saturating at 32 bits and cut to the item's
// width. The INI forms do nothing and answer 1 for a path without a drive letter or a row
// without key name; a value holding CR or LF is never written.
#define PRNDATA_READ_FROM_SERVER 0x10u
BOOL PrnDataWriteItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);

// 1 when read (or no key name); 0 when missing, larger than the item, of size 0, or without memory.
// A value shorter than the item leaves the rest of the item zero. With PRNDATA_READ_FROM_SERVER
// the value is the server queue's, through the print-server module's state (SrvPullPrinterData:
// only of exactly the item's size, and stored in the local queue too); 0 without a state.
BOOL PrnDataReadItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, UINT32 flags, void* serverState);
BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);
BOOL PrnDataWriteItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row);

// Reads the item's key from the file's section, or from an in-memory section (VsuFindSection)
// at *cursor when one is given; 1 when stored or nothing to do, 0 when the key is missing or
// empty (the two sentinel texts 524 and 1112 are emptied by an empty key) or memory runs out.
BOOL VsuReadItemKey(DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, const WCHAR* sectionText, UINT32* cursor);

// Writes the item's key into the file's section (flushed), or appends it to a write buffer
// (VsuAppendKey) at *cursor when `buffer` is given; 1 when written or nothing to do, 0 when the
// write fails, the text cannot be written safely or memory runs out.
BOOL PrnDataWriteItemIni(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, WCHAR* buffer,
                         UINT32* cursor, UINT32 bufferChars);
VPLX_END_DECLS
