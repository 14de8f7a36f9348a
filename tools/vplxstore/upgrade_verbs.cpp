// The install-upkeep verbs of vplxstore (upgrade_verbs.h). What a verb changed is found by
// comparing a snapshot taken before and after it: the files of the printer's data directory and
// per-user directory, the install-state INI, and the values of the job-code registry keys.
#include "upgrade_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <string.h>
#include <map>
#include <vector>

#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/env.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"
#include "install/inst_csr.h"

static const char kTool[] = "vplxstore";

bool StoreIsUpgradeVerb(const std::string& verb)
{
    return verb == "upgrade-check" || verb == "rename" || verb == "csr-clean";
}

void StoreUpgradeVerbsUsage(FILE* to)
{
    fputs("       vplxstore upgrade-check --printer NAME\n"
          "  upgrade-check  runs the driver's upgrade check of the queue as an entry point does and\n"
          "           lists what it changed (a second run changes nothing)\n"
          "       vplxstore rename --from NAME --to NEWNAME\n"
          "  rename   renames the printer and migrates its settings: every section of the old name\n"
          "           is carried to the new one, the install stamps and published names follow\n"
          "       vplxstore csr-clean --printer NAME\n"
          "  csr-clean  removes the sections and job-code values that client mirror queues\n"
          "           (\"\\\\CSR|server\\queue\") left, and lists what it removed\n",
          to);
}

// ---- snapshots ------------------------------------------------------------------------------------

typedef std::map<std::u16string, std::string> Snapshot;

static void AddFile(Snapshot* s, const std::u16string& path)
{
    char host[4096];
    std::string bytes, why;
    if (PlatMapPathToHost(path.c_str(), host, sizeof host) && ToolReadFile(host, 64u << 20, &bytes, &why))
        (*s)[path] = bytes;
}

static void AddFolder(Snapshot* s, const WCHAR* folder)
{
    if (!folder[0]) return;
    std::u16string dir = folder;
    if (dir.back() != u'\\') dir += u'\\';
    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileW((dir + u"*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) AddFile(s, dir + fd.cFileName);
    while (FindNextFileW(f, &fd));
    FindClose(f);
}

static void AddKeys(Snapshot* s, HKEY root, const char16_t* rootName)
{
    static const char16_t* const keys[] = {u"JCBillingCode",    u"JCDocBoxPassword", u"JCInfo1",        u"JCJobID",
                                           u"JCOwnerID",        u"JCPrintPassword",  u"JCUserID",       u"JCUserName",
                                           u"JCDriverLanguage", u"JCDriverPDL",      u"JCDriverVersion"};
    for (const char16_t* k : keys) {
        std::u16string path = std::u16string(u"SOFTWARE\\ZANDO\\JOBCODE\\") + k;
        HKEY key;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        WCHAR name[16384];
        for (DWORD i = 0;; i++) {
            DWORD n = 16384;
            if (RegEnumValueW(key, i, name, &n, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
            (*s)[std::u16string(rootName) + u"\\" + path + u" value \"" + name + u"\""] = "";
        }
        RegCloseKey(key);
    }
}

static Snapshot Take(HANDLE printer)
{
    Snapshot s;
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (LocGetDataDirByHandle(dir, MAX_PATH, printer)) AddFolder(&s, dir);
    dir[0] = 0;
    if (LocGetUserDirByHandle(dir, MAX_PATH, printer)) AddFolder(&s, dir);
    if (LocGetVplxIniPathToBuffer(dir, MAX_PATH)) AddFile(&s, dir);
    AddKeys(&s, HKEY_CURRENT_USER, u"HKEY_CURRENT_USER");
    AddKeys(&s, HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE");
    return s;
}

// Prints one line per changed, new or removed entry; "nothing changed" when there is none.
static void Report(const Snapshot& before, const Snapshot& after)
{
    int lines = 0;
    for (const auto& a : after) {
        auto b = before.find(a.first);
        if (b == before.end()) printf("new      %s\n", ToolUtf8(a.first.c_str()).c_str()), lines++;
        else if (b->second != a.second) printf("changed  %s\n", ToolUtf8(a.first.c_str()).c_str()), lines++;
    }
    for (const auto& b : before)
        if (!after.count(b.first)) printf("removed  %s\n", ToolUtf8(b.first.c_str()).c_str()), lines++;
    if (!lines) puts("nothing changed");
}

// ---- the verbs ---------------------------------------------------------------------------------------

static HANDLE Open(const std::u16string& name)
{
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    HANDLE printer = NULL;
    if (!OpenPrinterW((LPWSTR)name.c_str(), &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s\n", kTool,
                ToolUtf8(name.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str());
        return NULL;
    }
    return printer;
}

static int UpgradeCheck(HANDLE printer)
{
    Snapshot before = Take(printer);
    INT32 r = InstCheckUpgradeAndMigrate(printer, INST_CHECK_CONNECTION, NULL, NULL);
    DWORD why = GetLastError();
    Report(before, Take(printer));
    if (r != 1) {
        // A write the disk refused names its reason; any other stop names the steps that can stop it.
        if (why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL || why == ERROR_WRITE_FAULT ||
            why == ERROR_ACCESS_DENIED)
            fprintf(
                stderr,
                "%s: the upgrade check stopped: its writes could not reach the disk (%s); the entry points would give up\n",
                kTool, ToolErrorText(why).c_str());
        else
            fprintf(stderr,
                    "%s: the upgrade check stopped: a step could not be completed (a path, the driver's mutex "
                    "or a settings file); the entry points would give up\n",
                    kTool);
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

static int CsrClean(HANDLE printer)
{
    Snapshot before = Take(printer);
    if (!InstTakeMutex()) {
        fprintf(stderr, "%s: the driver's mutex is held by another process: nothing was cleaned\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    INT32 r = InstCleanCsrEntries(printer, NULL, TRUE, INST_CSR_UPGRADE);
    BOOL released = InstReleaseMutex();
    DWORD why = GetLastError();
    Report(before, Take(printer));
    if (!released) {
        fprintf(stderr, "%s: the clean-up could not reach the disk (%s): the files keep what they held\n", kTool,
                ToolErrorText(why).c_str());
        return TOOL_EXIT_FAILED;
    }
    if (r != 0) {
        fprintf(stderr, "%s: the printer's information could not be read: nothing was cleaned\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

static int Rename(const std::u16string& from, const std::u16string& to)
{
    HANDLE printer = Open(from);
    if (!printer) return TOOL_EXIT_FAILED;
    // An installed printer has its name recorded; one the driver never saw gets it now, so that the
    // migration knows the old name.
    WCHAR recorded[REG_PRINTER_NAME_CHARS];
    if (!RegGetPrinterNameValueAlt(printer, recorded)) RegSetPrinterNameValue(printer, NULL);
    Snapshot before = Take(printer);
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    BOOL renamed = FALSE;
    DWORD err = ERROR_NOT_ENOUGH_MEMORY;
    if (pi) {
        pi->pPrinterName = (LPWSTR)to.c_str();
        renamed = SetPrinterW(printer, 2, (LPBYTE)pi, 0);
        if (!renamed) err = GetLastError();
        UtilFreeGlobal(pi);
    }
    if (!renamed) {
        fprintf(stderr, "%s: cannot rename \"%s\" to \"%s\": %s\n", kTool, ToolUtf8(from.c_str()).c_str(),
                ToolUtf8(to.c_str()).c_str(), ToolErrorText(err).c_str());
        ClosePrinter(printer);
        return TOOL_EXIT_FAILED;
    }
    DriverContext* ctx = CtxCreate(
        {.printer = printer, .secondPrinter = printer, .flags = CTX_MODE_BARE, .kind = CTX_KIND_UI});
    INT32 migrated = ctx ? InstMigrateRenamedPrinter(ctx) : 0;
    if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    Report(before, Take(printer));
    ClosePrinter(printer);
    if (!migrated) {
        fprintf(stderr,
                "%s: \"%s\" was renamed but its settings were not migrated (a connection, a client queue, "
                "an unchanged name, or a copy that failed); the driver tries again at its next use\n",
                kTool, ToolUtf8(to.c_str()).c_str());
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

int StoreUpgradeVerb(int argc, char** argv)
{
    std::string verb = argv[1];
    std::u16string printerName, from, to;
    for (int i = 2; i < argc; i++) {
        bool value = i + 1 < argc;
        if (verb != "rename" && !strcmp(argv[i], "--printer") && value) printerName = ToolWide(argv[++i]);
        else if (verb == "rename" && !strcmp(argv[i], "--from") && value) from = ToolWide(argv[++i]);
        else if (verb == "rename" && !strcmp(argv[i], "--to") && value) to = ToolWide(argv[++i]);
        else {
            static const char* const valueOptions[] = {"--printer", "--from", "--to", NULL};
            return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        }
    }
    int rc;
    if (verb == "rename") {
        if (from.empty() || to.empty()) {
            fprintf(stderr, "%s: rename needs --from NAME and --to NEWNAME (vplxstore --help shows how)\n", kTool);
            return TOOL_EXIT_USAGE;
        }
        rc = Rename(from, to);
    } else {
        if (printerName.empty()) {
            fprintf(stderr, "%s: --printer NAME is needed (vplxstore --help shows how)\n", kTool);
            return TOOL_EXIT_USAGE;
        }
        HANDLE printer = Open(printerName);
        if (!printer) return TOOL_EXIT_FAILED;
        rc = verb == "upgrade-check" ? UpgradeCheck(printer) : CsrClean(printer);
        ClosePrinter(printer);
    }
    CtxCachePurge(TRUE);
    EnvTermLocks();
    return rc;
}
