// vplxctl devmode: the driver's devmodes from the outside.
//
//   vplxctl devmode default --printer NAME [--out FILE] [--all]
//       builds the printer's default devmode the way the driver does for a new context (from
//       the model description, or the queue's stored devmode when it is of this model), writes
//       its 1,236 bytes to FILE (through a temporary file and a rename) when --out names one,
//       and shows its main fields, or with --all every item. Without --out nothing is written:
//       a command writes only the files it is given (a file of the printer's name in the
//       working folder might be anybody's), and the bytes themselves are no text for a
//       terminal, so the decoded view is what it prints
//   vplxctl devmode show FILE|- [--all]
//       decodes any devmode file ("-": standard input): what it is, or why it is not a devmode
//       of this driver, then its main fields or, with --all, its public fields and, for one of
//       this model, every private item by key name with the name of its value
// Passwords and network keys are shown by their length only.
//
// The host files named here are read and written with the tools' file helpers; everything
// about the printer goes through the driver's settings library and the stand-in's Win32
// functions.
#include "devmode_cmd.h"
#include "tool_args.h"
#include "tool_description.h"
#include "tool_files.h"
#include "tool_targets.h"
#include "tool_text.h"
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_decode.h"
#include "settings/devmode/devmode_desc.h"
#include "settings/base/env.h"
#include "install/inst_worker.h"
#include "settings/items/items.h"
#include "option_words.h"
#include <stddef.h>
#include <stdlib.h>

namespace {

const char kTool[] = "vplxctl";

// The fields of the short listing, by key name: what a user checks in a devmode.
const char* const kMainFields[] = {
    "dmOrientation", "dmPaperSize", "dmFormName",  "dmCopies",        "dmCollate",       "dmDefaultSource", "dmPrintQuality",
    "dmColor",       "dmDuplex",    "dmMediaType", "vdmOutPaperSize", "vdmOutputTrayID", "vdmPrnMethod",    "vdmJOBPassword",
};

struct Listing {
    bool all;
    int lines;
    DriverContext* ctx;  // the printer whose language library gives the values' words, or NULL
    short orientation;   // the devmode's, which names the binding of its duplex field
};

// An item's line "  ID NAME VALUE" with the value's words from the language library beside its
// number and before its code: "1 Portrait (IDC_PRESET_RADIO_PORTRAIT)".
std::string WithWords(const Listing* l, const char* line, unsigned id, const char* name)
{
    if (!l->ctx) return line;
    const ItemDescriptor* d = ItemFindById(l->ctx, (UINT16)id);
    const char* at = strstr(line, name);
    if (!d || !at) return line;
    at += strlen(name);
    while (*at == ' ') at++;
    char* end = NULL;
    long long stored = strtoll(at, &end, 10);
    if (end == at || (*end && *end != ' ')) return line;
    std::string words = OptionWordsOfStoredValue(l->ctx, d, (LONG_PTR)stored, l->orientation);
    if (words.empty()) return line;
    std::string code = *end ? std::string(end + 1) : std::string();
    return std::string(line, at - line) + std::to_string(stored) + " " + words + (code.empty() ? "" : " (" + code + ")");
}

// The listing's lines: the verdict and every item, or with a short listing only the verdict,
// the notes and the main fields.
void PrintLine(void* user, const char* line)
{
    Listing* l = (Listing*)user;
    l->lines++;
    if (l->lines == 1 || line[0] == '(') {
        puts(line);
        return;
    }
    // "  ID NAME VALUE"
    char name[64] = "";
    unsigned id = 0;
    if (sscanf(line, "%u %63s", &id, name) != 2) return;
    bool main = false;
    for (const char* f : kMainFields) main = main || !strcmp(f, name);
    if (l->all || main) puts(WithWords(l, line, id, name).c_str());
}

// The devmode's orientation field (DMORIENT_PORTRAIT when the bytes do not reach it).
short OrientationOf(const BYTE* data, size_t size)
{
    const size_t at = offsetof(DEVMODEW, dmOrientation);
    if (size < at + 2) return DMORIENT_PORTRAIT;
    return (short)(data[at] | data[at + 1] << 8);
}

void Dump(const BYTE* data, size_t size, bool all, DriverContext* ctx)
{
    Listing l = {all, 0, ctx, OrientationOf(data, size)};
    DmDumpDevmode(data, size, PrintLine, &l);
    if (!all) printf("(the main fields; --all lists every item)\n");
}

// A driver context of a printer in the machine root whose language library gives the words of a
// devmode's values: the printer the devmode names (its dmDeviceName), else the first printer of
// this driver, named in a note; NULL, with a note, when the root has none.
DriverContext* WordsPrinter(const BYTE* data, size_t size, HANDLE* printer)
{
    *printer = NULL;
    const size_t chars = sizeof(((DEVMODEW*)0)->dmDeviceName) / sizeof(WCHAR);
    std::vector<std::u16string> names;
    bool named = false;
    if (size >= chars * sizeof(WCHAR)) {
        std::u16string device((const char16_t*)data, chars);
        device.resize(std::char_traits<char16_t>::length(device.c_str()));
        if (!device.empty()) names.push_back(device), named = true;
    }
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, NULL, 4, NULL, 0, &need, &count);
    std::vector<BYTE> buf(need ? need : 8);
    if (need && EnumPrintersW(PRINTER_ENUM_LOCAL, NULL, 4, buf.data(), need, &need, &count))
        for (DWORD i = 0; i < count; i++) names.push_back(((PRINTER_INFO_4W*)buf.data())[i].pPrinterName);
    for (size_t i = 0; i < names.size(); i++) {
        PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
        if (!OpenPrinterW((LPWSTR)names[i].c_str(), printer, &defaults)) continue;
        DriverContext* ctx = CtxCreate({.printer = *printer, .secondPrinter = *printer, .kind = CTX_KIND_UI});
        if (ctx && ctx->items) {
            if (i > 0 || !named)
                printf("(the values' words in the language of the printer \"%s\")\n",
                       ToolVisible(ToolUtf8(names[i].c_str())).c_str());
            return ctx;
        }
        if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        ClosePrinter(*printer);
        *printer = NULL;
    }
    printf("(the values by their codes: no printer of this driver in the machine root gives their words)\n");
    return NULL;
}

// What a detach of the settings library does: the description, the caches, the locks.
void ReleaseSettings()
{
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
}

int ShowFile(const char* path, bool all)
{
    std::string bytes, why;
    // A devmode is small; a file of more than a megabyte is no devmode.
    if (!ToolReadFile(path, 1u << 20, &bytes, &why)) {
        fprintf(stderr, "%s: %s %s\n", kTool, !strcmp(path, "-") ? "standard input" : path, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    printf("%s: %lu bytes\n", !strcmp(path, "-") ? "standard input" : path, (unsigned long)bytes.size());
    DmDecodeInfo info;
    BOOL current = DmDecodeDevmode((const BYTE*)bytes.data(), bytes.size(), &info);
    HANDLE printer = NULL;
    DriverContext* ctx = info.sameModel ? WordsPrinter((const BYTE*)bytes.data(), bytes.size(), &printer) : NULL;
    Dump((const BYTE*)bytes.data(), bytes.size(), all, ctx);
    if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    if (printer) ClosePrinter(printer);
    ReleaseSettings();
    if (current) return TOOL_EXIT_OK;
    char verdict[256];
    DmDescribeVerdict(&info, verdict, sizeof verdict);
    fprintf(stderr, "%s: %s: %s\n", kTool, !strcmp(path, "-") ? "standard input" : path, verdict);
    return TOOL_EXIT_FAILED;
}

}  // namespace

int DevmodeWriteDefault(LPCWSTR printerName, const char* outPath, BOOL list, BOOL all)
{
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW((LPWSTR)printerName, &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\": %s\n", kTool, ToolVisible(ToolUtf8(printerName)).c_str(),
                ToolErrorText(err).c_str());
        return TOOL_EXIT_FAILED;
    }
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer)) {
        int rc = ToolFail(kTool, "completing the printer's interrupted set-up", GetLastError());
        ClosePrinter(printer);
        EnvTermLocks();
        return rc;
    }
    DriverContext* ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
    if (!ctx) {
        std::string problem = ToolDescriptionProblem(printer);
        fprintf(stderr, "vplxctl: no driver context for the printer: %s\n",
                problem.empty() ? "its description cannot be read or parsed" : problem.c_str());
        ClosePrinter(printer);
        EnvTermLocks();
        return 1;
    }
    if (list && all) {
        int features = 0;
        for (INT i = 0; i < ctx->items->count; i++)
            if (DmGetFeatureFacts(ctx, (UINT16)ctx->items->rows[i].id, NULL)) features++;
        printf("model description compiled: %d settings items have a feature\n", features);
    }
    std::vector<BYTE> dm((const BYTE*)ctx->values, (const BYTE*)ctx->values + VDM_SIZE);
    int rc = 0;
    if (!outPath) printf("the printer's default devmode (not saved: --out FILE writes its bytes)\n");
    if (outPath) {
        std::string why;
        if (ToolWriteFile(outPath, dm.data(), dm.size(), &why)) {
            printf("default devmode written to %s (%u bytes)\n", outPath, (unsigned)dm.size());
        } else {
            fprintf(stderr, "%s: %s %s\n", kTool, outPath, why.c_str());
            rc = TOOL_EXIT_FAILED;
        }
    }
    if (list && rc == 0) Dump(dm.data(), dm.size(), all, ctx);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
    ReleaseSettings();
    return rc;
}

int DevmodeDemo(LPCWSTR printerName, const char* driverFilesDir, const char* outPath)
{
    // The model's built files (the language library) go beside the driver's other files.
    HANDLE printer = NULL;
    if (!OpenPrinterW((LPWSTR)printerName, &printer, NULL)) return ToolFail(kTool, "opening the printer", GetLastError());
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, 3, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    std::u16string folder;
    if (needed && GetPrinterDriverW(printer, NULL, 3, info.data(), needed, &needed)) {
        const DRIVER_INFO_3W* di = (const DRIVER_INFO_3W*)info.data();
        folder = di->pDriverPath ? di->pDriverPath : u"";
        folder = folder.substr(0, folder.rfind(u'\\') + 1);
    }
    ClosePrinter(printer);
    if (folder.empty() || PlatImportHostFiles(driverFilesDir, folder.c_str(), NULL, 0) == (DWORD)-1) {
        fprintf(stderr, "vplxctl: cannot install the built driver files of %s\n", driverFilesDir);
        return 1;
    }
    printf("the printer's default devmode, as the driver builds it from the model description\n");
    return DevmodeWriteDefault(printerName, outPath, TRUE, FALSE);
}

int DevmodeCommand(int argc, char** argv)
{
    std::vector<const char*> pos;
    const char* printer = NULL;
    const char* out = NULL;
    bool all = false;
    static const char* const valueOptions[] = {"--root", "--printer", "--out", NULL};
    for (int i = 0; i < argc; i++) {
        if (!strcmp(argv[i], "--root") && i + 1 < argc) i++;
        else if (!strcmp(argv[i], "--printer") && i + 1 < argc) printer = argv[++i];
        else if (!strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!strcmp(argv[i], "--all")) all = true;
        else if (argv[i][0] == '-' && argv[i][1]) return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        else pos.push_back(argv[i]);
    }
    // pos[0] is "devmode".
    std::string verb = pos.size() > 1 ? pos[1] : "";
    if (verb == "show") {
        if (printer || out) return ToolUsageError(kTool, "devmode show takes no %s", printer ? "--printer" : "--out");
        if (pos.size() < 3) return ToolUsageError(kTool, "devmode show needs a FILE (or - for standard input)");
        if (pos.size() > 3) return ToolUsageError(kTool, "unexpected argument \"%s\" after the devmode file", pos[3]);
        return ShowFile(pos[2], all);
    }
    if (verb == "default") {
        if (!printer) return ToolUsageError(kTool, "devmode default needs --printer NAME");
        if (pos.size() > 2) return ToolUsageError(kTool, "unexpected argument \"%s\"", pos[2]);
        if (out && !ToolCheckOutputFile(kTool, "the devmode file", out)) return TOOL_EXIT_FAILED;
        return DevmodeWriteDefault(ToolWide(printer).c_str(), out, TRUE, all);
    }
    if (verb.empty()) return ToolUsageError(kTool, "devmode needs a subcommand: default or show");
    return ToolUsageError(kTool, "unknown devmode subcommand \"%s\": default or show", verb.c_str());
}
