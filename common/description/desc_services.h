// Services the description parser takes from the rest of the driver: the static name tables
// (feature, option and value names), the double-byte test of the active code page, the text
// conversion to UTF-16 and the zero-filling allocator. Each is reached through one small
// table of function pointers, so that the parser core works on a plain buffer and tests and
// tools can run it with a name table of their own.
#pragma once
#include <windows.h>
#include "settings/tables/table_types.h"

// Name lookups. The first two resolve the names written in a description file; the last two
// turn numbers back into names for the readable dump. Any of them may answer NULL.
typedef struct _DescNameLookup {
    const SymbolRow* (*findSymbolByName)(LPCSTR name);
    const ValueNameRow* (*findValueByName)(LPCSTR name);
    const SymbolRow* (*findSymbolByCode)(UINT16 symbolId);
    const ValueNameRow* (*findValueSymbol)(UINT16 itemId, UINT16 optionCode);
} DescNameLookup;

// Lead-byte test of a double-byte code page (IsDBCSLeadByteEx by default).
typedef BOOL (*DescLeadByteTest)(UINT codePage, BYTE b);

// Zero-filling allocator and its free.
typedef LPVOID (*DescAllocFn)(SIZE_T size);
typedef void (*DescFreeFn)(LPVOID block);

VPLX_BEGIN_DECLS
// The lookups in use: those set by DescSetNameLookup, else the driver's static tables.
const DescNameLookup* DescGetNameLookup(void);
// Replaces the lookups for the process (NULL restores the driver's tables). Parses are
// serialised, so the parser reads the table without a lock.
void DescSetNameLookup(const DescNameLookup* lookup);  // Test seam.

BOOL DescIsLeadByte(UINT codePage, BYTE b);
// Test seam.
void DescSetLeadByteTest(DescLeadByteTest test);  // NULL restores the system test

LPVOID DescAllocZero(SIZE_T size);
void DescFreeBlock(LPVOID block);  // NULL is allowed
// A block whose bytes the caller overwrites at once (not zero-filled unless a test allocator is
// set); freed with DescFreeBlock.
LPVOID DescAllocBlock(SIZE_T size);
// An image block: it starts on a cache line (64 bytes), so that a file read into it, and every
// pass over it, runs at the processor's full width; zero-filled when asked. Freed with
// DescFreeImageBlock only (NULL is allowed). The line's padding lies before the block.
LPVOID DescAllocImageBlock(SIZE_T size, BOOL zeroFill);
void DescFreeImageBlock(LPVOID block);
// Number of allocations that have failed in this process; the parser compares it before and
// after each line to learn that a handler ran out of memory.
UINT32 DescAllocFailureCount(void);
// Replaces the allocator pair (NULL, NULL restores the default); used to test the parser's
// behaviour when memory runs out.
void DescSetAllocator(DescAllocFn alloc, DescFreeFn release);  // Test seam.

// ANSI text (active code page) to UTF-16: at most capacity characters are written and the
// last of them is always the terminator (capacity 0 or less: the text's length + 1).
LPWSTR DescAnsiToWide(LPWSTR out, LPCSTR text, int capacity);
// The ANSI code page of the process.
UINT DescGetAnsiCodePage(void);
VPLX_END_DECLS
