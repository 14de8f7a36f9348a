// vplxctx: opens a driver context for a printer of the machine root and prints settings
// items by their key names (or all of them), with their place in the value block, their
// value and, for items with a value map, the option code and its value name.
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include "settings/devmode/devmode_decode.h"
#include "settings/base/env.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "description/desc_image.h"
#include "tool_args.h"
#include "tool_root.h"
#include "tool_description.h"
#include "tool_text.h"
#include "module_verbs.h"
#include "install/inst_worker.h"
#include "settings/items/item_language.h"

static const char kTool[] = "vplxctx";

static std::string Narrow(LPCWSTR s) { return ToolUtf8(s); }
static std::u16string Wide(const char* s) { return ToolWide(s); }

static void PrintItem(DriverContext* ctx, ItemDescriptor* d)
{
    UINT type = ITEM_TYPE(d->sizeType), section = ITEM_SECTION(d->sizeType), size = ITEM_SIZE(d->sizeType);
    const char* name = d->aux && d->aux->itemName ? NULL : "-";
    printf("%5u %-36s sec %u +%-5u size %-4u type %-2u ", (UINT)d->id, name ? name : Narrow(d->aux->itemName).c_str(),
           section, (UINT)d->offset, size, type);
    if (!ctx->values) {
        puts("(no values in a bare context)");
        return;
    }
    if (ItemIsListId(d->id)) {
        printf("list %p\n", (void*)ItemReadStoredValue(ctx, d));
        return;
    }
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == 7 || type == 8) {
        std::vector<WCHAR> buf(ItemStringCapacity(d) + 1);
        if (!ItemGetString(ctx, d, buf.data())) puts("(no value)");
        else if (DmIsSecretItem((UINT16)d->id)) puts(ToolSecretText(std::char_traits<char16_t>::length(buf.data())).c_str());
        else printf("\"%s\"\n", Narrow(buf.data()).c_str());
        return;
    }
    if ((type >= 1 && type <= 6) || (type >= 16 && type <= 47)) {
        LONG_PTR v = ItemReadStoredValue(ctx, d);
        printf("%lld", (long long)v);
        if (d->aux && d->aux->valueMap) {
            LONG_PTR option = ItemStoredToOptionValue(ctx, d, v);
            const ValueNameRow* vn = CtxFindValueSymbol((UINT16)d->id, (UINT16)option);
            printf("  option %lld%s%s", (long long)option, vn ? " " : "", vn ? vn->name : "");
        }
        putchar('\n');
        return;
    }
    printf("block of %u bytes\n", size);
}

static void Usage(FILE* to)
{
    fputs("usage: vplxctx --printer NAME [--mode N] [--all | KEY...]\n"
          "  opens a driver context for the printer in the machine root ($VPLX_ROOT) and prints\n"
          "  the items named by their key names (\"dmPaperSize\", \"vdmPresetNo\", ...) or, with\n"
          "  --all, every item. --mode gives the creation mode (0 to 255: 0 full, 4 bare).\n"
          "  Passwords and network keys are shown by their length only.\n",
          to);
    fputs(kModuleVerbUsage, to);
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    if (ToolEmptyPrinterArg(kTool, argc, argv)) return TOOL_EXIT_USAGE;
    if (!ToolUsePrinterRoot(kTool, argc, argv)) return TOOL_EXIT_FAILED;
    std::u16string printerName;
    int mode = 0;
    bool all = false;
    std::vector<std::string> keys;
    ModuleVerbArgs moduleVerb;
    for (int i = 1; i < argc; i++) {
        int taken = ModuleVerbParse(argc, argv, &i, &moduleVerb);
        if (taken < 0) return TOOL_EXIT_USAGE;
        if (taken) continue;
        const char* value = NULL;
        int printerOpt = ToolOptionValue(kTool, argc, argv, &i, "--printer", &value);
        int modeOpt = printerOpt ? 0 : ToolOptionValue(kTool, argc, argv, &i, "--mode", &value);
        if (printerOpt < 0 || modeOpt < 0) return TOOL_EXIT_USAGE;
        if (printerOpt) {
            printerName = Wide(value);
        } else if (modeOpt) {
            uint64_t n;
            if (!ToolDecimalArg(kTool, "--mode", value, 0, 255, &n)) return TOOL_EXIT_USAGE;
            mode = (int)n;
        } else if (!strcmp(argv[i], "--all")) {
            all = true;
        } else if (argv[i][0] == '-') {
            fprintf(stderr, "%s: unknown option %s (vplxctx --help shows the options)\n", kTool, argv[i]);
            return TOOL_EXIT_USAGE;
        } else {
            keys.push_back(argv[i]);
        }
    }
    if (printerName.empty() || (!all && keys.empty() && !moduleVerb.verb)) {
        fprintf(stderr, "%s: %s (vplxctx --help shows how)\n", kTool,
                printerName.empty() ? "--printer NAME is needed" : "name the items to show, or --all");
        return TOOL_EXIT_USAGE;
    }
    if (all && !keys.empty())
        return ToolUsageError(kTool, "--all and item names (\"%s\") exclude each other", keys[0].c_str());
    HANDLE printer = NULL;
    if (!OpenPrinterW(printerName.data(), &printer, NULL)) {
        DWORD err = GetLastError();
        bool none = err != ERROR_BADDB && ToolRootHasNoPrinters();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s%s%s\n", kTool,
                Narrow(printerName.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str(), none ? "; " : "",
                none ? ToolNoPrintersText().c_str() : "");
        return TOOL_EXIT_FAILED;
    }
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer)) {
        int rc = ToolFail(kTool, "completing the printer's interrupted set-up", GetLastError());
        ClosePrinter(printer);
        return rc;
    }
    DriverContext* ctx = CtxCreate(
        {.printer = printer, .secondPrinter = printer, .flags = (UINT16)mode, .kind = CTX_KIND_UI});
    if (!ctx && mode < CTX_MODE_BARE) {
        // A printer whose description is damaged has no values to show: the file is named.
        std::string problem = ToolDescriptionProblem(printer);
        if (!problem.empty()) {
            fprintf(stderr, "vplxctx: no model description could be bound for \"%s\": %s\n",
                    Narrow(printerName.c_str()).c_str(), problem.c_str());
            ClosePrinter(printer);
            return TOOL_EXIT_FAILED;
        }
        fprintf(stderr,
                "vplxctx: no model description could be bound for \"%s\"; showing a bare context "
                "(mode 4) without values\n",
                Narrow(printerName.c_str()).c_str());
        ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .flags = CTX_MODE_BARE, .kind = CTX_KIND_UI});
    }
    if (!ctx) {
        fprintf(stderr, "vplxctx: cannot create a driver context\n");
        ClosePrinter(printer);
        return 1;
    }
    printf("printer %s, driver %s, language %s, mode %d\n", Narrow(CtxGetPrinterName(ctx)).c_str(),
           Narrow(LocGetDriverName(ctx)).c_str(), Narrow(CtxCopyLanguageCode(ctx)).c_str(), (int)CtxGetMode(ctx));
    int rc = 0;
    if (all) {
        for (INT i = 0; i < ctx->items->count; i++) PrintItem(ctx, &ctx->items->rows[i]);
    }
    if (moduleVerb.verb) rc = ModuleVerbRun(ctx, moduleVerb);
    for (const std::string& k : keys) {
        std::u16string w = Wide(k.c_str());
        const StaticItemRow* row = TblFindStaticItemByItemName(w.c_str());
        const SymbolRow* sym = row ? NULL : CtxFindSymbolByName(k.c_str());
        UINT16 id = row ? (UINT16)row->id : sym ? sym->itemId : 0;
        ItemDescriptor* d = id ? ItemFindById(ctx, id) : NULL;
        if (!d) {
            fprintf(stderr, "vplxctx: no item named \"%s\"\n", k.c_str());
            rc = 1;
            continue;
        }
        PrintItem(ctx, d);
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
    // What a detach of the settings library does: the description, the caches, the locks.
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
