// vplxstatus: the status data library at work, loaded and bound as the status monitor does.
//
//   vplxstatus query FLAGS
//       prints the PJL query text the library builds for FLAGS (ESC, CR, LF and FF shown as
//       <ESC> \r \n \f) and whether it asks for the device-id string.
//   vplxstatus parse [-l LANG] [-q FLAGS] ANSWER-FILE|-|-n [DEVICE-ID-FILE]
//       hands the printer's PJL answer (a file, "-" for standard input, or -n for none) and
//       the device-id string to the library, as the answer to the query of FLAGS when -q is
//       given, then prints the printer-information record, the status texts in LANG (default
//       EN) and the picture's layers.
// FLAGS are a number in 0..0xFFFFFFFF, decimal or 0x hexadecimal. The exit code is 0 when the
// library accepted the answer, 1 when it refused it, a file cannot be read or holds what no
// printer answers (bytes that are not text, no @PJL line), 2 on a wrong command line or a load
// error.
#include <windows.h>
#include <kolstat64.h>
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {
struct Library {
    HMODULE module;
    PFN_PatCreateQueryInfo createQueryInfo;
    PFN_PatSetCentroDataTo setCentroDataTo;
    PFN_PatSetLocale setLocale;
    PFN_PatGetStatusString getStatusString;
    PFN_PatCreateBitmapInfo createBitmapInfo;
    PFN_PatDisposeBitmapInfo disposeBitmapInfo;
};

template <typename T> bool Bind(HMODULE m, const char* name, T* out)
{
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!*out) fprintf(stderr, "vplxstatus: kolstat64.dll has no %s\n", name);
    return *out != nullptr;
}

bool Load(Library* lib)
{
    lib->module = LoadLibraryW(u"kolstat64.dll");
    if (!lib->module) {
        fprintf(stderr, "vplxstatus: kolstat64.dll cannot be loaded: %s\n", ToolErrorText(GetLastError()).c_str());
        return false;
    }
    return Bind(lib->module, "PatCreateQueryInfo", &lib->createQueryInfo) &&
           Bind(lib->module, "PatSetCentroDataTo", &lib->setCentroDataTo) &&
           Bind(lib->module, "PatSetLocale", &lib->setLocale) &&
           Bind(lib->module, "PatGetStatusString", &lib->getStatusString) &&
           Bind(lib->module, "PatCreateBitmapInfo", &lib->createBitmapInfo) &&
           Bind(lib->module, "PatDisposeBitmapInfo", &lib->disposeBitmapInfo);
}

std::string Visible(const char* p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++) {
        char c = p[i];
        if (c == 0x1B) out += "<ESC>";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else if (c == '\f') out += "\\f\n";
        else if (c == '\t') out += "\\t";
        else if ((unsigned char)c < 0x20) {
            char hex[8];
            snprintf(hex, sizeof hex, "<%02X>", (unsigned char)c);
            out += hex;
        } else out += c;
    }
    return out;
}

PatNode* Node(DWORD id, const void* data, size_t size)
{
    PatNode* n = static_cast<PatNode*>(GlobalAlloc(GPTR, sizeof(PatNode) + size));
    n->id = id;
    n->length = static_cast<DWORD>(size);
    if (size) memcpy(PAT_NODE_DATA(n), data, size);
    return n;
}

void Append(PatNode* parent, PatNode* child)
{
    child->parent = parent;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
}

void FreeTree(PatNode* n)
{
    for (PatNode* c = n->firstChild; c;) {
        PatNode* next = c->nextSibling;
        FreeTree(c);
        c = next;
    }
    GlobalFree(n);
}

const char kTool[] = "vplxstatus";

// A file argument ("-": standard input) whole; a one-line message when it cannot be read.
bool ReadArgFile(const char* path, std::string* out)
{
    std::string why;
    if (ToolReadFile(path, 1u << 20, out, &why)) return true;
    fprintf(stderr, "%s: %s %s\n", kTool, strcmp(path, "-") ? path : "standard input", why.c_str());
    return false;
}

const char* Text(const char* s) { return s ? s : "(none)"; }

void PrintRecord(const PrnInfoEx* r)
{
    printf("model        %s (index %u)\n", Text(r->modelName), r->modelIndex);
    printf("maker        %s\n", Text(r->makerName));
    printf("description  %s\n", Text(r->description));
    printf("versions     system %s, main program %s, PostScript %s\n", Text(r->sysVersion), Text(r->mainProgVersion),
           Text(r->vpsVersion));
    printf("memory       %u KB\n", (unsigned)r->memoryKB);
    printf("state        online %u, offline %u, error %u, no response %u\n", r->online, r->offline, r->error, r->noResponse);
    for (const PrnEngineState* s = r->engineStates; s; s = s->next)
        printf("engine       %u \"%s\"\n", (unsigned)s->code, s->text);
    for (const PrnTray* t = r->trays; t; t = t->next)
        printf("tray         %u: paper size %u, level %u%%, media %u, flags 0x%x\n", t->id, t->paperSize, t->paperLevel,
               t->media, (unsigned)t->flags);
    for (const PrnOutBin* b = r->outBins; b; b = b->next) printf("output bin   %u: state %u\n", b->id, b->state);
    for (const PrnSimpleNode* d = r->deviceInfo; d; d = d->next) printf("device info  %u\n", d->id);
    for (const PrnEmulation* e = r->emulations; e; e = e->next) printf("emulation    %u version %s\n", e->id, e->version);
    for (const PrnEmulUnique* u = r->emulUnique; u; u = u->next)
        printf("emulation %u  memory use %u, image rotation %u, other \"%s\"\n", u->id, (unsigned)u->memoryUse,
               (unsigned)u->imageRotation, u->other);
    for (const PrnValueNode* c = r->counters; c; c = c->next) printf("counter      %u: %u\n", c->id, (unsigned)c->value);
}

template <typename T> void FreeList(T* n)
{
    while (n) {
        T* next = n->next;
        GlobalFree(n);
        n = next;
    }
}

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

void PrintUsage(FILE* to)
{
    fputs("usage: vplxstatus query FLAGS\n"
          "       vplxstatus parse [-l LANG] [-q FLAGS] ANSWER-FILE|-|-n [DEVICE-ID-FILE]\n"
          "  query: the PJL query the status library builds for FLAGS (0 to 0xFFFFFFFF)\n"
          "  parse: the printer's answer (a file, - for standard input, -n for none) as the status\n"
          "         library reads it; exit code 0 when it accepted the answer, 1 when not\n",
          to);
}

// A wrong command line: the reason on one line; exit code 2.
int Usage(const char* why, const char* arg = nullptr)
{
    fprintf(stderr, "%s: %s%s%s%s (vplxstatus --help shows how)\n", kTool, why, arg ? " \"" : "", arg ? arg : "",
            arg ? "\"" : "");
    return TOOL_EXIT_USAGE;
}

int Query(Library* lib, DWORD flags)
{
    PrnInfoEx* rec = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    rec->size = PRN_INFO_EX_MIN_SIZE;
    QueryInfo* q = lib->createQueryInfo(rec, 2, flags);
    GlobalFree(rec);
    if (!q) {
        fprintf(stderr, "vplxstatus: no query: %s\n", ToolErrorText(GetLastError()).c_str());
        return 1;
    }
    bool deviceId = false;
    for (PatNode* c = q->firstChild; c; c = c->nextSibling) {
        if (c->id == PAT_ID_DEVICE_ID) deviceId = true;
        if (c->id == PAT_ID_PJL_TEXT) {
            const char* text = reinterpret_cast<const char*>(PAT_NODE_DATA(c));
            fputs(Visible(text, strnlen(text, c->length)).c_str(), stdout);
            putchar('\n');
        }
    }
    printf("device-id string %s\n", deviceId ? "asked for" : "not asked for");
    FreeTree(q);
    return 0;
}

// Why the text of a file cannot be a printer's answer (empty when it can): the library reads the
// PJL answer as text up to its first NUL and skips what it does not know, so bytes that are no
// text would be taken as an answer that said nothing. A PJL answer is text with tabs, line ends,
// form feeds and the escape of the universal exit, and holds at least one "@PJL" line; a
// device-id string is one line of KEY:value; fields.
std::string NotAnAnswer(const std::string& text, bool deviceId)
{
    if (text.empty()) return "it is empty";
    size_t end = text.size();
    // A device-id string read from a file may end with its line end.
    if (deviceId)
        while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) end--;
    for (size_t i = 0; i < end; i++) {
        unsigned char c = (unsigned char)text[i];
        bool allowed = c >= 0x20 || (!deviceId && (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1B));
        if (c == 0x7F) allowed = false;
        if (!allowed) {
            char why[96];
            snprintf(why, sizeof why, "byte %zu is 0x%02X, which no %s holds", i, c,
                     deviceId ? "device-id string" : "printer's answer (text with PJL lines)");
            return why;
        }
    }
    if (deviceId) {
        if (text.find(':') == std::string::npos) return "it holds no KEY:value field";
        return "";
    }
    for (size_t at = text.find("@PJL"); at != std::string::npos; at = text.find("@PJL", at + 1))
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\f' || text[at - 1] == '\r' || text[at - 1] == 'X')
            return "";
    return "it holds no line that starts with @PJL";
}

int Parse(Library* lib, const char* lang, bool haveFlags, DWORD flags, const char* answerFile, const char* idFile)
{
    if (!lib->setLocale(lang)) {
        fprintf(stderr, "vplxstatus: unknown language %s\n", lang);
        return 2;
    }
    std::string answer, deviceId;
    if (answerFile && !ReadArgFile(answerFile, &answer)) return TOOL_EXIT_FAILED;
    if (idFile && !ReadArgFile(idFile, &deviceId)) return TOOL_EXIT_FAILED;
    for (int which = 0; which < 2; which++) {
        const char* file = which ? idFile : answerFile;
        if (!file) continue;
        std::string why = NotAnAnswer(which ? deviceId : answer, which == 1);
        if (why.empty()) continue;
        fprintf(stderr, "%s: %s is not %s: %s\n", kTool, strcmp(file, "-") ? file : "standard input",
                which ? "a device-id string" : "a printer's answer", why.c_str());
        return TOOL_EXIT_FAILED;
    }
    PrnInfoEx* rec = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    rec->size = PRN_INFO_EX_MIN_SIZE;
    PatNode* root = Node(PAT_ID_ANSWER, nullptr, 0);
    if (haveFlags) {
        QueryInfo* q = lib->createQueryInfo(rec, 2, flags);
        if (q) Append(root, q);
    }
    if (answerFile) Append(root, Node(PAT_ID_PJL_TEXT, answer.c_str(), answer.size() + 1));
    if (idFile) Append(root, Node(PAT_ID_DEVICE_ID, deviceId.c_str(), deviceId.size() + 1));
    BOOL ok = lib->setCentroDataTo(root, 0, rec, 2);
    DWORD error = GetLastError();
    FreeTree(root);
    if (!ok) {
        printf("answer refused: %s\n", ToolErrorText(error).c_str());
        fprintf(stderr, "%s: the status library refused the answer: %s\n", kTool, ToolErrorText(error).c_str());
    }
    PrintRecord(rec);

    PatNode* input = Node(PAT_ID_STATUS, nullptr, 0);
    Append(input, Node(1, &rec, sizeof rec));
    Append(input, Node(2, &rec, sizeof rec));
    for (DWORD kind : {1u, 2u}) {
        char text[512];
        DWORD length = sizeof text;
        if (lib->getStatusString(1, input, 3, kind, text, &length))
            printf("%-12s %s\n", kind == 1 ? "status" : "message", text);
        else printf("%-12s (none: %s)\n", kind == 1 ? "status" : "message", ToolErrorText(GetLastError()).c_str());
    }
    BitmapInfo* picture = lib->createBitmapInfo(1, input, 3);
    if (picture) {
        const BitmapInfoEntry& e = picture->entries[0];
        for (DWORD i = 0; i < e.count; i++)
            printf("layer        %-14s at %3d,%3d  rop 0x%06x  #%u\n", e.layers[i].name, e.layers[i].x, e.layers[i].y,
                   (unsigned)e.layers[i].rop, e.layers[i].number);
        lib->disposeBitmapInfo(picture);
    }
    FreeTree(input);
    FreeRecord(rec);
    return ok ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        PrintUsage(stdout);
        return TOOL_EXIT_OK;
    }
    if (argc < 2) return Usage("no command given: query or parse");
    Library lib;
    uint64_t flags = 0;
    if (!strcmp(argv[1], "query")) {
        if (argc < 3) return Usage("query needs FLAGS");
        if (argc > 3) return Usage("unexpected argument", argv[3]);
        if (!ToolNumberArg(kTool, "FLAGS", argv[2], 0, 0xFFFFFFFFull, &flags)) return TOOL_EXIT_USAGE;
        if (!Load(&lib)) return TOOL_EXIT_FAILED;
        return Query(&lib, static_cast<DWORD>(flags));
    }
    if (argv[1][0] == '-' && argv[1][1]) return Usage("unknown option", argv[1]);
    if (strcmp(argv[1], "parse")) return Usage("unknown command (query or parse)", argv[1]);
    const char* lang = "EN";
    bool haveFlags = false, noAnswer = false;
    int i = 2;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (!strcmp(argv[i], "-n")) {
            noAnswer = true;
            continue;
        }
        bool known = !strcmp(argv[i], "-l") || !strcmp(argv[i], "-q");
        if (!known) return Usage("unknown option", argv[i]);
        if (i + 1 >= argc) return Usage(!strcmp(argv[i], "-l") ? "-l needs a value" : "-q needs a value");
        if (!strcmp(argv[i], "-l")) {
            lang = argv[++i];
        } else if (!strcmp(argv[i], "-q")) {
            haveFlags = true;
            if (!ToolNumberArg(kTool, "-q FLAGS", argv[++i], 0, 0xFFFFFFFFull, &flags)) return TOOL_EXIT_USAGE;
        }
    }
    // The answer file (unless -n) and the optional device-id file.
    int files = argc - i;
    if (!noAnswer && files < 1) return Usage("parse needs the answer: a file, - for standard input or -n for none");
    if (files > (noAnswer ? 1 : 2)) return Usage("unexpected argument", argv[argc - 1]);
    const char* answerFile = noAnswer ? nullptr : argv[i];
    const char* idFile = files > (noAnswer ? 0 : 1) ? argv[argc - 1] : nullptr;
    if (answerFile && idFile && !strcmp(answerFile, "-") && !strcmp(idFile, "-")) {
        fprintf(stderr, "%s: standard input can be only one of the two files\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    if (!Load(&lib)) return TOOL_EXIT_FAILED;
    return Parse(&lib, lang, haveFlags, static_cast<DWORD>(flags), answerFile, idFile);
}
