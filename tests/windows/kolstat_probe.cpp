// kolstat_probe: calls every export of kolstat64.dll the way the status monitor does (loaded by
// LoadLibraryW, bound by GetProcAddress) and prints each answer as text, bytes outside
// printable ASCII as <XX>. The same source is built for Linux (against the stand-in) and for
// Windows; scripts/test-windows.sh compares the two outputs byte for byte.
#include <windows.h>
#include <kolstat64.h>
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <string.h>
#include <string>
#include <vector>

namespace {
// The library's entry points, one typed pointer for each name bound in main. The calls go through
// this table only after g_missing has been found false, so no pointer used is null.
struct Exports {
    PFN_PatPMInfoToPrnInfoEx pmInfoToPrnInfoEx;
    PFN_PatPrnInfoExToPrnInfo prnInfoExToPrnInfo;
    PFN_PatCreateQueryInfo createQueryInfo;
    PFN_PatCreateEmulUniqQueryInfo createEmulUniqQueryInfo;
    PFN_PatSetCentroDataTo setCentroDataTo;
    PFN_PatGetDllVersion getDllVersion;
    PFN_PatSetLocale setLocale;
    PFN_PatGetDeviceName getDeviceName;
    PFN_PatGetPeripheralProfile getPeripheralProfile;
    PFN_PatGetStatusString getStatusString;
    PFN_PatGetStatusHelpFileName getStatusHelpFileName;
    PFN_PatLoadBitmap loadBitmap;
    PFN_PatLoadDIBitmap loadDIBitmap;
    PFN_PatCreateBitmapInfo createBitmapInfo;
    PFN_PatDisposeBitmapInfo disposeBitmapInfo;
    PFN_PatGetPalette getPalette;
};

// Set by Bind and not cleared again. Binding goes on after a failure, so the output names each
// missing export before main gives up.
bool g_missing;

// The type T comes from the field that out points to, so the field alone decides the signature
// used for the call. Nothing checks that the name and the field belong together; a wrong pair
// would compile and call the export with the wrong arguments.
template <typename T> void Bind(HMODULE m, const char* name, T* out)
{
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!*out) {
        printf("missing export %s\n", name);
        g_missing = true;
    }
}

// The character '<' is escaped too, as <3C>, so an escape in the output cannot be confused with
// text that looks like one. The length decides where to stop, not a terminator: "A", CR, NUL with
// n = 3 gives A<0D><00>.
std::string Visible(const char* p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++) {
        // Through a signed char, a byte such as 0xE9 would become negative and print as FFFFFFE9,
        // which also would not fit in hex.
        unsigned char c = static_cast<unsigned char>(p[i]);
        char hex[8];
        if (c >= 0x20 && c < 0x7F && c != '<') out += static_cast<char>(c);
        else {
            snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

// A null pointer prints as (none) and an empty string as nothing, so the two answers stay distinct
// in the output.
std::string Text(const char* s) { return s ? Visible(s, strlen(s)) : "(none)"; }

// FNV-1a over bytes, for the pictures and tables.
unsigned long long Hash(const void* data, size_t size)
{
    unsigned long long h = 1469598103934665603ull;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The product wraps modulo 2 to the 64th, which unsigned arithmetic defines, so both builds
    // get the same value for the same bytes.
    for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Header and data share one block, so a single GlobalFree releases both. GPTR zeroes the block,
// and Append and FreeTree rely on the links starting as null. The data is copied, but anything it
// points to stays the caller's.
PatNode* Node(DWORD id, const void* data, size_t size)
{
    PatNode* n = static_cast<PatNode*>(GlobalAlloc(GPTR, sizeof(PatNode) + size));
    n->id = id;
    n->length = static_cast<DWORD>(size);
    // The root nodes are made with null data and size 0, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (size) memcpy(PAT_NODE_DATA(n), data, size);
    return n;
}

// Puts the child last and hands it to the parent, whose FreeTree then frees it. The child must not
// be in another list: its nextSibling has to be null already, because the walks over the children
// stop there.
void Append(PatNode* parent, PatNode* child)
{
    child->parent = parent;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
}

// Frees the children before the node that leads to them. The node is not unlinked from its own
// parent, so call this on a root; freeing an appended child would leave the parent pointing at
// released memory.
void FreeTree(PatNode* n)
{
    for (PatNode* c = n->firstChild; c;) {
        // The link lies in the block that the next call frees, so it has to be read first.
        PatNode* next = c->nextSibling;
        FreeTree(c);
        c = next;
    }
    GlobalFree(n);
}

// Works on any node type with a next link; a null list is simply empty. The link is saved before
// its node is freed.
template <typename T> void FreeList(T* n)
{
    while (n) {
        T* next = n->next;
        GlobalFree(n);
        n = next;
    }
}

// The zeroed block gives a record whose lists and strings are all null, which FreeRecord and
// PrintRecord take as empty. The size field is set before the record is given to the library.
PrnInfoEx* NewRecord()
{
    PrnInfoEx* r = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    r->size = PRN_INFO_EX_MIN_SIZE;
    return r;
}

// Releases what the library has hung on the record along with the record itself, all with
// GlobalFree. The lists and strings go first, since the record holds the pointers to them.
void FreeRecord(PrnInfoEx* r)
{
    FreeList(r->engineStates);
    FreeList(r->emulations);
    FreeList(r->fonts);
    FreeList(r->trays);
    FreeList(r->outBins);
    FreeList(r->deviceInfo);
    FreeList(r->emulUnique);
    FreeList(r->counters);
    FreeList(r->supplies);
    for (CHAR* t : {r->modelName, r->makerName, r->description, r->sysVersion, r->mainProgVersion, r->vpsVersion})
        if (t) GlobalFree(t);
    GlobalFree(r);
}

// The title leads each line, so that the printer's and the status record's lines can be told
// apart. An empty list prints no line, and a null string prints as (none).
void PrintRecord(const char* title, const PrnInfoEx* r)
{
    printf("%s: model %s (index %u), maker %s, description %s\n", title, Text(r->modelName).c_str(), r->modelIndex,
           Text(r->makerName).c_str(), Text(r->description).c_str());
    printf("%s: versions %s %s %s, memory %u KB, online %u offline %u error %u no response %u\n", title,
           Text(r->sysVersion).c_str(), Text(r->mainProgVersion).c_str(), Text(r->vpsVersion).c_str(), (unsigned)r->memoryKB,
           r->online, r->offline, r->error, r->noResponse);
    for (const PrnEngineState* s = r->engineStates; s; s = s->next)
        printf("%s: engine %u %s\n", title, (unsigned)s->code, Text(s->text).c_str());
    for (const PrnTray* t = r->trays; t; t = t->next)
        printf("%s: tray %u size %u level %u media %u flags 0x%x\n", title, t->id, t->paperSize, t->paperLevel, t->media,
               (unsigned)t->flags);
    for (const PrnOutBin* b = r->outBins; b; b = b->next) printf("%s: bin %u state %u\n", title, b->id, b->state);
    for (const PrnSimpleNode* d = r->deviceInfo; d; d = d->next) printf("%s: device info %u\n", title, d->id);
    for (const PrnEmulation* e = r->emulations; e; e = e->next)
        printf("%s: emulation %u version %s\n", title, e->id, Text(e->version).c_str());
    for (const PrnValueNode* c = r->counters; c; c = c->next)
        printf("%s: counter %u = %u\n", title, c->id, (unsigned)c->value);
}

// Prints the direct children of the query and leaves its release to the caller. For a null query
// it reports the thread's last error, so no call that could change that error should come between
// the query's creation and this one.
void PrintQuery(const char* title, QueryInfo* q)
{
    if (!q) {
        printf("%s: none (error %u)\n", title, (unsigned)GetLastError());
        return;
    }
    for (PatNode* c = q->firstChild; c; c = c->nextSibling) {
        if (c->id == PAT_ID_PJL_TEXT) {
            const char* text = reinterpret_cast<const char*>(PAT_NODE_DATA(c));
            // The text ends at its terminator or at the node's length, whichever comes first, so a
            // node without a terminator is not read past its end.
            printf("%s: %s\n", title, Visible(text, strnlen(text, c->length)).c_str());
        } else {
            printf("%s: child %u of %u bytes\n", title, (unsigned)c->id, (unsigned)c->length);
        }
    }
}

const char* const kLocales[] = {"JP", "EN", "DE", "FR", "IT", "ES", "NL", "SV", "DA", "NO", "CS", "HU", "PL", "PT", "FI"};

// Several replies in one text: each repeats its command on the first line, gives its values on
// lines ending in CR LF, and closes with a form feed. The configuration lists two trays, and the
// replies after it describe only the first of them and the multi-purpose one.
const char kAnswer[] = "@PJL INFO CONFIG\r\nIN TRAYS [2 ENUMERATED]\r\n\tINTRAY1\r\n\tINTRAY2\r\nDUPLEX\r\n"
                       "MEMORY=262144\r\n\f@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nTRAY1\r\n\f"
                       "@PJL INQUIRE INTRAY1SIZE\r\nA4SRT\r\n\f@PJL INQUIRE INTRAY1QUANT\r\nEND\r\n\f"
                       "@PJL INQUIRE INTRAY1MEDIA\r\nPLAIN\r\n\f@PJL INQUIRE INTRAY1\r\nUNLOCKED\r\n\f"
                       "@PJL INQUIRE INTRAYMSIZE\r\nA4SRT\r\n\f@PJL INQUIRE INTRAYMMEDIA\r\nPLAIN\r\n\f"
                       "@PJL INQUIRE INTRAYMULTI\r\nUNLOCKED\r\n\f@PJL INFO OUTBINSTATUS\r\nUPPER=READY\r\n\f";
// A device ID in the IEEE 1284 form, a row of KEY:value; fields.
const char kDeviceId[] = "MFG:ZANDO;MDL:Brisel TQ C930DN;STS:40992,1,Load paper;VIJ:1200/;";
}

// Returns 1 only when the library or one of its exports is missing. A call that fails later is
// printed as an answer and the run goes on, since the comparison of the outputs is what judges it.
int main()
{
#ifdef _WIN32
    // The lines end in "\n" alone, as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    HMODULE m = LoadLibraryW(TEXT("kolstat64.dll"));
    if (!m) {
        printf("kolstat64.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    Exports x{};
    Bind(m, "PatPMInfoToPrnInfoEx", &x.pmInfoToPrnInfoEx);
    Bind(m, "PatPrnInfoExToPrnInfo", &x.prnInfoExToPrnInfo);
    Bind(m, "PatCreateQueryInfo", &x.createQueryInfo);
    Bind(m, "PatCreateEmulUniqQueryInfo", &x.createEmulUniqQueryInfo);
    Bind(m, "PatSetCentroDataTo", &x.setCentroDataTo);
    Bind(m, "PatGetDllVersion", &x.getDllVersion);
    Bind(m, "PatSetLocale", &x.setLocale);
    Bind(m, "PatGetDeviceName", &x.getDeviceName);
    Bind(m, "PatGetPeripheralProfile", &x.getPeripheralProfile);
    Bind(m, "PatGetStatusString", &x.getStatusString);
    Bind(m, "PatGetStatusHelpFileName", &x.getStatusHelpFileName);
    Bind(m, "PatLoadBitmap", &x.loadBitmap);
    Bind(m, "PatLoadDIBitmap", &x.loadDIBitmap);
    Bind(m, "PatCreateBitmapInfo", &x.createBitmapInfo);
    Bind(m, "PatDisposeBitmapInfo", &x.disposeBitmapInfo);
    Bind(m, "PatGetPalette", &x.getPalette);
    if (g_missing) return 1;

    // The version resource.
    PatDllVersion v{};
    v.size = sizeof v;
    BOOL ok = x.getDllVersion(&v);
    printf("version: %d file 0x%08x constants 0x%08x 0x%08x\n", ok, (unsigned)v.fileVersion, (unsigned)v.constant1,
           (unsigned)v.constant2);

    // The queries for single flags and for all.
    for (DWORD flags : {1u, 2u, 4u, 8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0xFFFFFFFFu}) {
        // A new record for each pass keeps one query from influencing the next. The flags are ten
        // single bits and then all 32 at once.
        PrnInfoEx* rec = NewRecord();
        QueryInfo* q = x.createQueryInfo(rec, 2, flags);
        char title[32];
        snprintf(title, sizeof title, "query 0x%x", (unsigned)flags);
        PrintQuery(title, q);
        if (q) FreeTree(q);
        FreeRecord(rec);
    }
    {
        PrnInfoEx* rec = NewRecord();
        QueryInfo* q = x.createEmulUniqQueryInfo(rec, 2, 1, 0);
        PrintQuery("emulation query", q);
        if (q) FreeTree(q);
        FreeRecord(rec);
    }

    // The port monitor's records, the printer's answer and the record for old monitors.
    x.setLocale("EN");
    // The device record points at these arrays and h points at the device record, so they are
    // locals of main and outlive the calls that use them.
    CHAR model[] = "Brisel TQ C930DN", sys[] = "V1.02", maker[] = "ZANDO";
    PMDeviceRecord device{model, sys, 128u * 1024 * 1024, 0, maker};
    PMInfoH h{};
    h.device = &device;
    // Two records with different roles: printer takes the 'h' information and the printer's
    // answer, status takes the 'd' information. Both are handed over together later, when the
    // state is asked for as text and picture.
    PrnInfoEx* printer = NewRecord();
    PrnInfoEx* status = NewRecord();
    printf("pminfo h: %d\n", x.pmInfoToPrnInfoEx(0x8000, &h, 'h', 1, printer));
    DWORD bits = 1;
    PMInfoD d{};
    d.statusBits = &bits;
    printf("pminfo d: %d\n", x.pmInfoToPrnInfoEx(1, &d, 'd', 1 | 2, status));
    // The flags add up to 0x1E. Once appended below, the query belongs to the answer tree and is
    // freed with it, so it must not be freed on its own.
    QueryInfo* query = x.createQueryInfo(printer, 2, 2 | 4 | 8 | 0x10);
    PatNode* answer = Node(PAT_ID_ANSWER, nullptr, 0);
    if (query) Append(answer, query);
    // sizeof counts the literal's closing NUL, so the text arrives terminated.
    Append(answer, Node(PAT_ID_PJL_TEXT, kAnswer, sizeof kAnswer));
    Append(answer, Node(PAT_ID_DEVICE_ID, kDeviceId, sizeof kDeviceId));
    ok = x.setCentroDataTo(answer, 0, printer, 2);
    printf("answer: %d (error %u)\n", ok, ok ? 0u : (unsigned)GetLastError());
    // The tree goes before the records are printed, so what is printed has to be held by the
    // records themselves.
    FreeTree(answer);
    PrintRecord("printer", printer);
    PrintRecord("status", status);
    // The hash covers the whole structure, padding included. Zeroed memory keeps bytes that the
    // library leaves alone from differing between runs.
    PrnInfo* old = static_cast<PrnInfo*>(GlobalAlloc(GPTR, sizeof(PrnInfo)));
    ok = x.prnInfoExToPrnInfo(printer, old, 0);
    printf("old record: %d, %u bytes, hash %016llx\n", ok, (unsigned)sizeof(PrnInfo),
           ok ? Hash(old, sizeof(PrnInfo)) : 0ull);
    GlobalFree(old);

    // The state as text and picture in every language.
    PatNode* input = Node(PAT_ID_STATUS, nullptr, 0);
    // The node's data is the pointer itself, not the record: sizeof status is the size of a
    // pointer. Both records must therefore outlive input, and freeing input leaves them intact.
    // Child 1 carries the status record and child 2 the printer record.
    Append(input, Node(1, &status, sizeof status));
    Append(input, Node(2, &printer, sizeof printer));
    for (const char* lang : kLocales) {
        printf("locale %s: %d\n", lang, x.setLocale(lang));
        for (DWORD kind : {1u, 2u}) {
            char text[512];
            // Goes in as the buffer's size and is read back after the call, so it is set afresh
            // for each one.
            DWORD length = sizeof text;
            if (x.getStatusString(1, input, 3, kind, text, &length))
                printf("  %s %u: %s\n", kind == 1 ? "status" : "message", (unsigned)length,
                       Visible(text, strlen(text)).c_str());
            else printf("  %s: none (error %u)\n", kind == 1 ? "status" : "message", (unsigned)GetLastError());
        }
        // Tray 3 is asked for although the printer's answer lists two trays; the call is given the
        // name, not the printer record.
        for (const char* tray : {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"}) {
            char name[256];
            DWORD length = sizeof name;
            if (x.getDeviceName(1, tray, 0x97, name, &length))
                printf("  tray %s: %s\n", tray, Visible(name, strlen(name)).c_str());
            else printf("  tray %s: none (error %u)\n", tray, (unsigned)GetLastError());
        }
        char help[MAX_PATH];
        DWORD length = sizeof help;
        if (x.getStatusHelpFileName(1, printer, nullptr, help, &length))
            printf("  help: %s\n", Visible(help, strlen(help)).c_str());
        else printf("  help: none (error %u)\n", (unsigned)GetLastError());
    }
    // The loop leaves the last language of the list set, so a fixed one is chosen again before the
    // picture is asked for.
    x.setLocale("EN");
    // A picture is a set of entries, each with its own layers. Each layer's name is loaded twice,
    // as a DIB whose bytes are hashed and as a bitmap handle that is only checked for success.
    BitmapInfo* picture = x.createBitmapInfo(1, input, 3);
    if (picture) {
        for (DWORD k = 0; k < picture->count; k++) {
            const BitmapInfoEntry& e = picture->entries[k];
            for (DWORD i = 0; i < e.count; i++) {
                const BitmapLayer& l = e.layers[i];
                const BITMAPINFOHEADER* dib = static_cast<const BITMAPINFOHEADER*>(x.loadDIBitmap(l.name));
                size_t bytes = 0;
                if (dib) {
                    // A biClrUsed of 0 means the full table for the depth: 16 colours at 4 bits
                    // per pixel, 256 at 8, and none above that.
                    DWORD colours = dib->biClrUsed ? dib->biClrUsed : (dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0u);
                    // Rows are padded to whole 32-bit units: 10 pixels at 4 bits are 40 bits,
                    // which take two units, or 8 bytes.
                    DWORD stride = ((dib->biWidth * dib->biBitCount + 31) / 32) * 4;
                    // Header, colour table of 4 bytes an entry, then the rows. A negative height
                    // marks a top-down picture, so its absolute value counts. With a 40-byte
                    // header, 10 by 10 pixels at 4 bits and a full table come to 40 + 64 + 80 =
                    // 184 bytes.
                    bytes = dib->biSize + 4 * colours + stride * (dib->biHeight < 0 ? -dib->biHeight : dib->biHeight);
                }
                HBITMAP b = x.loadBitmap(l.name);
                printf("layer %s at %d,%d rop 0x%06x #%u: dib %dx%d %u bpp hash %016llx, bitmap %s\n", Text(l.name).c_str(),
                       l.x, l.y, (unsigned)l.rop, l.number, dib ? (int)dib->biWidth : 0, dib ? (int)dib->biHeight : 0,
                       dib ? dib->biBitCount : 0u, dib ? Hash(dib, bytes) : 0ull, b ? "loaded" : "none");
                if (b) DeleteObject(b);
            }
        }
        // The layers and their names belong to the picture and must not be used after this.
        printf("picture disposed: %d\n", x.disposeBitmapInfo(picture));
    } else {
        printf("picture: none (error %u)\n", (unsigned)GetLastError());
    }
    FreeTree(input);
    FreeRecord(printer);
    FreeRecord(status);

    // The palette and the peripheral profiles.
    DWORD size = 0;
    // The first call passes no buffer and asks for the size; the second fills a buffer of that
    // size.
    ok = x.getPalette(nullptr, &size);
    printf("palette size: %d %u\n", ok, (unsigned)size);
    // At least 4 bytes, the room of a LOGPALETTE's two leading words, so the pointer is valid even
    // if no size was given. The vector starts zeroed, which keeps the hash defined when the call
    // fills nothing.
    std::vector<BYTE> pal(size ? size : 4);
    ok = x.getPalette(reinterpret_cast<LOGPALETTE*>(pal.data()), &size);
    printf("palette: %d hash %016llx\n", ok, Hash(pal.data(), pal.size()));
    for (DWORD kind : {0u, 1u, 2u, 3u, 0x10001u}) {
        // Zeroed on each pass, so values that a kind does not fill print as 0 and not as those of
        // the kind before.
        PatPeripheralProfile p{};
        DWORD psize = sizeof p;
        ok = x.getPeripheralProfile(kind, &p, &psize);
        printf("profile 0x%x: %d size %u values %u %u %u %u %u\n", (unsigned)kind, ok, (unsigned)psize, (unsigned)p.value[0],
               (unsigned)p.value[1], (unsigned)p.value[2], (unsigned)p.value[3], (unsigned)p.value[4]);
    }
    FreeLibrary(m);
    return 0;
}
