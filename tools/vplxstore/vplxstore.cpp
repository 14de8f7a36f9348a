// vplxstore: the settings storage of a printer of the machine root. "paths" shows where the
// driver keeps the printer's files (data, per-user and LocalLow directories, the user settings
// file, the model INI, the language code and the libraries), "publish" writes the names the
// driver publishes as the queue's printer data and shows them, "items" shows the items the
// printer-data item store keeps and where (and with --save stores them again), "locks" the
// administrator's locks and their locked values, "fonts" the font lists of the queue, "offer"
// whether the model offers shipped preset files; "bidi" and "server-sync" run the driver's
// printer communication (devcomm_verbs.cpp); "export", "import" and "devinfo" move setting
// files and show the device-information cache (file_verbs.cpp); "init" runs the printer
// initialisation worker (init_verbs.cpp).
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/env.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/preset_conditions.h"
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "description/desc_image.h"
#include "devcomm_verbs.h"
#include "tool_args.h"
#include "tool_root.h"
#include "tool_description.h"
#include "tool_text.h"
#include "file_verbs.h"
#include "upgrade_verbs.h"
#include "install_verbs.h"
#include "list_verbs.h"
#include "init_verbs.h"
#include "install/inst_worker.h"
#include "settings/resources/res_files.h"
#include "settings/items/item_language.h"

static const char kTool[] = "vplxstore";

static void Usage(FILE* to)
{
    fputs("usage: vplxstore paths --printer NAME\n"
          "       vplxstore init --printer NAME --type N\n"
          "  init     sets the printer up as the driver does when it is added (type 1), connected\n"
          "           (2), asked for its default devmode (0, 5) or re-initialised for a user (6, 7),\n"
          "           and shows the printer data it wrote\n"
          "       vplxstore publish --printer NAME\n"
          "       vplxstore bidi --printer NAME\n"
          "       vplxstore server-sync --printer NAME\n"
          "       vplxstore export --printer NAME FILE\n"
          "       vplxstore import --printer NAME FILE [--diff]\n"
          "       vplxstore devinfo --printer NAME\n"
          "  paths    shows the printer's storage locations in the machine root ($VPLX_ROOT): the\n"
          "           data directory, the per-user directory, the LocalLow folder, the user\n"
          "           settings file, the model INI, the language code and the language, bitmap\n"
          "           and help files; a connection shows its own data directory\n"
          "  publish  writes the driver's published names (SPLUserModePrinterDriver,\n"
          "           DriverIniFileName, DriverGRFileName, DriverEDFileName, HelpFileName,\n"
          "           LogFileName, VPLXPrinterName, DriverName) as the printer's data and shows\n"
          "           them; \"vplxctl data list\" shows them too\n"
          "       vplxstore items --printer NAME [--save]\n"
          "  items    loads the printer's stored items as a driver context does and shows each one\n"
          "           with where it lives: \"data NAME\" for a value of the queue's printer data,\n"
          "           \"ini KEY\" for a key of the printer's section of the user settings file;\n"
          "           the lock words and the action bits show as their combined values; --save\n"
          "           writes them all back (every section, unchanged values too)\n"
          "       vplxstore locks --printer NAME\n"
          "  locks    shows which administrator locks are set, their locked values, whether the\n"
          "           default settings are frozen (LockDefaultData) and the authentication mode\n"
          "       vplxstore fonts --printer NAME\n"
          "  fonts    shows the queue's device fonts, option fonts and font substitution table\n"
          "       vplxstore offer --printer NAME FILE.vsd...\n"
          "  offer    shows for each shipped preset or quality file (a Windows path in the machine\n"
          "           root) whether the printer's model offers it: its [disable] list of driver\n"
          "           names, its [condition] expressions over the model's condition rule, and the\n"
          "           watermark exclusion; exits 1 when a file does not exist\n"
          "  bidi     asks the printer through the bidi module vx4man64.dll of the driver\n"
          "           directory (it plays the printer its file vx4man64.txt describes) and shows\n"
          "           the settings items and the printer data the answers changed\n"
          "  server-sync  synchronises the queue from its print server through ZOZERARI.dll of\n"
          "           the system directory (a Terminal Server with VHBIDI_FLG = 1) and shows what\n"
          "           changed and where the server's files went\n"
          "  export   saves the printer's settings as a setting file FILE (of the host)\n"
          "  import   loads the setting file FILE into the printer's settings (its default\n"
          "           devmode and stored items); a file of another model, driver version or\n"
          "           display language, or one that differs from locked settings, changes\n"
          "           nothing; --diff lists every setting that changed, old -> new\n"
          "  devinfo  shows the printer's bidi state flags (printer data) and its section of the\n"
          "           device-information cache, and which of the two counts\n"
          "       vplxstore bundle --printer NAME [--clock YYYYMMDDhhmmss] FILE\n"
          "  bundle   saves the printer's settings as the setting file FILE (a Windows path of the\n"
          "           machine root) and exports them with the printer's presets, quality sets,\n"
          "           custom sizes and watermarks as a settings bundle in a new folder of the data\n"
          "           directory, with the list file beside FILE; --clock fixes the local time that\n"
          "           names the folder and the files\n"
          "       vplxstore directives --printer NAME --ini FILE\n"
          "  directives  makes the host file FILE the machine's install-state INI (VPLX.ini of the\n"
          "           system directory), installs the model's default files and applies the\n"
          "           printer's directives as printer initialisation does, and shows the settings,\n"
          "           markers and folders they set and the section after\n",
          to);
    StoreUpgradeVerbsUsage(to);
    StoreListUsage(to);
}

static std::string Show(LPCWSTR s) { return s && s[0] ? ToolUtf8(s) : std::string("(none)"); }

static void Line(const char* what, LPCWSTR value) { printf("%-22s %s\n", what, Show(value).c_str()); }

static int Paths(DriverContext* ctx)
{
    WCHAR buf[MAX_PATH];
    Line("printer", LocGetPrinterName(ctx));
    Line("connection", EnvIsPrinterConnection(ctx) ? u"yes" : u"no");
    Line("data directory", LocGetDataDir(buf, MAX_PATH, ctx) ? buf : NULL);
    Line("default data dir", LocGetDefaultDataDir(buf, MAX_PATH) ? buf : NULL);
    Line("per-user directory", LocGetUserDirByHandle(buf, MAX_PATH, ctx->printer) ? buf : NULL);
    Line("profile directory", LocGetProfileDir(buf, MAX_PATH, ctx->printer, TRUE) ? buf : NULL);
    Line("LocalLow", LocGetLocalLowDir(buf, MAX_PATH) ? buf : NULL);
    Line("user settings file", LocGetUserIniPath(ctx));
    Line("model INI", LocGetModelIniPath(ctx));
    Line("install-state INI", LocGetVplxIniPath(ctx));
    Line("driver directory", LocGetDriverDir(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("driver name", LocGetDriverName(ctx));
    Line("language code", CtxCopyLanguageCode(ctx));
    Line("language library", LocGetLanguageFilePath(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("bitmap library", LocGetResourceDllPath(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("help file", LocGetHelpFilePath(ctx, buf, MAX_PATH) ? buf : NULL);
    return TOOL_EXIT_OK;
}

static int Publish(DriverContext* ctx)
{
    HANDLE printer = ctx->printer;
    BOOL files = RegPublishDriverFiles(printer, ctx);
    BOOL help = RegPublishHelpFileName(ctx);
    BOOL log = RegPublishLogFileName(TRUE, ctx);
    BOOL name = RegSetPrinterNameValue(printer, NULL);
    BOOL driver = RegSetDriverNameValue(printer, NULL);
    static const char16_t* const values[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                                             u"DriverEDFileName",         u"HelpFileName",      u"LogFileName",
                                             u"VPLXPrinterName",          u"DriverName"};
    for (const char16_t* v : values) {
        WCHAR text[REG_PRINTER_NAME_CHARS];
        BOOL read = PrnDataGetText(printer, v, text, REG_PRINTER_NAME_CHARS);
        printf("%-26s %s\n", ToolUtf8(v).c_str(), read ? ("\"" + ToolUtf8(text) + "\"").c_str() : "(not published)");
    }
    if (!files || !name || !driver) {
        fprintf(stderr, "%s: the printer's data could not be written (%s)\n", kTool,
                !files  ? "the driver's file names"
                : !name ? "the printer name"
                        : "the driver name");
        return TOOL_EXIT_FAILED;
    }
    if (!help) fprintf(stderr, "%s: note: the driver names no help file with a folder, so no HelpFileName\n", kTool);
    if (!log) fprintf(stderr, "%s: note: the driver file has no name with a folder, so no LogFileName\n", kTool);
    return TOOL_EXIT_OK;
}

// The value of an item as text: numbers in decimal, texts quoted.
static std::string ValueText(DriverContext* ctx, ItemDescriptor* d)
{
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8) {
        std::u16string buf(ItemStringCapacity(d) + 1, u'\0');
        if (!ItemGetString(ctx, d, buf.data())) return "(unreadable)";
        return "\"" + ToolUtf8(buf.c_str()) + "\"";
    }
    LONG_PTR v = ItemReadStoredValue(ctx, d);
    if (type == ITYPE_S8 || type == ITYPE_S16 || type == ITYPE_S32) return std::to_string((long long)(INT32)v);
    return std::to_string((unsigned long long)(UINT32)v);
}

static LPCWSTR ItemName(ItemDescriptor* d) { return d->aux && d->aux->itemName ? d->aux->itemName : u"?"; }

static int Items(DriverContext* ctx, BOOL save)
{
    if (save) {
        // The user settings file lies in the data directory, which the install makes.
        LocEnsureVplxDataDir(ctx);
        BOOL ok = TRUE;
        for (INT32 section : {1, 2, 3}) ok = PrnDataSaveItems(ctx->printer, ctx, section, PRNDATA_SAVE_FORCE) && ok;
        if (!ok) {
            fprintf(stderr,
                    "%s: some items could not be stored (the printer data or the user settings file is not "
                    "writable)\n",
                    kTool);
            return TOOL_EXIT_FAILED;
        }
    }
    printf("user settings file %s, section [%s]\n", Show(LocGetUserIniPath(ctx)).c_str(),
           Show(LocGetPrinterName(ctx)).c_str());
    static const struct {
        UINT16 id;
        const char16_t* name;
    } combined[] = {{ITEM_vdmLockInfoLockInfo, u"vdmLockInfo"},
                    {ITEM_vdmLock000InfoBitDefault, u"vdmLock000InfoBit"},
                    {ITEM_vdmLock001InfoBitColor, u"vdmLock001InfoBit"}};
    for (auto& g : combined) {
        ItemDescriptor* d = ItemFindById(ctx, g.id);
        if (!d) continue;
        const BYTE* p = ItemValuePtr(ctx, d);
        UINT32 v = p ? (ITEM_SIZE(d->sizeType) == 4 ? VbGetU32(p) : p[0]) : 0;
        printf("%5u %-36s data %-22s 0x%X\n", (unsigned)g.id, "(lock word)", ToolUtf8(g.name).c_str(), (unsigned)v);
    }
    UINT32 actions = 0;
    for (UINT16 id = ITEM_vdmActionSecurity; id <= ITEM_vdmAction15; id++)
        if (ItemGetStoredValueById(ctx, id, NULL)) actions |= 1u << (id - ITEM_vdmActionSecurity);
    printf("%5u %-36s ini  %-22s %u\n", (unsigned)ITEM_vdmActionSecurity, "(action bits)", "vdmAction", (unsigned)actions);
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        UINT64 id = d->id;
        if (!d->keyName || !d->keyName[0] || id < 35 || (id >= 697 && id <= 722)) continue;
        if ((id >= ITEM_vdmLockInfoLockInfo && id <= ITEM_vdmLock001InfoBit7) ||
            (id >= ITEM_vdmActionSecurity && id <= ITEM_vdmAction15) || (id >= 10004 && id <= 10009))
            continue;
        UINT section = ITEM_SECTION(d->sizeType);
        const char* where = d->storeKind == 2 ? "ini " : d->storeKind == 1 && section == 2 ? "data" : NULL;
        if (!where) continue;
        printf("%5u %-36s %s %-22s %s\n", (unsigned)id, ToolUtf8(ItemName(d)).c_str(), where, ToolUtf8(d->keyName).c_str(),
               ValueText(ctx, d).c_str());
    }
    return TOOL_EXIT_OK;
}

static int Locks(DriverContext* ctx)
{
    HANDLE printer = ctx->printer;
    static const struct {
        UINT16 bit;
        const char* what;
        const char16_t* values[2];
    } locks[] = {
        {ITEM_vdmLock000InfoBitDefault, "default settings", {u"LockDefaultData", NULL}},
        {ITEM_vdmLock000InfoBitTray, "paper source", {u"LockTrayData", NULL}},
        {ITEM_vdmLock000InfoBitMedia, "media type", {u"LockMediaData", NULL}},
        {ITEM_vdmLock000InfoBitNupKind, "N-up kind", {u"LockNUPPOSTKindData", u"LockNUPTypeData"}},
        {ITEM_vdmLock000InfoBitDuplex, "duplex type", {u"LockDuplexTypeData", NULL}},
        {ITEM_vdmLock000InfoBitPrintType, "print method", {u"LockPrnMethodData", NULL}},
        {ITEM_vdmLock000InfoBitResolution, "resolution", {u"LockResolutionBoth", NULL}},
        {ITEM_vdmLock001InfoBitColor, "colour", {u"LockColorData", NULL}},
    };
    for (auto& l : locks) {
        BOOL on = ItemGetStoredValueById(ctx, l.bit, NULL) != 0;
        printf("%-18s %-3s", l.what, on ? "on" : "off");
        for (const char16_t* v : l.values) {
            if (!v) continue;
            BYTE raw[4] = {0};
            DWORD type = 0, needed = 0;
            DWORD r = GetPrinterDataW(printer, (LPWSTR)v, &type, raw, sizeof raw, &needed);
            if (r == ERROR_SUCCESS && needed <= 4) {
                UINT32 value = 0;
                memcpy(&value, raw, needed);
                printf("  %s=%u", ToolUtf8(v).c_str(), (unsigned)value);
            } else if (r == ERROR_MORE_DATA) {
                printf("  %s=(%u bytes)", ToolUtf8(v).c_str(), (unsigned)needed);
            } else {
                printf("  %s=(missing)", ToolUtf8(v).c_str());
            }
        }
        printf("\n");
    }
    UINT32 auth = 0;
    if (PrnDataGetAuthenticationMode(printer, &auth)) printf("authentication mode %u\n", (unsigned)auth);
    else printf("authentication mode (not set)\n");
    return TOOL_EXIT_OK;
}

static int Fonts(DriverContext* ctx)
{
    static const struct {
        const char* what;
        UINT16 count, list;
    } lists[] = {{"device fonts", ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont},
                 {"option fonts", ITEM_vdmOptionFontNum, ITEM_vdmOptionFont}};
    for (auto& l : lists) {
        UINT32 n = (UINT32)ItemGetStoredValueById(ctx, l.count, NULL) & 0xFFFF;
        const BYTE* rows = (const BYTE*)ItemGetStoredValueById(ctx, l.list, NULL);
        printf("%s: %u\n", l.what, rows ? (unsigned)n : 0u);
        for (UINT32 i = 0; rows && i < n; i++)
            printf("  %5u %s\n", (unsigned)VbGetU32(rows + i * 68), ToolUtf8((LPCWSTR)(rows + i * 68 + 4)).c_str());
    }
    UINT32 n = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmFontTableNum, NULL) & 0xFFFF;
    const BYTE* rows = (const BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmFontTable, NULL);
    printf("substitution table: %u\n", rows ? (unsigned)n : 0u);
    for (UINT32 i = 0; rows && i < n; i++)
        printf("  %-32s -> %s\n", ToolUtf8((LPCWSTR)(rows + i * 128)).c_str(),
               ToolUtf8((LPCWSTR)(rows + i * 128 + 64)).c_str());
    return TOOL_EXIT_OK;
}

static int Offer(DriverContext* ctx, const std::vector<std::u16string>& files)
{
    static const char* const reasons[] = {"offered", "withheld: disabled for this driver", "withheld: its conditions",
                                          "withheld: the watermark exclusion"};
    int rc = TOOL_EXIT_OK;
    for (const std::u16string& f : files) {
        if (!PathFileExists(f.c_str())) {
            fprintf(stderr, "%s: the file \"%s\" does not exist in the machine root\n", kTool, ToolUtf8(f.c_str()).c_str());
            rc = TOOL_EXIT_FAILED;
            continue;
        }
        INT32 r = PresetOfferedReason(f.c_str(), ctx);
        printf("%-40s %s\n", ToolUtf8(f.c_str()).c_str(), reasons[r >= 0 && r <= 3 ? r : 2]);
    }
    return rc;
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    if (ToolEmptyPrinterArg(kTool, argc, argv)) return TOOL_EXIT_USAGE;
    if (!ToolUsePrinterRoot(kTool, argc, argv)) return TOOL_EXIT_FAILED;
    if (argc >= 2 && StoreIsListVerb(argv[1])) return StoreListMain(argc, argv);
    if (argc < 2) {
        fprintf(stderr,
                "%s: name a verb: paths, publish, items, locks, fonts, offer, bidi, server-sync, export, import, "
                "devinfo, bundle or directives (vplxstore --help shows how)\n",
                kTool);
        return TOOL_EXIT_USAGE;
    }
    if (argv[1][0] == '-' && argv[1][1]) return ToolBadArgument(kTool, argc, argv, 1, NULL);
    std::string verb = argv[1];
    if (StoreIsUpgradeVerb(verb)) return StoreUpgradeVerb(argc, argv);
    if (verb == "init") return StoreInit(argc, argv);
    if (verb != "paths" && verb != "publish" && verb != "items" && verb != "locks" && verb != "fonts" && verb != "offer" &&
        verb != "bidi" && verb != "server-sync" && verb != "export" && verb != "import" && verb != "devinfo" &&
        verb != "bundle" && verb != "directives") {
        fprintf(stderr,
                "%s: unknown verb \"%s\": paths, publish, items, locks, fonts, offer, bidi, server-sync, export, "
                "import, devinfo, bundle or directives (vplxstore --help shows how)\n",
                kTool, verb.c_str());
        return TOOL_EXIT_USAGE;
    }
    std::u16string printerName;
    BOOL save = FALSE;
    std::vector<std::u16string> files;
    std::string file;
    bool diff = false;
    bool takesFile = verb == "export" || verb == "import";
    std::u16string savedFile;
    std::string iniFile;
    SYSTEMTIME clock;
    bool clockSet = false;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "--printer") && i + 1 < argc) {
            printerName = ToolWide(argv[++i]);
        } else if (!strcmp(argv[i], "--save") && verb == "items") {
            save = TRUE;
        } else if (verb == "offer" && argv[i][0] != '-') {
            files.push_back(ToolWide(argv[i]));
        } else if (!strcmp(argv[i], "--clock") && verb == "bundle" && i + 1 < argc) {
            if (!StoreParseClock(argv[++i], &clock)) {
                fprintf(stderr, "%s: --clock %s is not a local time YYYYMMDDhhmmss of 1970-2099\n", kTool, argv[i]);
                return TOOL_EXIT_USAGE;
            }
            clockSet = true;
        } else if (!strcmp(argv[i], "--ini") && verb == "directives" && i + 1 < argc) {
            iniFile = argv[++i];
        } else if (verb == "bundle" && savedFile.empty() && argv[i][0] && argv[i][0] != '-') {
            savedFile = ToolWide(argv[i]);
        } else if (!strcmp(argv[i], "--diff") && verb == "import") {
            diff = true;
        } else if (takesFile && file.empty() && argv[i][0] && argv[i][0] != '-') {
            file = argv[i];
        } else {
            static const char* const valueOptions[] = {"--printer", "--clock", "--ini", NULL};
            return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        }
    }
    if (verb == "offer" && files.empty()) {
        fprintf(stderr, "%s: offer needs at least one preset or quality file (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    if (printerName.empty()) {
        fprintf(stderr, "%s: --printer NAME is needed (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    if (takesFile && file.empty()) {
        fprintf(stderr, "%s: %s needs the setting file FILE (vplxstore --help shows how)\n", kTool, verb.c_str());
        return TOOL_EXIT_USAGE;
    }
    if ((verb == "bundle" && savedFile.empty()) || (verb == "directives" && iniFile.empty())) {
        fprintf(stderr, "%s: %s needs %s (vplxstore --help shows how)\n", kTool, verb.c_str(),
                verb == "bundle" ? "the setting file FILE" : "--ini FILE");
        return TOOL_EXIT_USAGE;
    }
    if (clockSet) PlatSetTestLocalTime(&clock);
    HANDLE printer = NULL;
    // Publishing, importing and the device verbs write printer data, which needs the administer right.
    BOOL devcomm = verb == "bidi" || verb == "server-sync" || verb == "export" || verb == "import" || verb == "devinfo" ||
                   verb == "bundle" || verb == "directives";
    BOOL writes = verb == "publish" || save || devcomm;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, writes ? (DWORD)PRINTER_ALL_ACCESS : (DWORD)PRINTER_ACCESS_USE};
    if (!OpenPrinterW(printerName.data(), &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str());
        return TOOL_EXIT_FAILED;
    }
    // The description names the language library; without one a bare context still has the
    // model's tables and the queue's records.
    // The store's verbs load the stored items at creation (mode 0), as the driver's entry points
    // do; the printer-communication verbs compare against the queue's stored device state, which
    // only a full creation loads.
    BOOL store = verb == "items" || verb == "locks" || verb == "fonts" || verb == "offer";
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer)) {
        int failed = ToolFail(kTool, "completing the printer's interrupted set-up", GetLastError());
        ClosePrinter(printer);
        return failed;
    }
    UINT16 mode = store || devcomm ? CTX_MODE_FULL : CTX_MODE_DRIVER_LANGUAGE;
    DriverContext* ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .flags = mode, .kind = CTX_KIND_UI});
    std::string problem = ctx ? std::string() : ToolDescriptionProblem(printer);
    if (!ctx && (store || !problem.empty())) {
        fprintf(stderr, "%s: no model description could be bound for \"%s\": %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(),
                problem.empty() ? "its stored items cannot be read" : problem.c_str());
        ClosePrinter(printer);
        return TOOL_EXIT_FAILED;
    }
    if (!ctx) {
        fprintf(stderr, "%s: note: no model description could be bound for \"%s\"; the libraries are not shown\n", kTool,
                ToolUtf8(printerName.c_str()).c_str());
        ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .flags = CTX_MODE_BARE, .kind = CTX_KIND_UI});
    }
    if (!ctx) {
        fprintf(stderr, "%s: cannot create a driver context for \"%s\" (out of memory)\n", kTool,
                ToolUtf8(printerName.c_str()).c_str());
        ClosePrinter(printer);
        return TOOL_EXIT_FAILED;
    }
    int rc = verb == "paths"         ? Paths(ctx)
             : verb == "publish"     ? Publish(ctx)
             : verb == "items"       ? Items(ctx, save)
             : verb == "locks"       ? Locks(ctx)
             : verb == "fonts"       ? Fonts(ctx)
             : verb == "offer"       ? Offer(ctx, files)
             : verb == "bidi"        ? StoreBidi(ctx)
             : verb == "server-sync" ? StoreServerSync(ctx)
             : verb == "export"      ? StoreExport(ctx, file.c_str())
             : verb == "import"      ? StoreImport(ctx, file.c_str(), diff)
             : verb == "bundle"      ? StoreBundle(ctx, savedFile)
             : verb == "directives"  ? StoreDirectives(ctx, iniFile.c_str())
                                     : StoreDevinfo(ctx);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
