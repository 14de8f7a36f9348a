// The parser's service tables and their defaults: the driver's static name tables, the
// system's double-byte test and text conversion, and the global-heap allocator.
#include "desc_services.h"
#include <stdlib.h>

#if __has_include("settings/tables/name_tables.h")
#include "settings/tables/name_tables.h"
#define VPLX_DESC_HAVE_NAME_TABLES 1
#else
#define VPLX_DESC_HAVE_NAME_TABLES 0
#endif

#if VPLX_DESC_HAVE_NAME_TABLES
static const SymbolRow* TableSymbolByName(LPCSTR name) { return CtxFindSymbolByName(name); }
static const ValueNameRow* TableValueByName(LPCSTR name) { return CtxFindValueSymbolByName(name); }
static const SymbolRow* TableSymbolByCode(UINT16 id) { return CtxFindSymbolByCode(id); }
static const ValueNameRow* TableValueSymbol(UINT16 item, UINT16 code) { return CtxFindValueSymbol(item, code); }
static const DescNameLookup g_driverLookup = {TableSymbolByName, TableValueByName, TableSymbolByCode,
                                              TableValueSymbol};
#else
// This build carries no name tables: every name is unknown.
static const SymbolRow* NoSymbolByName(LPCSTR) { return NULL; }
static const ValueNameRow* NoValueByName(LPCSTR) { return NULL; }
static const SymbolRow* NoSymbolByCode(UINT16) { return NULL; }
static const ValueNameRow* NoValueSymbol(UINT16, UINT16) { return NULL; }
static const DescNameLookup g_driverLookup = {NoSymbolByName, NoValueByName, NoSymbolByCode, NoValueSymbol};
#endif

static const DescNameLookup* g_lookup = &g_driverLookup;

const DescNameLookup* DescGetNameLookup(void) { return g_lookup; }
void DescSetNameLookup(const DescNameLookup* lookup) { g_lookup = lookup ? lookup : &g_driverLookup; }
BOOL DescHaveDriverNameTables(void) { return VPLX_DESC_HAVE_NAME_TABLES; }

// Double-byte lead bytes of the active code page.
static BOOL SystemLeadByteTest(UINT codePage, BYTE b)
{
#if VPLX_DESC_HAVE_WIN32
    return IsDBCSLeadByteEx(codePage, b);
#else
    (void)codePage;
    (void)b;
    return FALSE;
#endif
}

static DescLeadByteTest g_leadByteTest = SystemLeadByteTest;

BOOL DescIsLeadByte(UINT codePage, BYTE b) { return codePage != 0 && g_leadByteTest(codePage, b); }
void DescSetLeadByteTest(DescLeadByteTest test) { g_leadByteTest = test ? test : SystemLeadByteTest; }

UINT DescGetAnsiCodePage(void)
{
#if VPLX_DESC_HAVE_WIN32
    return GetACP();
#else
    return 0;
#endif
}

// Memory: zero-filled blocks of the global heap.
static LPVOID HeapAllocZero(SIZE_T size)
{
    if (size == 0) size = 1;
#if VPLX_DESC_HAVE_WIN32
    return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
#else
    return calloc(1, size);
#endif
}

static void HeapFreeBlock(LPVOID block)
{
#if VPLX_DESC_HAVE_WIN32
    GlobalFree(block);
#else
    free(block);
#endif
}

static DescAllocFn g_alloc = HeapAllocZero;
static DescFreeFn g_free = HeapFreeBlock;

static UINT32 g_allocFailures;

LPVOID DescAllocZero(SIZE_T size)
{
    LPVOID block = g_alloc(size);
    if (!block) g_allocFailures++;
    return block;
}

UINT32 DescAllocFailureCount(void) { return g_allocFailures; }

void DescFreeBlock(LPVOID block)
{
    if (block) g_free(block);
}

void DescSetAllocator(DescAllocFn alloc, DescFreeFn release)
{
    g_alloc = alloc ? alloc : HeapAllocZero;
    g_free = release ? release : HeapFreeBlock;
}

LPWSTR DescAnsiToWide(LPWSTR out, LPCSTR text, int capacity)
{
    if (!out) return out;
    if (!text) text = "";
    if (capacity <= 0) capacity = (int)strlen(text) + 1;
#if VPLX_DESC_HAVE_WIN32
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    if (needed <= 0) {
        out[0] = 0;
        return out;
    }
    if (needed <= capacity) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, out, capacity);
    } else {
        LPWSTR all = (LPWSTR)DescAllocZero((SIZE_T)needed * sizeof(WCHAR));
        if (!all) {
            out[0] = 0;
            return out;
        }
        MultiByteToWideChar(CP_ACP, 0, text, -1, all, needed);
        memcpy(out, all, (size_t)capacity * sizeof(WCHAR));
        DescFreeBlock(all);
    }
#else
    // Without a code-page service the bytes are taken as Latin-1.
    int i = 0;
    for (; i < capacity - 1 && text[i]; i++) out[i] = (WCHAR)(BYTE)text[i];
    out[i] = 0;
#endif
    out[capacity - 1] = 0;
    return out;
}
