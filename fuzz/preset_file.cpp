// Fuzz target of the preset and quality files and the user's lists that point to them: a
// shipped preset file's [condition] and [disable] sections and watermark switch (the offer
// checks, and the condition terms parsed from the raw bytes), and a user settings file whose
// preset and quality entries name that file, applied, checked for read-only and given files of
// their own, then copied into a user copy, saved again list by list (presets, quality sets,
// watermarks, custom sizes) and a watermark deleted; the raw bytes also serve as a name of an
// install list to expand; at the end the user copy is offered to the preset list as an install
// offers it (appended under "NoName" when it has no name, only when it is offered and the list
// holds fewer than sixteen entries). The input has two parts (fuzz/model_printer.h): the preset file, then
// the user settings file. After each step every text setting ends inside its size, and the
// list re-saves leave the settings as they were.
#include "model_printer.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/preset_conditions.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "storage/freesize_list.h"
#include "storage/preset_files.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/stamp_list.h"
#include "settings/items/item_language.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        DriverContext* c = fuzzprinter::CreateContext(CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX);
        Check(c != NULL && c->values != NULL && c->items != NULL);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    PresetSnapshot(ctx, NULL, 3);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    static const char16_t kPreset[] = u"C:\\fuzz\\preset.vsd";
    static const char16_t kUserCopy[] = u"C:\\fuzz\\preset.vsr";
    fuzzprinter::WriteFileBytes(kPreset, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(kUserCopy, parts[0].data(), parts[0].size());
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini && ini[0]);
    fuzzprinter::WriteFileBytes(ini, parts[1].data(), parts[1].size());

    // The terms of the raw bytes, as a condition value would hold them.
    std::string text = parts[0].substr(0, 3072);
    for (const char* p = text.c_str();;) {
        char name[260];
        BOOL negate, andOp;
        INT32 n = PresetParseConditionToken(p, name, sizeof name, &negate, &andOp);
        Check(n >= 0 && (size_t)n <= strlen(p));
        Check(strlen(name) < sizeof name);
        if (!name[0]) break;
        p += n;
    }
    PresetOfferedReason(kPreset, ctx);
    PresetCheckWatermarkOff(kUserCopy, ctx);

    // The lists: every entry the file may name, applied twice (the second time from its
    // snapshot), then the other list operations.
    for (INT32 i = 0; i < 4; i++) {
        PresetSelectIndex(ctx, i);
        PresetSelectIndex(ctx, i);
        fuzzprinter::CheckTextsEnded(ctx);
        PresetIsIndexWritable(ctx, i);
        UsetApplyQualityIndex(ctx, i);
        fuzzprinter::CheckTextsEnded(ctx);
    }
    PresetReloadFromDataDir(ctx, 0);
    fuzzprinter::CheckTextsEnded(ctx);

    // The shipped file copied into a user copy of each kind, and its name keys.
    static const char16_t kCopy[] = u"C:\\fuzz\\copy.vsr";
    PresetCopyFile(kCopy, kPreset, VSU_PRESET, ctx);
    PresetCopyFile(kCopy, kPreset, VSU_QUALITY, ctx);
    WCHAR name[INI_KEY_TEXT_CHARS], comment[INI_KEY_TEXT_CHARS];
    InstReadPresetNameComment(kPreset, CtxCopyLanguageCode(ctx), name, comment);
    Check(lstrlenW(name) < INI_KEY_TEXT_CHARS && lstrlenW(comment) < INI_KEY_TEXT_CHARS);
    fuzzprinter::CheckTextsEnded(ctx);

    // Every list saved again: the settings stay as they were, the font lists with the same rows
    // (a restore hands the settings the history's own copies, at other addresses).
    fuzzprinter::SavedSettings before(ctx);
    PresetResaveList(ctx);
    UsetResaveQualityList(ctx);
    UsetResaveStampList(ctx);
    UsetResaveFreeSizeList(ctx);
    Check(fuzzprinter::SavedSettings(ctx) == before);
    INT32 stamps = UsetGetStampCount(ctx);
    if (stamps > 0) {
        UsetDeleteStampIndex(ctx, 0);
        Check(UsetGetStampCount(ctx) == stamps - 1);
    }
    fuzzprinter::CheckTextsEnded(ctx);

    // The first line of the preset file as a name of an install list.
    WCHAR path[MAX_PATH];
    std::string line = parts[0].substr(0, parts[0].find_first_of("\r\n"));
    UtilAnsiToWide(path, line.c_str(), MAX_PATH);
    for (INT32 mode = 0; mode < 2; mode++) {
        WCHAR p[MAX_PATH];
        lstrcpynW(p, path, MAX_PATH);
        INT32 r = PresetExpandPath(p, MAX_PATH, mode, ctx);
        Check(lstrlenW(p) < MAX_PATH && (r != 0) == (p[0] != 0));
    }

    // The user copy offered to the list, with the offer checked and without.
    LPCWSTR list = UsetGetListSection(ctx);
    for (UINT32 flags : {PRESET_APPEND_CHECK_OFFER, 0u}) {
        INT32 n = (INT32)IniGetInt(list, TEXT("Count"), 0, ini);
        bool offered = !(flags & PRESET_APPEND_CHECK_OFFER) || PresetOfferedReason(kUserCopy, ctx) == PRESET_OFFERED;
        Check(PresetAppendChecked(NULL, kUserCopy, u"", u"first\\nsecond", flags, ctx) == 1);
        INT32 after = (INT32)IniGetInt(list, TEXT("Count"), 0, ini);
        if (!offered || n < 0 || n >= PRESET_LIST_MAX) {
            Check(after == n);
            continue;
        }
        Check(after == n + 1);
        WCHAR key[40], value[MAX_PATH];
        IniGetString(list, PresetFormatListKey(key, n, 0), TEXT(""), value, MAX_PATH, ini);
        Check(lstrcmpW(value, kUserCopy) == 0);
        IniGetString(list, PresetFormatListKey(key, n, 1), TEXT(""), value, MAX_PATH, ini);
        Check(lstrcmpW(value, u"NoName") == 0);
        IniGetString(list, PresetFormatListKey(key, n, 2), TEXT(""), value, MAX_PATH, ini);
        Check(lstrcmpW(value, u"first\\nsecond") == 0);
    }
    return 0;
}
