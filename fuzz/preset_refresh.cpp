// Fuzz target of the user's preset list as the lock upkeep and the one-time preset refresh read
// it: the user settings file (its list section names the preset files, its printer section the
// default file), the default file (its language section lists the shipped presets), a preset file
// in the user's folder and one outside the driver's folders. The input has five parts
// (fuzz/model_printer.h's separator):
//   1. the user settings file;          2. the default file C:\fuzz\default.vsu;
//   3. the user's file <user folder>\a.vsu;  4. the file C:\fuzz\outside\b.vsu;
//   5. byte 0: the six lock bits of the preset settings, and in bit 6 the resolution lock of the
//      quality files (the list section's "QualityList%d"); byte 1: the mode of the refresh step
//      (document, applied or device; no window is shown).
// Whatever the files hold: the lock upkeep of the presets and of the quality files writes no file outside the driver's and the user's
// folders, the conflict check of a file leaves the settings as they were, the refresh answers 0
// or 1 and a refresh that went through leaves a list of at most 16 entries, and every text setting stays ended in its size.
#include "model_printer.h"
#include <string>
#include "features/limit_locks.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "storage/preset_list.h"
#include "storage/preset_refresh.h"

namespace {
using fuzzprinter::Check;
const WCHAR kDefault[] = u"C:\\fuzz\\default.vsu";
const WCHAR kOutside[] = u"C:\\fuzz\\outside\\b.vsu";
const UINT16 kLockBits[] = {
    ITEM_vdmLock000InfoBitTray,   ITEM_vdmLock000InfoBitMedia,     ITEM_vdmLock000InfoBitNupKind,
    ITEM_vdmLock000InfoBitDuplex, ITEM_vdmLock000InfoBitPrintType, ITEM_vdmLock001InfoBitColor,
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 5);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini && ini[0]);
    WCHAR dir[MAX_PATH];
    Check(LocGetUserDir(dir, MAX_PATH, ctx) > 0);
    std::u16string own = std::u16string((const char16_t*)dir) + u"\\a.vsu";
    fuzzprinter::WriteFileBytes(ini, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(kDefault, parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)own.c_str(), parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes(kOutside, parts[3].data(), parts[3].size());
    BYTE bits = parts[4].empty() ? 0 : (BYTE)parts[4][0];
    for (size_t i = 0; i < sizeof kLockBits / sizeof kLockBits[0]; i++)
        ItemSetStoredValueById(ctx, kLockBits[i], (bits >> i) & 1, NULL);

    ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitResolution, (bits >> 6) & 1, NULL);

    PgLimitWritePresetLocks(ctx);
    Check(fuzzprinter::ReadFileBytes(kOutside) == parts[3]);
    PgLimitEvent(ctx, EVENT_QUALITY_LOCKS, NULL, NULL);  // the quality files' lock upkeep
    Check(fuzzprinter::ReadFileBytes(kOutside) == parts[3]);

    const fuzzprinter::SavedSettings before(ctx);
    INT32 clear = PresetCheckNoConflict((LPCWSTR)own.c_str(), ctx);
    Check(clear == 0 || clear == 1);
    Check(fuzzprinter::SavedSettings(ctx) == before);

    INT32 refreshed = PresetRefreshRun(ctx, 0);
    Check(refreshed == 0 || refreshed == 1);
    if (refreshed) {
        INT32 count = PresetGetCount(ctx);
        Check(count >= 0 && count <= PRESET_LIST_MAX);
    }
    // The step that decides from the user's file whether the refresh is due, and runs it once.
    INT32 mode = parts[4].size() > 1 ? (BYTE)parts[4][1] % 3 : PRESET_REFRESH_MODE_APPLIED;
    // A step that finds the refresh done (or not due) leaves the list as the file had it, whatever
    // its count says; one that runs the refresh leaves a count the list can hold.
    INT32 listed = PresetGetCount(ctx);
    Check(PresetRefreshStep(ctx, mode) == 1);
    INT32 after = PresetGetCount(ctx);
    Check(after == listed || (after >= 0 && after <= PRESET_LIST_MAX));
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
