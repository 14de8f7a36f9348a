// Contexts bound to the parse state of their description file, and the feature lookups over
// it: a node by item id (the header slot, else the first node of the list with that id), its
// type, default, numeric range and options, and the language library's name.
#include "desc_parsed_binding.h"
#include "desc_parse.h"
#include "desc_services.h"

#include <winspool.h>

typedef struct _ParsedFile {
    struct _ParsedFile* next;
    LPWSTR path;
    FILETIME written;
    DWORD size;
    DescParseState* state;
} ParsedFile;

static CRITICAL_SECTION* ParsedLock(void)
{
    static CRITICAL_SECTION lock;
    static const BOOL ready = (InitializeCriticalSection(&lock), TRUE);
    (void)ready;
    return &lock;
}

static ParsedFile* g_Parsed;

static BOOL FileStamp(LPCWSTR path, FILETIME* written, DWORD* size)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    BOOL ok = GetFileTime(f, NULL, NULL, written);
    *size = GetFileSize(f, NULL);
    CloseHandle(f);
    return ok && *size != INVALID_FILE_SIZE;
}

DescriptionImage* DescBindParsedDescription(DriverContext* ctx)
{
    if (!ctx || !ctx->printer) return NULL;
    LPWSTR path = DescGetDataFilePath(ctx->printer);
    if (!path) return NULL;
    FILETIME written;
    DWORD size = 0;
    if (!FileStamp(path, &written, &size)) {
        DescFreeBlock(path);
        return NULL;
    }
    DescriptionImage* image = NULL;
    EnterCriticalSection(ParsedLock());
    for (ParsedFile* p = g_Parsed; p; p = p->next) {
        if (!lstrcmpiW(p->path, path) && p->size == size && !CompareFileTime(&p->written, &written)) {
            image = (DescriptionImage*)p->state->header;
            break;
        }
    }
    if (!image) {
        DescParseState* state = DescParseFile(path);
        ParsedFile* p = state ? (ParsedFile*)DescAllocZero(sizeof(ParsedFile)) : NULL;
        if (p) {
            p->path = path;
            path = NULL;
            p->written = written;
            p->size = size;
            p->state = state;
            p->next = g_Parsed;
            g_Parsed = p;
            image = (DescriptionImage*)state->header;
        } else {
            DescFreeParseState(state);
        }
    }
    LeaveCriticalSection(ParsedLock());
    DescFreeBlock(path);
    return image;
}

void DescFreeParsedDescriptions(void)
{
    EnterCriticalSection(ParsedLock());
    ParsedFile* p = g_Parsed;
    g_Parsed = NULL;
    LeaveCriticalSection(ParsedLock());
    while (p) {
        ParsedFile* next = p->next;
        DescFreeParseState(p->state);
        DescFreeBlock(p->path);
        DescFreeBlock(p);
        p = next;
    }
}

// ---- lookups --------------------------------------------------------------------------------

static FeatureNode* FindNode(DriverContext* ctx, UINT16 itemId)
{
    DescImageHeader* h = ctx && itemId ? (DescImageHeader*)ctx->image : NULL;
    if (!h) return NULL;
    FeatureNode** slot = DescHeaderSlot(h, itemId);
    if (slot) return *slot;
    for (FeatureNode* n = h->firstNode; n; n = n->next)
        if (n->itemId == itemId) return n;
    return NULL;
}

// Every option record of the list kinds begins with its link and its value.
static const OptionRecord* NthOption(const FeatureNode* n, INT32 index)
{
    if (DescValueLayoutOf(n->type) != DESC_VALUE_LIST) return NULL;
    const OptionRecord* o = (const OptionRecord*)n->value;
    for (; o && index > 0; index--) o = o->next;
    return o;
}

static BOOL ParsedGetFeature(DriverContext* ctx, UINT16 itemId, DmFeatureFacts* f)
{
    FeatureNode* n = FindNode(ctx, itemId);
    if (!n) return FALSE;
    f->rawType = n->type;
    f->type = DESC_KIND(n->type);
    switch (n->type & 0xFF) {
    case DESC_TYPE_PICKONE: {
        const OptionRecord* o = NthOption(n, n->defaultValue);
        f->defaultValue = o ? (LONG_PTR)o->value : 0;
        break;
    }
    case DESC_TYPE_BOOLEAN:
        f->defaultValue = n->value ? (INT32)((const BooleanValueRecord*)n->value)->defaultValue : 0;
        break;
    case DESC_TYPE_NUMERIC:
        if (n->value) {
            const NumericValueRecord* r = (const NumericValueRecord*)n->value;
            f->defaultValue = r->defaultValue;
            f->hasRange = TRUE;
            f->minimum = r->minimum;
            f->maximum = r->maximum;
        }
        break;
    case DESC_TYPE_STRING:
        f->defaultValue = n->value ? ((const StringValueRecord*)n->value)->defaultValue : 0;
        break;
    default:
        f->defaultValue = 0;
        break;
    }
    return TRUE;
}

static BOOL ParsedGetOption(DriverContext* ctx, UINT16 itemId, INT32 index, UINT64* value)
{
    FeatureNode* n = FindNode(ctx, itemId);
    const OptionRecord* o = n ? NthOption(n, index) : NULL;
    if (!o) return FALSE;
    if (value) *value = o->value;
    return TRUE;
}

static LPCWSTR ParsedUiResDllName(DriverContext* ctx)
{
    DescImageHeader* h = ctx ? (DescImageHeader*)ctx->image : NULL;
    return h ? h->uiResDllName : NULL;
}

static const DmDescriptionLookups g_ParsedLookups = {ParsedGetFeature, ParsedGetOption, ParsedUiResDllName, NULL};

const DmDescriptionLookups* DescParsedLookups(void) { return &g_ParsedLookups; }

void DescUseParsedDescriptions(void)
{
    CtxBuildHooks hooks = CtxSetBuildHooks(NULL);
    hooks.loadImage = DescBindParsedDescription;
    CtxSetBuildHooks(&hooks);
    DmSetDescriptionLookups(&g_ParsedLookups);
}
