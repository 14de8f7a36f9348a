// vplxprops caps, convert and events (see ui_verbs.h): the printer interface reached the way
// applications and the spooler reach it: DeviceCapabilitiesW, the driver's DrvConvertDevMode
// loaded from the printer's configuration library, and a printer DC.
#include "ui_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "tool_args.h"
#include "tool_files.h"
#include "tool_targets.h"
#include "tool_description.h"
#include "tool_text.h"
#include <filesystem>

namespace {
const char kTool[] = "vplxprops";

// A wrong command line: the reason and the verb's usage, on one line; exit code 2.
int Usage(const std::string& why, const char* verb)
{
    fprintf(stderr, "%s: %s (usage: vplxprops %s)\n", kTool, why.c_str(), verb);
    return TOOL_EXIT_USAGE;
}

// The value after an option, or NULL when the option is not there; *bad when it has none.
struct Options {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;
    std::string error;
    const char* Get(const char* name) const
    {
        for (auto& v : values)
            if (v.first == name) return v.second.c_str();
        return nullptr;
    }
    bool Has(const char* name) const
    {
        for (auto& f : flags)
            if (f == name) return true;
        return false;
    }
};

bool Parse(int argc, char** argv, const std::vector<std::string>& withValue, const std::vector<std::string>& plain,
           Options* o)
{
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        bool known = false;
        for (auto& w : withValue)
            if (a == w) {
                if (i + 1 >= argc) {
                    o->error = a + " needs a value";
                    return false;
                }
                o->values.emplace_back(a, argv[++i]);
                known = true;
            }
        for (auto& p : plain)
            if (a == p) {
                o->flags.push_back(a);
                known = true;
            }
        if (!known) {
            o->error = a[0] == '-' && a.size() > 1 ? "unknown option " + a : "unexpected argument \"" + a + "\"";
            return false;
        }
    }
    return true;
}

const char* const kCapNames[] = {
    "",
    "DC_FIELDS",
    "DC_PAPERS",
    "DC_PAPERSIZE",
    "DC_MINEXTENT",
    "DC_MAXEXTENT",
    "DC_BINS",
    "DC_DUPLEX",
    "DC_SIZE",
    "DC_EXTRA",
    "DC_VERSION",
    "DC_DRIVER",
    "DC_BINNAMES",
    "DC_ENUMRESOLUTIONS",
    "DC_FILEDEPENDENCIES",
    "DC_TRUETYPE",
    "DC_PAPERNAMES",
    "DC_ORIENTATION",
    "DC_COPIES",
    "DC_BINADJUST",
    "DC_EMF_COMPLIANT",
    "DC_DATATYPE_PRODUCED",
    "DC_COLLATE",
    "DC_MANUFACTURER",
    "DC_MODEL",
    "DC_PERSONALITY",
    "DC_PRINTRATE",
    "DC_PRINTRATEUNIT",
    "DC_PRINTERMEM",
    "DC_MEDIAREADY",
    "DC_STAPLE",
    "DC_PRINTRATEPPM",
    "DC_COLORDEVICE",
    "DC_NUP",
};

// How a list index writes its entries: bytes per entry and how one is shown.
enum Shape { NONE, U16, PAIR32, POINTS16, NAME24, NAME32, NAME64, U32 };
Shape ShapeOf(int index)
{
    switch (index) {
    case DC_PAPERS:
    case DC_BINS: return U16;
    case DC_PAPERSIZE:
    case DC_ENUMRESOLUTIONS: return PAIR32;
    case DC_MINEXTENT:
    case DC_MAXEXTENT: return POINTS16;
    case DC_BINNAMES: return NAME24;
    case DC_PERSONALITY: return NAME32;
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: return NAME64;
    case DC_NUP: return U32;
    default: return NONE;
    }
}
size_t BytesOf(Shape s)
{
    switch (s) {
    case U16: return 2;
    case PAIR32: return 8;
    case POINTS16: return 4;
    case NAME24: return 48;
    case NAME32: return 64;
    case NAME64: return 128;
    case U32: return 4;
    default: return 0;
    }
}

std::string Entry(Shape s, const BYTE* p)
{
    char buf[64];
    switch (s) {
    case U16: snprintf(buf, sizeof buf, "%u", (unsigned)*(const UINT16*)p); return buf;
    case PAIR32: snprintf(buf, sizeof buf, "%d x %d", ((const INT32*)p)[0], ((const INT32*)p)[1]); return buf;
    case POINTS16: snprintf(buf, sizeof buf, "%d x %d", ((const INT16*)p)[0], ((const INT16*)p)[1]); return buf;
    case U32: snprintf(buf, sizeof buf, "%u", (unsigned)*(const UINT32*)p); return buf;
    default: {
        size_t chars = BytesOf(s) / 2;
        const char16_t* t = (const char16_t*)p;
        size_t n = 0;
        while (n < chars && t[n]) n++;
        return "\"" + ToolVisible(ToolUtf8((LPCWSTR)t, n)) + "\"";
    }
    }
}

bool OpenPrinterByName(const std::u16string& name, ACCESS_MASK access, HANDLE* h)
{
    PRINTER_DEFAULTSW d = {NULL, NULL, access};
    std::u16string n = name;
    return OpenPrinterW(&n[0], h, &d) != FALSE;
}

// A driver file as the spooler loads it: from the driver folder, or when it was never copied
// there, by its name beside the programs.
HMODULE LoadDriverFile(LPCWSTR path)
{
    if (!path || !*path) return NULL;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return LoadLibraryW(path);
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return *base ? LoadLibraryW(base) : NULL;
}

int NoPrinter(const char* name)
{
    DWORD err = GetLastError();
    fprintf(stderr, "%s: cannot open the printer \"%s\": %s\n", kTool, name, ToolErrorText(err).c_str());
    return TOOL_EXIT_FAILED;
}
}

namespace {

// What a number answer means: its unit, or how it reads.
std::string Meaning(int index, int n)
{
    char buf[96];
    if (n == -1) return "(-1: the driver does not answer this)";
    switch (index) {
    case DC_FIELDS: snprintf(buf, sizeof buf, "0x%08X (the devmode fields the driver uses)", (unsigned)n); return buf;
    case DC_SIZE:
    case DC_EXTRA:
        snprintf(buf, sizeof buf, "%d bytes (%s)", n, index == DC_SIZE ? "public devmode" : "the driver's private part");
        return buf;
    case DC_VERSION:
    case DC_DRIVER: snprintf(buf, sizeof buf, "0x%04X", (unsigned)n); return buf;
    case DC_MINEXTENT:
    case DC_MAXEXTENT:
        snprintf(buf, sizeof buf, "%.1f x %.1f mm (smallest/largest custom paper)", (n & 0xFFFF) / 10.0,
                 ((n >> 16) & 0xFFFF) / 10.0);
        return buf;
    case DC_DUPLEX:
    case DC_COLLATE:
    case DC_STAPLE:
    case DC_COLORDEVICE:
    case DC_TRUETYPE: return n ? std::to_string(n) + " (yes)" : "0 (no)";
    case DC_ORIENTATION:
        return n ? std::to_string(n) + " degrees (landscape is portrait turned by that much)" : "0 (no landscape)";
    case DC_COPIES: return std::to_string(n) + " copies at most";
    case DC_PRINTRATE: return std::to_string(n) + " (in the unit below)";
    case DC_PRINTRATEUNIT:
        return std::to_string(n) + (n == 1   ? " (pages per minute)"
                                    : n == 2 ? " (characters per second)"
                                    : n == 3 ? " (lines per minute)"
                                    : n == 4 ? " (inches per minute)"
                                             : "");
    case DC_PRINTRATEPPM: return std::to_string(n) + " pages per minute";
    case DC_PRINTERMEM: return std::to_string(n) + " KB of printer memory";
    case DC_EMF_COMPLIANT: return n == 1 ? "1 (the driver takes EMF spool files)" : std::to_string(n);
    default: return std::to_string(n) + (n >= 0 && ShapeOf(index) != NONE ? " entries" : "");
    }
}

// The entries of a list answer, or none when it fails; `failed` counts an answer that changes
// between the two calls.
std::vector<std::string> ListOf(const std::u16string& printer, int index, int n, int* failures)
{
    std::vector<std::string> out;
    Shape s = ShapeOf(index);
    size_t count = s == POINTS16 ? 1 : n > 0 ? (size_t)n : 0;
    if (s == NONE || !count || n < 0) return out;
    std::vector<BYTE> buf(count * BytesOf(s) + 16, 0);
    int again = DeviceCapabilitiesW(printer.c_str(), NULL, (WORD)index, (LPWSTR)buf.data(), NULL);
    if (again != n) {
        fprintf(stderr, "%s: %s answered %d with a buffer, %d without\n", kTool, kCapNames[index], again, n);
        (*failures)++;
        return out;
    }
    for (size_t k = 0; k < count; k++) out.push_back(Entry(s, buf.data() + k * BytesOf(s)));
    return out;
}
}  // namespace

int CapsVerb(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, {"--printer"}, {}, &o) || !o.Get("--printer")) {
        return Usage(!o.error.empty() ? o.error : "--printer NAME is needed", "caps --printer NAME");
    }
    std::u16string printer = ToolWide(o.Get("--printer"));
    HANDLE h;
    if (!OpenPrinterByName(printer, PRINTER_ACCESS_USE, &h)) return NoPrinter(o.Get("--printer"));
    ClosePrinter(h);
    int failures = 0;
    int answers[DC_NUP + 1] = {};
    std::vector<std::string> lists[DC_NUP + 1];
    for (int i = DC_FIELDS; i <= DC_NUP; i++) {
        SetLastError(0);
        answers[i] = DeviceCapabilitiesW(printer.c_str(), NULL, (WORD)i, NULL, NULL);
        lists[i] = ListOf(printer, i, answers[i], &failures);
    }
    // The papers: code, name and size together; the trays: code and name.
    auto mm = [](const std::string& pair) {
        int w = 0, l = 0;
        if (sscanf(pair.c_str(), "%d x %d", &w, &l) != 2) return pair;
        char buf[48];
        snprintf(buf, sizeof buf, "%.1f x %.1f mm", w / 10.0, l / 10.0);
        return std::string(buf);
    };
    for (int i = DC_FIELDS; i <= DC_NUP; i++) {
        if (i == DC_PAPERNAMES || i == DC_PAPERSIZE || i == DC_BINNAMES) continue;
        printf("%2d %-22s %s\n", i, kCapNames[i], Meaning(i, answers[i]).c_str());
        if (i == DC_PAPERS) {
            for (size_t k = 0; k < lists[i].size(); k++)
                printf("     paper %-4s %-26s %s\n", lists[i][k].c_str(),
                       k < lists[DC_PAPERNAMES].size() ? lists[DC_PAPERNAMES][k].c_str() : "",
                       k < lists[DC_PAPERSIZE].size() ? mm(lists[DC_PAPERSIZE][k]).c_str() : "");
        } else if (i == DC_BINS) {
            for (size_t k = 0; k < lists[i].size(); k++)
                printf("     tray %-4s %s\n", lists[i][k].c_str(),
                       k < lists[DC_BINNAMES].size() ? lists[DC_BINNAMES][k].c_str() : "");
        } else if (i == DC_ENUMRESOLUTIONS) {
            for (const std::string& e : lists[i]) printf("     %s dpi\n", e.c_str());
        } else if (i != DC_MINEXTENT && i != DC_MAXEXTENT) {
            for (const std::string& e : lists[i]) printf("     %s\n", e.c_str());
        }
    }
    // The lists folded into the ones above, by their own counts.
    for (int i : {DC_PAPERNAMES, DC_PAPERSIZE, DC_BINNAMES})
        printf("%2d %-22s %s (shown with %s)\n", i, kCapNames[i], Meaning(i, answers[i]).c_str(),
               i == DC_BINNAMES ? "DC_BINS" : "DC_PAPERS");
    // Every printer's driver knows its devmode's fields and its papers: a driver that answers
    // neither is broken, and its description is the first suspect.
    for (int i : {DC_FIELDS, DC_PAPERS}) {
        if (answers[i] != -1) continue;
        std::string problem = ToolDescriptionProblemOf(printer.c_str());
        fprintf(stderr, "%s: the driver of \"%s\" does not answer %s: %s\n", kTool, o.Get("--printer"), kCapNames[i],
                problem.empty() ? "its driver is broken; install the driver again: vplxctl driver install --force"
                                : problem.c_str());
        return TOOL_EXIT_FAILED;
    }
    return failures ? TOOL_EXIT_FAILED : TOOL_EXIT_OK;
}

int ConvertVerb(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, {"--printer", "--in", "--out"}, {"--default", "--to351"}, &o) || !o.Get("--printer") ||
        !o.Get("--out") || (o.Has("--default") == (o.Get("--in") != nullptr))) {
        std::string why = !o.error.empty()      ? o.error
                          : !o.Get("--printer") ? "--printer NAME is needed"
                          : !o.Get("--out")     ? "--out FILE is needed"
                          : o.Has("--default")  ? "--default and --in exclude each other"
                                                : "either --default or --in FILE is needed";
        return Usage(why, "convert --printer NAME (--default | --in FILE [--to351]) --out FILE");
    }
    if (!ToolCheckOutputFile(kTool, "the devmode file", o.Get("--out"))) return TOOL_EXIT_FAILED;
    // The input stays as it was: the answer never goes over it.
    std::error_code same;
    if (o.Get("--in") &&
        (!strcmp(o.Get("--in"), o.Get("--out")) || std::filesystem::equivalent(o.Get("--in"), o.Get("--out"), same))) {
        fprintf(stderr, "%s: convert writes its answer to %s, which is its input: name another file to write\n", kTool,
                o.Get("--out"));
        return TOOL_EXIT_FAILED;
    }
    std::u16string printer = ToolWide(o.Get("--printer"));
    HANDLE h;
    if (!OpenPrinterByName(printer, PRINTER_READ, &h)) return NoPrinter(o.Get("--printer"));
    DWORD need = 0;
    GetPrinterDriverW(h, NULL, 2, NULL, 0, &need);
    std::vector<BYTE> info(need ? need : 1);
    bool haveDriver = need && GetPrinterDriverW(h, NULL, 2, info.data(), need, &need);
    ClosePrinter(h);
    if (!haveDriver) return ToolFail(kTool, "GetPrinterDriverW", GetLastError());
    const DRIVER_INFO_2W* di = (const DRIVER_INFO_2W*)info.data();
    HMODULE ui = LoadDriverFile(di->pConfigFile);
    if (!ui)
        return ToolFail(kTool, ("loading the printer's interface " + ToolUtf8(di->pConfigFile)).c_str(), GetLastError());
    auto convert = (PFN_DrvConvertDevMode)(void (*)(void))GetProcAddress(ui, "DrvConvertDevMode");
    if (!convert) {
        FreeLibrary(ui);
        fprintf(stderr, "%s: the printer's interface has no DrvConvertDevMode\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    std::string input, why;
    if (o.Get("--in") && !ToolReadFile(o.Get("--in"), 1u << 20, &input, &why)) {
        FreeLibrary(ui);
        fprintf(stderr, "%s: the devmode %s %s\n", kTool, o.Get("--in"), why.c_str());
        return TOOL_EXIT_FAILED;
    }
    if (o.Get("--in") &&
        (input.size() < offsetof(DEVMODEW, dmFields) ||
         input.size() < (size_t)((const DEVMODEW*)input.data())->dmSize + ((const DEVMODEW*)input.data())->dmDriverExtra)) {
        FreeLibrary(ui);
        fprintf(stderr, "%s: the devmode %s is shorter than the sizes its header claims\n", kTool, o.Get("--in"));
        return TOOL_EXIT_FAILED;
    }
    DWORD mode = o.Has("--default") ? CDM_DRIVER_DEFAULT : o.Has("--to351") ? CDM_CONVERT351 : CDM_CONVERT;
    // The output: the default request and the 3.51 form ask for the size first; a conversion keeps
    // the sizes of the driver's devmode.
    LONG size = 0;
    std::vector<BYTE> out;
    std::u16string name = printer;
    if (mode != CDM_CONVERT) {
        convert(&name[0], (PDEVMODEW)(input.empty() ? nullptr : input.data()), NULL, &size, mode);
        if (size <= 0) size = 1;
        out.assign((size_t)size, 0);
    } else {
        size = 220 + 1016;
        out.assign((size_t)size, 0);
        DEVMODEW* d = (DEVMODEW*)out.data();
        d->dmSize = 220;
        d->dmDriverExtra = 1016;
        d->dmSpecVersion = 0x401;
    }
    SetLastError(0);
    BOOL ok = convert(&name[0], (PDEVMODEW)(input.empty() ? nullptr : input.data()), (PDEVMODEW)out.data(), &size, mode);
    DWORD err = GetLastError();
    FreeLibrary(ui);
    if (!ok) return ToolFail(kTool, "DrvConvertDevMode", err);
    const DEVMODEW* d = (const DEVMODEW*)out.data();
    size_t bytes = (size_t)d->dmSize + d->dmDriverExtra;
    if (bytes > out.size()) bytes = out.size();
    if (!ToolWriteFile(o.Get("--out"), out.data(), bytes, &why)) {
        fprintf(stderr, "%s: %s %s\n", kTool, o.Get("--out"), why.c_str());
        return TOOL_EXIT_FAILED;
    }
    printf("devmode of \"%s\" written to %s: %zu bytes (public %u, private %u, version 0x%X)\n", o.Get("--printer"),
           o.Get("--out"), bytes, d->dmSize, d->dmDriverExtra, d->dmSpecVersion);
    return TOOL_EXIT_OK;
}

int EventsVerb(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, {"--printer", "--pages", "--name"}, {}, &o) || !o.Get("--printer")) {
        return Usage(!o.error.empty() ? o.error : "--printer NAME is needed",
                     "events --printer NAME [--pages N] [--name DOCUMENT]");
    }
    uint64_t pages = 1;
    if (o.Get("--pages") && !ToolDecimalArg(kTool, "--pages", o.Get("--pages"), 1, 1000, &pages)) return TOOL_EXIT_USAGE;
    std::u16string printer = ToolWide(o.Get("--printer"));
    std::u16string doc = ToolWide(o.Get("--name") ? o.Get("--name") : "vplxprops events");
    HDC dc = CreateDCW(NULL, printer.c_str(), NULL, NULL);
    if (!dc) return ToolFail(kTool, "CreateDCW (the printer's interface hears the DC's creation)", GetLastError());
    printf("CreateDCW: the printer's graphics driver has a device; its interface heard the creation\n");
    DOCINFOW di = {sizeof di, doc.c_str(), NULL, NULL, 0};
    int job = StartDocW(dc, &di);
    if (job <= 0) {
        DWORD err = GetLastError();
        DeleteDC(dc);
        return ToolFail(kTool, "StartDocW", err);
    }
    printf("StartDocW: job %d (the interface handed the graphics driver its document-start texts)\n", job);
    int rc = TOOL_EXIT_OK;
    for (uint64_t p = 1; p <= pages && rc == TOOL_EXIT_OK; p++) {
        if (StartPage(dc) <= 0 || EndPage(dc) <= 0) rc = ToolFail(kTool, "a page of the job", GetLastError());
        else printf("page %llu: StartPage (the interface heard it), EndPage\n", (unsigned long long)p);
    }
    if (rc == TOOL_EXIT_OK && EndDoc(dc) <= 0) rc = ToolFail(kTool, "EndDoc", GetLastError());
    if (rc != TOOL_EXIT_OK) AbortDoc(dc);
    DeleteDC(dc);
    if (rc != TOOL_EXIT_OK) return rc;
    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    char name[64];
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05d.PRN", job);
    std::u16string file = std::u16string(system) + ToolWide(name);
    char host[1024];
    if (!PlatMapPathToHost(file.c_str(), host, sizeof host)) host[0] = 0;
    printf("job %d: %llu page%s printed to %s\n  (%s)\n", job, (unsigned long long)pages, pages == 1 ? "" : "s",
           ToolUtf8(file.c_str()).c_str(), host);
    return TOOL_EXIT_OK;
}
