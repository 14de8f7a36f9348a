// Which items a setting-file transfer takes: the predicates of the item classes (document
// items, printer-property items, custom paper, lock words, secrets), the row tests of one
// transfer in the order they are made, and the administrator-lock check that refuses a file
// whose locked settings differ from the current ones before any item is read.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The row a transfer with these flags takes for row `row` at position `index` of the walk (the
// custom-size item of that position for VSU_CUSTOM_SIZE and VSU_SOURCE_CUSTOM_SIZE), or NULL:
// the subsets of the flags, feature-module event 6, the section-3, printer-property, document,
// side-section tests, and never the authentication secrets, the lock words (with the lock
// function), the job secrets (exact write) or the passwords (any write).
ItemDescriptor* VsuSelectItem(DriverContext* ctx, ItemDescriptor* row, INT32 index, UINT32 flags);

// 915 (VSU_CUSTOM_SIZE) or 920 (VSU_SOURCE_CUSTOM_SIZE), else 0.
UINT16 VsuCustomSizeFirstId(UINT32 flags);

// An exact read (silent or not) with the lock function and some lock bit set: each locked
// setting (tray, media, N-up, N-up kind, print method, duplex, colour, resolution) must be
// present in the section and equal its current value (an N-up kind locked as "all" only 1-4).
// The first that is not gives 0, with message 12041 and the path unless the read is silent;
// else 1.
BOOL VsuCheckLockedItems(DriverContext* ctx, const WCHAR* section, LPCWSTR file, UINT32 flags);

// Item classes. Document items: not 0, the five devmode header fields, ids 697-914, 1250-1543,
// 10001-10434, nor the job secrets and stored-job names. Printer-property items: 10012-10353
// and 10356-10434. Custom paper: 1495-1543 with the custom-paper function (off in this build).
BOOL VsuIsDocumentItem(const ItemDescriptor* row);
BOOL VsuIsPrinterPropertyItem(const ItemDescriptor* row);
BOOL VsuIsCustomPaperItem(DriverContext* ctx, const ItemDescriptor* row);

// 1 for 0, 10386 and the lock items 10418-10434 of the range transfer.
BOOL VsuIsRangeItemSelected(UINT64 id);
VPLX_END_DECLS
