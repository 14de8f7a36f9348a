// The setting-file verbs of vplxstore (file_verbs.h). The driver reads and writes setting files
// by Windows path; the tool moves the user's host file through a scratch file of the machine
// root's temporary folder, which it removes again.
#include "file_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <string>
#include <vector>

#include "devcomm/bidi.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "storage/prn_store.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/reg_values.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";
static const size_t kMaxFileBytes = 16u << 20;

// Scratch files of runs that were killed before they removed theirs, of a process that has
// ended: "vplxstore-<pid>.vsu", the private copies of its saves ("vplxstore-<pid>.vsu.~vs...")
// and the temporary file through which the import writes it (".vplxstore-<pid>.vsu.<pid>.<n>.tmp").
static void RemoveKilledScratches(const std::string& mine)
{
    size_t slash = mine.rfind('/');
    if (slash == std::string::npos) return;
    std::string dir = mine.substr(0, slash);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        bool temp = !n.empty() && n[0] == '.';
        const char* name = n.c_str() + (temp ? 1 : 0);
        long pid = 0, writer = 0;
        unsigned tag = 0;
        int used = 0, tail = 0;
        if (sscanf(name, "vplxstore-%ld.vsu%n", &pid, &used) != 1 || pid <= 0 || used <= 0) continue;
        std::string scratch = "vplxstore-" + std::to_string(pid) + ".vsu";
        if (scratch.compare(0, std::string::npos, name, (size_t)used) != 0) continue;
        const char* rest = name + used;
        if (temp) {
            if (sscanf(rest, ".%ld.%u.tmp%n", &writer, &tag, &tail) != 2 || rest[tail] != 0 || writer != pid) continue;
        } else if (*rest && strncmp(rest, ".~vs", 4) != 0) {
            continue;
        }
        if (!PlatHostProcessEnded((DWORD)pid)) continue;
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
    }
}

// The scratch file's Windows path and its host path.
static bool Scratch(std::u16string* win, std::string* host)
{
    CreateDirectoryW(u"C:\\Windows", NULL);
    CreateDirectoryW(u"C:\\Windows\\Temp", NULL);
    *win = u"C:\\Windows\\Temp\\vplxstore-" + ToolWide(std::to_string(GetCurrentProcessId()).c_str()) + u".vsu";
    char buf[4096];
    DWORD n = PlatMapPathToHost(win->c_str(), buf, sizeof buf);
    if (!n || n >= sizeof buf) {
        fprintf(stderr, "%s: the machine root %s has no temporary folder for the setting file\n", kTool, PlatGetRootDir());
        return false;
    }
    *host = buf;
    RemoveKilledScratches(*host);
    return true;
}

void StoreApplyLockedValues(DriverContext* ctx)
{
    PrnDataReadLockData(ctx->printer, ctx);
    DmRefreshAfterUserChoice(ctx);
}

int StoreExport(DriverContext* ctx, const char* hostFile)
{
    std::u16string win;
    std::string host, why;
    if (!Scratch(&win, &host)) return TOOL_EXIT_FAILED;
    DeleteFileW(win.c_str());
    // The file holds what the printer prints: a locked printer's file must import into it again.
    StoreApplyLockedValues(ctx);
    INT32 saved = VsuSaveFile(ctx->printer, win.c_str(), 0, ctx);
    std::string bytes;
    bool read = ToolReadFile(host.c_str(), kMaxFileBytes, &bytes, &why);
    DeleteFileW(win.c_str());
    if (!saved || !read) {
        fprintf(stderr, "%s: the settings of \"%s\" could not be saved as a setting file%s%s\n", kTool,
                ToolUtf8(LocGetPrinterName(ctx)).c_str(), read ? "" : ": the file ", read ? "" : why.c_str());
        return TOOL_EXIT_FAILED;
    }
    if (!ToolWriteFile(hostFile, bytes.data(), bytes.size(), &why)) {
        fprintf(stderr, "%s: %s: %s\n", kTool, hostFile, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    printf("exported the settings of \"%s\" to %s (section \"%s\", %zu bytes)\n", ToolUtf8(LocGetPrinterName(ctx)).c_str(),
           hostFile, ToolUtf8(LocGetDriverName(ctx)).c_str(), bytes.size());
    return TOOL_EXIT_OK;
}

// The text of an item's value in the context.
static std::string ValueText(DriverContext* ctx, ItemDescriptor* row)
{
    UINT type = ITEM_TYPE(row->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT) {
        std::vector<WCHAR> text(ItemStringCapacity(row) + 1);
        ItemGetString(ctx, row, text.data());
        return "\"" + ToolUtf8(text.data()) + "\"";
    }
    return std::to_string((long long)ItemReadStoredValue(ctx, row));
}

static const char* StatusText(INT32 status)
{
    switch (status) {
    case VSU_STATUS_REFUSED: return "its header is not of this model, driver version and display language";
    case VSU_STATUS_UNREADABLE: return "it cannot be read";
    case VSU_STATUS_LOCKED: return "it holds settings that differ from the administrator's locked settings";
    default: return "some of its settings could not be read";
    }
}

// Whether the canonical text of a file has a line "VsuVersion=...", which every saved section of
// a printer's settings starts with.
static bool HasVersionLine(const WCHAR* text)
{
    static const char16_t kKey[] = u"VsuVersion=";
    const size_t keyLength = sizeof kKey / sizeof kKey[0] - 1;
    bool lineStart = true;
    for (const WCHAR* p = text; *p; p++) {
        if (lineStart) {
            size_t n = 0;
            while (n < keyLength && p[n] == (WCHAR)kKey[n]) n++;
            if (n == keyLength) return true;
        }
        lineStart = *p == u'\n' || *p == u'\r';
    }
    return false;
}

int StoreImport(DriverContext* ctx, const char* hostFile, bool diff)
{
    std::string bytes, why, host;
    std::u16string win;
    if (!ToolReadFile(hostFile, kMaxFileBytes, &bytes, &why)) {
        fprintf(stderr, "%s: %s: %s\n", kTool, hostFile, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    // A file that is no setting file at all is named as such, not as one of another printer.
    if (bytes.empty()) {
        fprintf(stderr, "%s: %s is empty: it is not a setting file (vplxstore export writes one)\n", kTool, hostFile);
        return TOOL_EXIT_FAILED;
    }
    // A sealed section cut short or changed anywhere: refused before anything is read, with its
    // name.
    WCHAR* text = VsuParseText((const BYTE*)bytes.data(), (DWORD)bytes.size());
    WCHAR broken[128];
    INT32 seal = text ? VsuCheckFileSeals(text, broken, 128) : VSU_SEAL_NONE;
    bool parsed = text != NULL, settings = parsed && HasVersionLine(text);
    VsuFreeFileText(text);
    if (seal == VSU_SEAL_BROKEN) {
        fprintf(stderr,
                "%s: %s was not loaded: its section [%s] is cut short or damaged (a line of it was lost "
                "or changed since it was saved: its seal \"VsuSealEnd\" does not match its lines)\n",
                kTool, hostFile, ToolUtf8(broken).c_str());
        return TOOL_EXIT_FAILED;
    }
    if (parsed && !settings) {
        fprintf(stderr,
                "%s: %s is not a setting file: no section of it has the VsuVersion line a saved printer's "
                "settings start with (vplxstore export writes one)\n",
                kTool, hostFile);
        return TOOL_EXIT_FAILED;
    }
    if (!Scratch(&win, &host)) return TOOL_EXIT_FAILED;
    if (!ToolWriteFile(host.c_str(), bytes.data(), bytes.size(), &why)) {
        fprintf(stderr, "%s: the setting file could not be put into the machine root: %s\n", kTool, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    // The printer's settings as every merge gives them: the administrator's locked values in
    // place, which the file must agree with to be taken.
    StoreApplyLockedValues(ctx);
    UINT size = DmGetBufferSize();
    std::vector<BYTE> before((BYTE*)ctx->values, (BYTE*)ctx->values + size);
    VsuLoadFile(ctx->printer, win.c_str(), VSU_SILENT, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    DeleteFileW(win.c_str());
    if (status != VSU_STATUS_OK) {
        fprintf(stderr, "%s: %s was not loaded: %s\n", kTool, hostFile, StatusText(status));
        return TOOL_EXIT_FAILED;
    }
    // The public fields derived from the items, as the document sheet's commit derives them before
    // it keeps a devmode: the file's own dmDuplex must not claim the 2-sided printing that the
    // load's rules or a missing duplex unit refused.
    DmRefreshAfterUserChoice(ctx);
    // The changes, item by item: the old value from the copy taken before the load.
    std::vector<BYTE> after((BYTE*)ctx->values, (BYTE*)ctx->values + size);
    int changed = 0;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (ItemIsListId(row->id)) continue;
        BYTE* p = ItemValuePtr(ctx, row);
        UINT bytesOf = ITEM_SIZE(row->sizeType);
        if (!p || !bytesOf || p < (BYTE*)ctx->values || p + bytesOf > (BYTE*)ctx->values + size) continue;
        size_t at = (size_t)(p - (BYTE*)ctx->values);
        if (!memcmp(before.data() + at, after.data() + at, bytesOf)) continue;
        std::string now = ValueText(ctx, row);
        memcpy(ctx->values, before.data(), size);
        std::string was = ValueText(ctx, row);
        memcpy(ctx->values, after.data(), size);
        if (was == now) continue;
        changed++;
        if (diff) {
            LPCWSTR key = ItemGetKeyName(ctx, (UINT16)row->id);
            printf("  %-40s %s -> %s\n", key ? ToolUtf8(key).c_str() : std::to_string((unsigned long long)row->id).c_str(),
                   was.c_str(), now.c_str());
        }
    }
    // The settings become the queue's default devmode and its stored items.
    PRINTER_INFO_8W pi8 = {(LPDEVMODEW)ctx->values};
    if (!SetPrinterW(ctx->printer, 8, (LPBYTE)&pi8, 0)) {
        fprintf(stderr, "%s: the printer's default settings could not be stored: %s\n", kTool,
                ToolErrorText(GetLastError()).c_str());
        return TOOL_EXIT_FAILED;
    }
    PrnDataSaveClass3And1(ctx->printer, ctx);
    printf("imported %s into \"%s\": %d settings changed\n", hostFile, ToolUtf8(LocGetPrinterName(ctx)).c_str(), changed);
    return TOOL_EXIT_OK;
}

static const char* YesNo(BOOL b) { return b ? "yes" : "no"; }

int StoreDevinfo(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section = NULL;
    BOOL cache = BidiDeviceInfoSection(ctx, path, &section);
    UINT32 flag = 0, exFlag = 0;
    BYTE func = 0;
    BOOL hasFlag = BidiReadFlag(ctx->printer, &flag), hasFunc = BidiReadFunc(ctx->printer, &func);
    DWORD type = 0, needed = 0;
    BOOL hasEx = GetPrinterDataW(ctx->printer, (LPWSTR)u"BidiExFlag", &type, (LPBYTE)&exFlag, 4, &needed) == ERROR_SUCCESS &&
                 needed == 4;
    BOOL connection = DmGetCurServerClientMode(ctx) == 1;
    printf("%-28s %s\n", "printer", ToolUtf8(LocGetPrinterName(ctx)).c_str());
    printf("%-28s %s\n", "connection", YesNo(connection));
    printf("%-28s %s\n", "printer data BidiFlag", hasFlag ? std::to_string(flag).c_str() : "(not set)");
    printf("%-28s %s\n", "printer data BidiFunc", hasFunc ? std::to_string(func).c_str() : "(not set)");
    printf("%-28s %s\n", "printer data BidiExFlag", hasEx ? std::to_string(exFlag).c_str() : "(not set)");
    printf("%-28s %s\n", "printer data writable", YesNo(BidiRewriteBidiFlag(ctx)));
    printf("%-28s %s\n", "cache file", cache ? ToolUtf8(path).c_str() : "(none)");
    BOOL hasCached = cache && BidiHasCachedBidiFlag(ctx), hasCachedEx = cache && BidiHasCachedExFlag(ctx);
    printf("%-28s %s\n", "cached BidiFlag",
           hasCached ? std::to_string(BidiIsCachedBidiFlagSet(ctx) ? 1 : 0).c_str() : "(not cached)");
    printf("%-28s %s\n", "cached BidiFunc", hasCached ? std::to_string(BidiLoadCachedFunc(ctx)).c_str() : "(not cached)");
    printf("%-28s %s\n", "cached BidiExFlag",
           hasCachedEx ? std::to_string(BidiIsCachedExFlagSet(ctx) ? 1 : 0).c_str() : "(not cached)");
    printf("%-28s %s\n", "configuration from", !connection && hasCached ? "the cache" : "printer data");
    printf("%-28s %s\n", "configuration acquired", YesNo(BidiIsAcquired(ctx)));
    printf("%-28s %s\n", "default trays handed over", YesNo(BidiStoreExState(ctx) == 1));
    return TOOL_EXIT_OK;
}
