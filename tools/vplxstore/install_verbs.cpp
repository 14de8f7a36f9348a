// The install verbs of vplxstore (install_verbs.h).
#include "install_verbs.h"
#include "file_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "settings/base/env.h"
#include "settings/items/items.h"
#include "storage/bundle_export.h"
#include "install/inst_default_files.h"
#include "install/inst_directives.h"
#include "install/inst_identity.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";
static const size_t kMaxIniBytes = 1u << 20;

bool StoreParseClock(const char* text, SYSTEMTIME* time)
{
    if (!text || strlen(text) != 14) return false;
    int v[14];
    for (int i = 0; i < 14; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        v[i] = text[i] - '0';
    }
    int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    int month = v[4] * 10 + v[5], day = v[6] * 10 + v[7];
    int hour = v[8] * 10 + v[9], minute = v[10] * 10 + v[11], second = v[12] * 10 + v[13];
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    if (month == 2 && day == 29 && (year % 4 != 0 || (year % 100 == 0 && year % 400 != 0))) return false;
    memset(time, 0, sizeof *time);
    time->wYear = (WORD)year;
    time->wMonth = (WORD)month;
    time->wDay = (WORD)day;
    time->wHour = (WORD)hour;
    time->wMinute = (WORD)minute;
    time->wSecond = (WORD)second;
    return true;
}

// The files of the bundle's folder in name order.
static std::vector<std::u16string> FolderFiles(LPCWSTR bundle)
{
    std::vector<std::u16string> names;
    std::u16string folder(bundle, PathGetBaseName(bundle));
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + u"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(folder + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The export, under the named mutex its caller holds; the bundle's folder into bundle.
static int ExportBundle(DriverContext* ctx, const std::u16string& savedFile, WCHAR* bundle)
{
    if (!BundleMakeExportPath(savedFile.c_str(), bundle, ctx)) {
        fprintf(stderr,
                "%s: no bundle folder could be made for \"%s\": the data directory is unknown, too long for "
                "the bundle's names, or cannot be written\n",
                kTool, ToolUtf8(savedFile.c_str()).c_str());
        return TOOL_EXIT_FAILED;
    }
    // As the settings-file dialog saves (its sheet's settings are merged, the locked values in
    // place): the bundle file's settings, the bundle, the user's file.
    StoreApplyLockedValues(ctx);
    if (!VsuSaveFile(ctx->printer, bundle, VSU_SAVE_LANGUAGE, ctx) || !BundleExport(savedFile.c_str(), bundle, ctx)) {
        BundleDeleteFolder(bundle);
        fprintf(stderr,
                "%s: the bundle of \"%s\" could not be written: a preset or quality file of the printer's "
                "lists is missing, a section cannot be copied, or the folder of the saved file does not exist\n",
                kTool, ToolUtf8(savedFile.c_str()).c_str());
        return TOOL_EXIT_FAILED;
    }
    if (!VsuSaveFile(ctx->printer, savedFile.c_str(), 0, ctx)) {
        fprintf(stderr, "%s: the bundle was written but the setting file \"%s\" could not be saved\n", kTool,
                ToolUtf8(savedFile.c_str()).c_str());
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

int StoreBundle(DriverContext* ctx, const std::u16string& savedFile)
{
    WCHAR bundle[MAX_PATH];
    bundle[0] = 0;
    // The whole export holds the named mutex (BundleMakeExportPath); what is held under it
    // reaches the disk as it goes, or the export failed.
    EnvLockGlobalMutex(ctx);
    int rc = ExportBundle(ctx, savedFile, bundle);
    if (!EnvUnlockGlobalMutex(ctx) && rc == TOOL_EXIT_OK) {
        fprintf(stderr, "%s: the setting file \"%s\" and its bundle could not be written: %s\n", kTool,
                ToolUtf8(savedFile.c_str()).c_str(), ToolErrorText(GetLastError()).c_str());
        return TOOL_EXIT_FAILED;
    }
    if (rc != TOOL_EXIT_OK) return rc;
    printf("bundle %s\n", ToolUtf8(bundle).c_str());
    for (const std::u16string& f : FolderFiles(bundle)) printf("  %s\n", ToolUtf8(PathGetBaseName(f.c_str())).c_str());
    WCHAR list[MAX_PATH];
    if (BundleListFilePath(savedFile.c_str(), list)) printf("list file %s\n", ToolUtf8(list).c_str());
    return TOOL_EXIT_OK;
}

// The settings the directives touch, as text.
static const struct {
    UINT16 id;
    const char* name;
} kShown[] = {
    {ITEM_vdmUserCode, "user code"},
    {ITEM_vdmLogCodeUse, "log code use"},
    {ITEM_vdmPrintLog, "print log"},
    {ITEM_vdmUserID, "user ID"},
    {ITEM_vdmOwnerName, "owner"},
    {ITEM_wdmAuthenticationUserName, "authentication user"},
    {ITEM_vdmPrnFuncAuthenticationMode, "authentication mode"},
    {ITEM_vdmPrnFuncAuthenticationSecureMode, "secure mode"},
    {ITEM_vdmBatchInst, "batch install"},
};

static std::string ItemText(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return "(no item)";
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT) {
        std::u16string buf(ItemStringCapacity(d) + 1, u'\0');
        ItemGetString(ctx, d, buf.data());
        return "\"" + ToolUtf8(buf.c_str()) + "\"";
    }
    return std::to_string((long long)ItemGetOptionValue(ctx, d));
}

int StoreDirectives(DriverContext* ctx, const char* hostIni)
{
    std::string bytes, why;
    if (!ToolReadFile(hostIni, kMaxIniBytes, &bytes, &why)) {
        fprintf(stderr, "%s: %s: %s\n", kTool, hostIni, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    char host[4096];
    if (!ini || !ini[0] || !section || !section[0] || !PlatMapPathToHost(ini, host, sizeof host) ||
        !ToolWriteFile(host, bytes.data(), bytes.size(), &why)) {
        fprintf(stderr, "%s: the install-state INI of the machine root %s cannot be written%s%s\n", kTool, PlatGetRootDir(),
                why.empty() ? "" : ": ", why.c_str());
        return TOOL_EXIT_FAILED;
    }
    std::vector<std::string> before;
    for (const auto& s : kShown) before.push_back(ItemText(ctx, s.id));
    printf("directives for \"%s\": %s\n", ToolUtf8(section).c_str(), InstBatchSettingsPresent(ctx) ? "present" : "none");

    // The order of printer initialisation.
    InstApplyModelDirDirectives(ctx->printer, section, ctx, NULL);
    InstApplyVplxIniDirDirectives(ctx->printer, section, NULL);
    InstInstallDefaultFiles(ctx, 0);
    INT32 directives = InstApplyBatchDirectives(ctx);
    INT32 bundle = directives ? InstApplyBatchBundle(0, ctx, FALSE) : 0;
    printf("directives step %d, bundle step %d%s\n", directives, bundle,
           (!directives || !bundle) ? ", then the model's default bundle" : "");
    if (!directives || !bundle) InstApplyModelDefaultBundle(0, 1, ctx);

    for (size_t i = 0; i < sizeof kShown / sizeof kShown[0]; i++) {
        std::string after = ItemText(ctx, kShown[i].id);
        printf("  %-22s %s%s\n", kShown[i].name, after.c_str(),
               after == before[i] ? "" : (" (was " + before[i] + ")").c_str());
    }
    UINT32 done = 0;
    printf("printer data BatchInstallDone: %s\n",
           InstGetBatchInstallDoneFlag(ctx->printer, &done) ? std::to_string(done).c_str() : "(none)");
    WCHAR value[MAX_PATH];
    static const char16_t* const kRegistry[] = {u"_VPLXDirectory", u"SpoolDirectory"};
    for (const char16_t* name : kRegistry) {
        value[0] = 0;
        if (RegReadDriverRegistry(name, value, sizeof value))
            printf("registry %s: \"%s\"\n", ToolUtf8(name).c_str(), ToolUtf8(value).c_str());
    }
    static const char16_t* const kData[] = {u"SpoolDirectory", u"_VPLXDirectoryClient"};
    for (const char16_t* name : kData)
        if (PrnDataGetText(ctx->printer, name, value, MAX_PATH))
            printf("printer data %s: \"%s\"\n", ToolUtf8(name).c_str(), ToolUtf8(value).c_str());
    printf("[%s] after:\n", ToolUtf8(section).c_str());
    std::u16string keys(32768, u'\0');
    DWORD n = GetPrivateProfileSectionW(section, keys.data(), (DWORD)keys.size(), ini);
    for (DWORD i = 0; i < n;) {
        std::u16string line(keys.c_str() + i);
        printf("  %s\n", ToolUtf8(line.c_str()).c_str());
        i += (DWORD)line.size() + 1;
    }
    return TOOL_EXIT_OK;
}
