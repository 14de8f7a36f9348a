// Fuzz target of the bundle export as the settings-file dialog runs it: the user settings file
// names the presets, quality sets, custom sizes and watermarks that go into the bundle, and the
// export copies their sections and files. The input has up to four parts (fuzz/model_printer.h's
// separator): the user settings file of the printer, a member file C:\fuzz\member.vsu that
// its lists may name, and, when the third is not empty, the mark of a bundle folder an export
// killed before it finished left in the data directory (which names a list file) and the list
// file C:\fuzz\saved\killed.txt; the next export finishes or removes that folder, so its
// mark is gone afterwards. Whatever they hold: an export that fails leaves no folder once the caller
// deleted it, and an export that succeeds leaves a list file beside the saved file whose
// removal takes the bundle folder with it. The administrator's locks are then taken out of the
// bundle's members, and the preset list's names are searched: an entry found lies in the list.
#include "model_printer.h"
#include <filesystem>
#include <string>
#include "settings/base/loc_files.h"
#include "features/limit_locks.h"
#include "features/preset_module.h"
#include "storage/bundle_export.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"

namespace {
using fuzzprinter::Check;
const WCHAR kSaved[] = u"C:\\fuzz\\saved\\mine.vsu";

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static const std::u16string ini = [&] {
        LPCWSTR path = LocGetUserIniPath(ctx);
        Check(path && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    static const std::string saved = [] {
        std::string host = fuzzprinter::HostPath(kSaved);
        return host.substr(0, host.rfind('/'));
    }();
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    fuzzprinter::WriteFileBytes((LPCWSTR)ini.c_str(), parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\member.vsu", parts[1].data(), parts[1].size());
    std::error_code ec;
    std::filesystem::remove_all(saved, ec);
    std::filesystem::create_directories(saved, ec);
    static const std::u16string killed = [&] {
        WCHAR dir[MAX_PATH];
        Check(LocGetVplxDataDir(dir, MAX_PATH, ctx) && dir[0]);
        return std::u16string((const char16_t*)dir) + u"\\vplx\\20260101000000killed";
    }();
    const std::u16string mark = killed + u"\\~export.tmp";
    if (!parts[2].empty()) {
        fuzzprinter::WriteFileBytes((LPCWSTR)(killed + u"\\killed.vsu").c_str(), "", 0);
        fuzzprinter::WriteFileBytes((LPCWSTR)mark.c_str(), parts[2].data(), parts[2].size());
        fuzzprinter::WriteFileBytes(u"C:\\fuzz\\saved\\killed.txt", parts[3].data(), parts[3].size());
    }

    WCHAR bundle[MAX_PATH], list[MAX_PATH];
    EnvLockGlobalMutex(ctx);
    BOOL made = BundleMakeExportPath(kSaved, bundle, ctx);
    Check(!made || !Exists((LPCWSTR)mark.c_str()));
    std::string killedHost = fuzzprinter::HostPath((LPCWSTR)mark.c_str());
    std::filesystem::remove_all(killedHost.substr(0, killedHost.rfind('/')), ec);
    if (made) {
        Check(bundle[0] != 0 && Exists(bundle) == FALSE);
        if (!VsuSaveFile(ctx->printer, bundle, VSU_SAVE_LANGUAGE, ctx) || !BundleExport(kSaved, bundle, ctx)) {
            BundleDeleteFolder(bundle);
            Check(!Exists(bundle));
        } else {
            Check(Exists(bundle));
            // The administrator's locks come out of the bundle's members.
            PgLimitStripBundlePresetLocks(ctx, bundle);
            PgLimitStripBundleQualityLocks(ctx, bundle);
            Check(BundleListFilePath(kSaved, list) && Exists(list));
            Check(BundleDeleteByList(kSaved) == 1);
            Check(!Exists(list) && !Exists(bundle));
        }
    }
    // The target removes the killed export's folder behind the driver's back: a write held for a
    // file in it then finds no folder as the mutex goes, the one reason the release may give here.
    if (!EnvUnlockGlobalMutex(ctx)) {
        DWORD why = GetLastError();
        Check(why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND);
    }
    // The preset list's names: a found entry lies inside the list.
    INT32 count = PresetGetCount(ctx);
    for (LPCWSTR name : {(LPCWSTR)u"Draft two-up", (LPCWSTR)u""}) {
        INT32 found = PgPresetFindByName(ctx, name, 1);
        Check(found == -1 || (found >= 0 && found < count));
    }
    INT32 twice = PgPresetFindDuplicateName(ctx, -1, NULL);
    Check(twice == -1 || (twice > 0 && twice < count));
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
