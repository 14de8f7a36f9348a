// vplxapp: the application library vplxexc at work, loaded and bound as an application does.
//
//   vplxapp pjl --printer P BASEFILE
//       hands the "@PJL SET" lines of BASEFILE ("-": standard input) to a new session as its
//       command base and prints the result, the change block and the adjusted base.
//   vplxapp pjl-get --printer P [--base BASEFILE] [--changeable] VARIABLE
//       prints the values the variable may take (with --changeable only those that keep the
//       rest of the base), the values the printer offers and the printer-side value.
//   vplxapp pjl-update --printer P [--base BASEFILE] LINE
//       sets the base, then updates one variable with LINE (a CR LF is added when it ends
//       without one) and prints the result, the change block and the adjusted base.
//   vplxapp api --printer P VERB...
//       runs the interface entry's verbs in order in one process: checkver, init V (the
//       application's version, -2147483648..2147483647), enable, lasterror, disable, and the
//       status verbs get-status ID, set-status ID FIELD=VALUE,... (prints the changed ids) and
//       verify-status ID FIELD=VALUE,... (exit 1 when a field differs), and the data verbs of
//       app_data_verbs.h: caps ID..., devmode KIND FILE, exc-devmode FILE, watermarks.
// Without --base the base is the four variables every base needs, at the driver's defaults.
// The exit code is 0 on success, 1 when the library refuses (printer, base, line), 2 on a wrong
// command line or when the library cannot be loaded.
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include "vplxexc.h"
#include "app_data_verbs.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_root.h"
#include "tool_targets.h"
#include "tool_text.h"
#include "status_verbs.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

static const char kTool[] = "vplxapp";
static const char kDefaultBase[] =
    "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n@PJL SET TRAY = ALL \r\n";
static const size_t kMaxBase = 1 << 20;

namespace {

struct Library {
    HMODULE module;
    ExcGetExclusiveFn getExclusive;
    ExcFreeExclusiveFn freeExclusive;
    ExcSetCommandBaseFn setBase;
    ExcGetCommandBaseFn getBase;
    ExcUpdateCommandFn update;
    ExcGetCommandChangeFn getChange;
    ExcGetCommandValueFn getValue;
    ExcGetPrinterTextFn getOption;
    ExcGetPrinterTextFn getPrinterValue;
    VPLXDrvCheckAPIVerFn checkVer;
    VPLXDrvInitFn init;
    VPLXDrvEnableFn enable;
    VPLXDrvHandleFn disable;
    VPLXDrvHandleFn lastError;
};

template <typename T> bool Bind(HMODULE m, const char* name, T* out)
{
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!*out) fprintf(stderr, "%s: vplxexc.dll has no %s\n", kTool, name);
    return *out != nullptr;
}

bool Load(Library* lib)
{
    lib->module = LoadLibraryW(u"vplxexc.dll");
    if (!lib->module) {
        fprintf(stderr, "%s: vplxexc.dll cannot be loaded: %s\n", kTool, ToolErrorText(GetLastError()).c_str());
        return false;
    }
    HMODULE m = lib->module;
    return Bind(m, "ExcGetExclusive", &lib->getExclusive) && Bind(m, "ExcFreeExclusive", &lib->freeExclusive) &&
           Bind(m, "ExcSetCommandBase", &lib->setBase) && Bind(m, "ExcGetCommandBase", &lib->getBase) &&
           Bind(m, "ExcUpdateCommand", &lib->update) && Bind(m, "ExcGetCommandChange", &lib->getChange) &&
           Bind(m, "ExcGetCommandValue", &lib->getValue) && Bind(m, "ExcGetPrinterOption", &lib->getOption) &&
           Bind(m, "ExcGetPrinterValue", &lib->getPrinterValue) && Bind(m, "VPLXDrvCheckAPIVer", &lib->checkVer) &&
           Bind(m, "VPLXDrvInit", &lib->init) && Bind(m, "VPLXDrvEnable", &lib->enable) &&
           Bind(m, "VPLXDrvDisable", &lib->disable) && Bind(m, "VPLXDrvGetLastError", &lib->lastError);
}

void Usage(FILE* to)
{
    fprintf(to, "usage: vplxapp [--root DIR] pjl --printer P BASEFILE\n"
                "       vplxapp [--root DIR] pjl-get --printer P [--base BASEFILE] [--changeable] VARIABLE\n"
                "       vplxapp [--root DIR] pjl-update --printer P [--base BASEFILE] LINE\n"
                "       vplxapp [--root DIR] api --printer P VERB...   (checkver, init V, enable, lasterror, disable)\n"
                "           get-status ID, set-status ID FIELD=VALUE,..., verify-status ID FIELD=VALUE,...\n"
                "         data verbs: caps ID..., devmode reload|defaults|validate OUT, devmode complete IN OUT,\n"
                "           exc-devmode OUT, watermarks (OUT: the file written; complete reads IN and never writes it)\n"
                "  drives vplxexc.dll as an application does. BASEFILE holds \"@PJL SET\" lines (\"-\": standard\n"
                "  input); without --base the base is APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY at their defaults.\n"
                "  Exit code 0 on success, 1 when the library refuses, 2 on a wrong command line.\n");
}

// A text of the library's lines for the terminal: every line on its own, CR LF shown as "\r\n".
void PrintLines(const char* label, const std::string& text)
{
    printf("%s:%s\n", label, text.empty() ? " (none)" : "");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        printf("  %s%s\n", ToolVisible(line).c_str(), end == std::string::npos ? "" : "\\r\\n");
        if (end == std::string::npos) break;
        at = end + 2;
    }
}

// A list answer (texts ended by NUL, the list by one more): one text per line.
void PrintList(const char* label, const std::vector<char>& data)
{
    printf("%s:", label);
    if (data.empty()) printf(" (none)");
    printf("\n");
    for (size_t at = 0; at < data.size() && data[at];) {
        std::string item(&data[at]);
        printf("  %s\n", ToolVisible(item).c_str());
        at += item.size() + 1;
    }
}

// An answer of the (size, buffer, length) pattern; an empty vector for none. False on -1.
template <typename F> bool Fetch(F call, std::vector<char>* out)
{
    INT32 length = 0;
    INT32 r = call(0, nullptr, &length);
    out->clear();
    if (r < 0) return false;
    if (length <= 0) return true;
    out->resize((size_t)length);
    return call(length, out->data(), &length) == 0;
}

std::string Text(const std::vector<char>& v)
{
    return v.empty() ? std::string() : std::string(v.data(), strnlen(v.data(), v.size()));
}

const char* ResultText(INT32 r)
{
    switch (r) {
    case 0: return "0 (done, no change block)";
    case 1: return "1 (done, a change block is waiting)";
    case -1: return "-1 (error: a line breaks the \"@PJL SET\" grammar, or memory ran out)";
    case -2: return "-2 (no command: the base is empty or lacks APLPAGESIZE, APLPAGELAYOUT, PAPER or TRAY)";
    }
    return "unknown";
}

struct Session {
    Library* lib;
    HANDLE handle = nullptr;
    ~Session()
    {
        if (handle) lib->freeExclusive(handle);
    }
};

// Opens the session and sets the base; prints the base's result and change block. The exit code.
int OpenWithBase(Library* lib, Session* s, const char* printer, const std::string& base, bool show)
{
    s->lib = lib;
    s->handle = lib->getExclusive(printer);
    if (!s->handle) {
        fprintf(stderr, "%s: no session for the printer \"%s\": it cannot be opened or has no settings\n", kTool,
                ToolVisible(printer).c_str());
        return TOOL_EXIT_FAILED;
    }
    INT32 changeLength = 0;
    INT32 r = lib->setBase(s->handle, base.c_str(), &changeLength);
    if (show || r < 0) printf("set base: %s\n", ResultText(r));
    if (r < 0) {
        fprintf(stderr, "%s: the command base was refused: %s\n", kTool, ResultText(r));
        return TOOL_EXIT_FAILED;
    }
    std::vector<char> change;
    Fetch([&](INT32 size, LPSTR buf, INT32* len) { return lib->getChange(s->handle, size, buf, len); }, &change);
    if (show) PrintLines("change block", Text(change));
    return TOOL_EXIT_OK;
}

void PrintBase(Library* lib, Session* s)
{
    std::vector<char> base;
    Fetch([&](INT32 size, LPSTR buf, INT32* len) { return lib->getBase(s->handle, size, buf, len); }, &base);
    PrintLines("base", Text(base));
}

bool ReadBase(const char* path, std::string* base)
{
    std::string why;
    if (!ToolReadFile(path, kMaxBase, base, &why)) {
        fprintf(stderr, "%s: the base file %s %s\n", kTool, path, why.c_str());
        return false;
    }
    if (base->find('\0') != std::string::npos) {
        fprintf(stderr, "%s: the base file %s holds a NUL byte: a base is text\n", kTool, path);
        return false;
    }
    return true;
}

int RunApi(Library* lib, const char* printer, const std::vector<const char*>& verbs)
{
    UINT32 handle = 0;
    int rc = TOOL_EXIT_OK;
    if (!AppDataBind(lib->module)) return TOOL_EXIT_FAILED;
    for (size_t i = 0; i < verbs.size() && rc == TOOL_EXIT_OK; i++) {
        const char* v = verbs[i];
        if (!strcmp(v, "checkver")) {
            printf("checkver: %d\n", (int)lib->checkVer(printer));
        } else if (!strcmp(v, "init")) {
            INT32 record[4] = {16, 0, 0, 0};
            record[1] = (INT32)strtol(verbs[i + 1], nullptr, 10);  // checked by the caller
            i++;
            printf("init %d: %d\n", (int)record[1], (int)lib->init(1, record));
        } else if (!strcmp(v, "enable")) {
            if (handle) lib->disable(handle);
            handle = lib->enable(printer);
            if (!handle) {
                fprintf(stderr, "%s: the printer \"%s\" cannot be enabled: %s\n", kTool, ToolVisible(printer).c_str(),
                        EnableFailureText(printer).c_str());
                rc = TOOL_EXIT_FAILED;
            } else {
                printf("enable: handle 0x%08X\n", (unsigned)handle);
            }
        } else if (!strcmp(v, "lasterror")) {
            printf("lasterror: %d\n", (int)lib->lastError(handle));
        } else if (!strcmp(v, "disable")) {
            printf("disable: %d\n", (int)lib->disable(handle));
            handle = 0;
        } else if (StatusVerbArity(v) > 0) {
            rc = StatusVerbRun(lib->module, handle, v,
                               std::vector<const char*>(verbs.begin() + i + 1, verbs.begin() + i + 1 + StatusVerbArity(v)));
            i += StatusVerbArity(v);
        } else if (AppDataVerbArgs(verbs, i) >= 0) {
            rc = AppDataRunVerb(printer, &handle, lib->enable, verbs, &i);
        }
    }
    if (handle) lib->disable(handle);
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    const char* verb = nullptr;
    const char* root = nullptr;
    const char* printer = nullptr;
    const char* baseFile = nullptr;
    bool changeable = false;
    std::vector<const char*> rest;
    for (int i = 1; i < argc; i++) {
        bool value = i + 1 < argc;
        if (!strcmp(argv[i], "--root")) {
            if (!value) {
                fprintf(stderr, "%s: --root needs a value\n", kTool);
                return TOOL_EXIT_USAGE;
            }
            root = argv[++i];
        } else if (!strcmp(argv[i], "--printer") || !strcmp(argv[i], "--base")) {
            if (!value) {
                fprintf(stderr, "%s: %s needs a value\n", kTool, argv[i]);
                return TOOL_EXIT_USAGE;
            }
            (argv[i][2] == 'p' ? printer : baseFile) = argv[i + 1];
            i++;
        } else if (!strcmp(argv[i], "--changeable")) {
            changeable = true;
        } else if (!verb) {
            if (argv[i][0] == '-' && argv[i][1]) return ToolBadArgument(kTool, argc, argv, i, NULL);
            verb = argv[i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!verb) {
        fprintf(stderr, "%s: no verb given (vplxapp --help shows the verbs)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    bool isPjl = !strcmp(verb, "pjl"), isGet = !strcmp(verb, "pjl-get"), isUpdate = !strcmp(verb, "pjl-update"),
         isApi = !strcmp(verb, "api");
    if (!isPjl && !isGet && !isUpdate && !isApi) {
        fprintf(stderr, "%s: unknown verb %s (vplxapp --help shows the verbs)\n", kTool, ToolVisible(verb).c_str());
        return TOOL_EXIT_USAGE;
    }
    if (!printer || !printer[0]) {
        fprintf(stderr, "%s: %s needs --printer NAME\n", kTool, verb);
        return TOOL_EXIT_USAGE;
    }
    if ((isPjl || isGet || isUpdate) && rest.size() != 1) {
        fprintf(stderr, "%s: %s takes exactly one %s\n", kTool, verb, isPjl ? "BASEFILE" : isGet ? "VARIABLE" : "LINE");
        return TOOL_EXIT_USAGE;
    }
    if ((isPjl || isApi) && (baseFile || changeable)) {
        fprintf(stderr, "%s: %s takes neither --base nor --changeable\n", kTool, verb);
        return TOOL_EXIT_USAGE;
    }
    if (isUpdate && changeable) {
        fprintf(stderr, "%s: pjl-update takes no --changeable\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    std::vector<const char*> outputs;
    if (isApi) {
        if (rest.empty()) {
            fprintf(stderr, "%s: api needs at least one verb: checkver, init V, enable, lasterror, disable\n", kTool);
            return TOOL_EXIT_USAGE;
        }
        for (size_t i = 0; i < rest.size(); i++) {
            const char* v = rest[i];
            if (!strcmp(v, "init")) {
                uint64_t n;
                if (i + 1 >= rest.size()) {
                    fprintf(stderr, "%s: init needs the application's version\n", kTool);
                    return TOOL_EXIT_USAGE;
                }
                // Negative versions are the application's to give: the sign is checked here.
                const char* text = rest[i + 1];
                bool negative = text[0] == '-';
                if (!ToolNumberArg(kTool, "the version of init", negative ? text + 1 : text, 0,
                                   negative ? 2147483648ull : 2147483647ull, &n))
                    return TOOL_EXIT_USAGE;
                i++;
            } else if (StatusVerbArity(v) > 0) {
                size_t n = (size_t)StatusVerbArity(v);
                if (!StatusVerbCheck(v, std::vector<const char*>(rest.begin() + i + 1,
                                                                 rest.begin() + std::min(rest.size(), i + 1 + n))))
                    return TOOL_EXIT_USAGE;
                i += n;
            } else if (int k = AppDataVerbArgs(rest, i); k != -1) {
                if (k < 0) return TOOL_EXIT_USAGE;
                if (const char* out = AppDataVerbOutput(rest, i, k)) outputs.push_back(out);
                i += (size_t)k;
            } else if (strcmp(v, "checkver") && strcmp(v, "enable") && strcmp(v, "lasterror") && strcmp(v, "disable")) {
                fprintf(stderr, "%s: unknown api verb %s (checkver, init V, enable, lasterror, disable)\n", kTool,
                        ToolVisible(v).c_str());
                return TOOL_EXIT_USAGE;
            }
        }
    }
    // Every verb works on a printer that is there already: the root is never created here.
    if (!ToolUseRoot(kTool, root, false)) return TOOL_EXIT_FAILED;
    // The printer the verbs are about is there: a verb that answers without it (checkver) would
    // otherwise answer for a printer that does not exist.
    {
        std::u16string name = ToolWide(printer);
        HANDLE h = NULL;
        PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
        if (!OpenPrinterW((LPWSTR)name.c_str(), &h, &use)) {
            DWORD err = GetLastError();
            bool none = err != ERROR_BADDB && ToolRootHasNoPrinters();
            fprintf(stderr, "%s: cannot open the printer \"%s\": %s%s%s\n", kTool, ToolVisible(printer).c_str(),
                    ToolErrorText(err).c_str(), none ? "; " : "; vplxctl printer list names the printers",
                    none ? ToolNoPrintersText().c_str() : "");
            return TOOL_EXIT_FAILED;
        }
        ClosePrinter(h);
    }
    // The files the verbs write are checked before the first verb runs.
    for (const char* out : outputs)
        if (!ToolCheckOutputFile(kTool, "the devmode file", out)) return TOOL_EXIT_FAILED;
    std::string base = kDefaultBase;
    if (isPjl && !ReadBase(rest[0], &base)) return TOOL_EXIT_FAILED;
    if (baseFile && !ReadBase(baseFile, &base)) return TOOL_EXIT_FAILED;

    Library lib;
    memset(&lib, 0, sizeof lib);
    if (!Load(&lib)) return TOOL_EXIT_FAILED;
    if (isApi) return RunApi(&lib, printer, rest);

    Session s;
    int rc = OpenWithBase(&lib, &s, printer, base, isPjl);
    if (rc != TOOL_EXIT_OK) return rc;
    if (isPjl) {
        PrintBase(&lib, &s);
        return TOOL_EXIT_OK;
    }
    if (isGet) {
        const char* name = rest[0];
        std::vector<char> values, offered, printerValue;
        bool ok = Fetch([&](INT32 size, LPSTR buf,
                            INT32* len) { return lib.getValue(s.handle, name, changeable, size, buf, len); },
                        &values) &&
                  Fetch([&](INT32 size, LPSTR buf, INT32* len) { return lib.getOption(s.handle, name, size, buf, len); },
                        &offered) &&
                  Fetch([&](INT32 size, LPSTR buf,
                            INT32* len) { return lib.getPrinterValue(s.handle, name, size, buf, len); },
                        &printerValue);
        if (!ok) {
            fprintf(stderr, "%s: the values of %s could not be read: memory ran out\n", kTool, ToolVisible(name).c_str());
            return TOOL_EXIT_FAILED;
        }
        if (values.empty() && offered.empty() && printerValue.empty()) {
            fprintf(stderr, "%s: %s is no variable of the printer's PJL table, or it has no value now\n", kTool,
                    ToolVisible(name).c_str());
            return TOOL_EXIT_FAILED;
        }
        PrintList(changeable ? "values that keep the base" : "values", values);
        PrintList("offered by the printer", offered);
        printf("printer value: %s\n", printerValue.empty() ? "(none)" : ToolVisible(Text(printerValue)).c_str());
        return TOOL_EXIT_OK;
    }
    std::string line = rest[0];
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) line += "\r\n";
    INT32 changeLength = 0;
    INT32 r = lib.update(s.handle, line.c_str(), &changeLength);
    printf("update: %s\n", r == 0 ? "0 (done, no change block; a variable the base lacks is not changed)" : ResultText(r));
    if (r < 0) {
        fprintf(stderr, "%s: the line was refused: %s\n", kTool, ResultText(r));
        return TOOL_EXIT_FAILED;
    }
    std::vector<char> change;
    Fetch([&](INT32 size, LPSTR buf, INT32* len) { return lib.getChange(s.handle, size, buf, len); }, &change);
    PrintLines("change block", Text(change));
    PrintBase(&lib, &s);
    return TOOL_EXIT_OK;
}
