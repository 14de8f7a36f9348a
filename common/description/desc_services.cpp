// The parser's service tables and their defaults: the driver's static name tables, the
// system's double-byte test and text conversion, and the global-heap allocator.
#include "desc_services.h"

#include "settings/tables/name_tables.h"

static const SymbolRow* TableSymbolByName(LPCSTR name) { return CtxFindSymbolByName(name); }
static const ValueNameRow* TableValueByName(LPCSTR name) { return CtxFindValueSymbolByName(name); }
static const SymbolRow* TableSymbolByCode(UINT16 id) { return CtxFindSymbolByCode(id); }
static const ValueNameRow* TableValueSymbol(UINT16 item, UINT16 code) { return CtxFindValueSymbol(item, code); }
static const DescNameLookup g_driverLookup = {
    .findSymbolByName = TableSymbolByName,
    .findValueByName = TableValueByName,
    .findSymbolByCode = TableSymbolByCode,
    .findValueSymbol = TableValueSymbol,
};

static const DescNameLookup* g_lookup = &g_driverLookup;

const DescNameLookup* DescGetNameLookup(void) { return g_lookup; }
void DescSetNameLookup(const DescNameLookup* lookup) { g_lookup = lookup ? lookup : &g_driverLookup; }

// Double-byte lead bytes of the active code page.
static BOOL SystemLeadByteTest(UINT codePage, BYTE b) { return IsDBCSLeadByteEx(codePage, b); }

static DescLeadByteTest g_leadByteTest = SystemLeadByteTest;

BOOL DescIsLeadByte(UINT codePage, BYTE b) { return codePage != 0 && g_leadByteTest(codePage, b); }
void DescSetLeadByteTest(DescLeadByteTest test) { g_leadByteTest = test ? test : SystemLeadByteTest; }

UINT DescGetAnsiCodePage(void) { return GetACP(); }

// Memory: zero-filled blocks of the global heap.
static LPVOID HeapAllocZero(SIZE_T size)
{
    if (size == 0) size = 1;
    return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

static void HeapFreeBlock(LPVOID block) { GlobalFree(block); }

static DescAllocFn g_alloc = HeapAllocZero;
static DescFreeFn g_free = HeapFreeBlock;

static UINT32 g_allocFailures;

LPVOID DescAllocZero(SIZE_T size)
{
    LPVOID block = g_alloc(size);
    if (!block) g_allocFailures++;
    return block;
}

LPVOID DescAllocBlock(SIZE_T size)
{
    // A test allocator sees every request; the default one need not zero what is overwritten.
    if (g_alloc != HeapAllocZero) return DescAllocZero(size);
    LPVOID block = GlobalAlloc(GMEM_FIXED, size ? size : 1);
    if (!block) g_allocFailures++;
    return block;
}

// The byte before an image block holds its distance (1 to 64) from the start of the allocation.
#define IMAGE_ALIGN 64u

LPVOID DescAllocImageBlock(SIZE_T size, BOOL zeroFill)
{
    if (size > (SIZE_T)-1 - IMAGE_ALIGN) {
        g_allocFailures++;
        return NULL;
    }
    BYTE* base = (BYTE*)(zeroFill ? DescAllocZero(size + IMAGE_ALIGN) : DescAllocBlock(size + IMAGE_ALIGN));
    if (!base) return NULL;
    BYTE pad = (BYTE)(IMAGE_ALIGN - (UINT_PTR)base % IMAGE_ALIGN);
    base[pad - 1] = pad;
    return base + pad;
}

void DescFreeImageBlock(LPVOID block)
{
    if (!block) return;
    BYTE* start = (BYTE*)block;
    DescFreeBlock(start - start[-1]);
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
    out[capacity - 1] = 0;
    return out;
}
