// Fuzz target of the user settings file and of a setting file the user chose, as the printer
// interface reads them: the folder and extension of a job-merge file, whether a chosen setting
// file is one of the printer's presets or quality sets or has the printer's header, the first
// free name of a new preset file, a flag of the file, an entry of the colour-profile list and
// the name and comment of the preset list's entries, read as the preset dialog and as the
// settings' narrow texts take them.
// The document defaults are then synchronised with the file (read, or made from the locked
// defaults, and written back), and the install-state file is asked for the printer's batch
// section; last the printer is taken as renamed from "Old Fuzz", its sections carried to its
// name. The input has four parts (fuzz/model_printer.h's separator):
//   1. a byte: bits 0-5 the profile entry to load (signed), bit 6 the synchronisation of the
//      document defaults, bit 7 the renamed printer (both are slow: they rewrite the files key
//      by key); then the job-merge file name (ANSI);
//   2. the user settings file of the printer;
//   3. the chosen setting file C:\fuzz\chosen.vsu;
//   4. the install-state file.
// Whatever they hold: a merge path is ended inside its buffer, the printer's header is found
// exactly when the printer's section has "VsuVersion", a new preset name ends in ".vsu" inside
// its buffer, the synchronisation leaves the settings as they were, a batch section is found
// only when it has entries, a carried printer records its new name, and every text setting
// stays ended inside its size.
#include "ui_printer.h"
#include <string>
#include "features/quality_profiles.h"
#include "modules/mod_auth_dlg.h"
#include "modules/mod_common.h"
#include "modules/mod_preset_dlg.h"
#include "features/preset_module.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_pages.h"
#include "storage/preset_list.h"
#include "settings/base/loc_files.h"
#include "storage/preset_conditions.h"
#include "storage/preset_files.h"
#include "install/inst_corrections.h"
#include "install/inst_directives.h"
#include "storage/uset_file.h"

namespace {
using fuzzprinter::Check;
const WCHAR kChosen[] = u"C:\\fuzz\\chosen.vsu";

bool Ended(const WCHAR* buf, size_t chars)
{
    for (size_t i = 0; i < chars; i++)
        if (!buf[i]) return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static const std::u16string ini = [&] {
        LPCWSTR path = LocGetUserIniPath(ctx);
        Check(path && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    static const std::u16string state = [] {
        WCHAR path[MAX_PATH];
        Check(LocGetVplxIniPathToBuffer(path, MAX_PATH) && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    fuzzprinter::WriteFileBytes((LPCWSTR)state.c_str(), parts[3].data(), parts[3].size());
    // The locked defaults the synchronisation may write go back to the queue's own.
    static const std::vector<BYTE> lockDefaults = [] {
        std::vector<BYTE> v(65536);
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(fuzzprinter::Printer(), (LPWSTR)u"LockDefaultData", &type, v.data(), (DWORD)v.size(), &needed) !=
            ERROR_SUCCESS)
            needed = 0;
        v.resize(needed);
        return v;
    }();
    if (lockDefaults.empty()) DeletePrinterDataW(fuzzprinter::Printer(), (LPWSTR)u"LockDefaultData");
    else
        SetPrinterDataW(fuzzprinter::Printer(), (LPWSTR)u"LockDefaultData", REG_BINARY, (LPBYTE)lockDefaults.data(),
                        (DWORD)lockDefaults.size());
    fuzzprinter::WriteFileBytes((LPCWSTR)ini.c_str(), parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes(kChosen, parts[2].data(), parts[2].size());
    fuzzprinter::Bytes params(parts[0]);
    UINT32 steps = params.Take(1);
    INT32 entry = (INT32)(steps & 0x3F) - ((steps & 0x20) ? 0x40 : 0);
    std::string merge = params.Rest().substr(0, 64);
    WCHAR name[72];
    int n = MultiByteToWideChar(CP_ACP, 0, merge.data(), (int)merge.size(), name, 71);
    name[n > 0 ? n : 0] = 0;

    for (INT32 capacity : {1, 24, MAX_PATH}) {
        std::vector<WCHAR> path(capacity, u'x');
        PtCheckMergeTarget(ctx, name, path.data(), capacity);
        Check(Ended(path.data(), path.size()));
    }
    WCHAR probe[64];
    GetPrivateProfileStringW(u"VPLX Fuzz", u"VsuVersion", u"*", probe, 64, kChosen);
    BOOL header = VsuHasPrinterHeader(kChosen, ctx);
    if (header != (lstrcmpW(probe, u"*") != 0 ? TRUE : FALSE)) {
        char text[64];
        WideCharToMultiByte(CP_UTF8, 0, probe, -1, text, sizeof text, NULL, NULL);
        fprintf(stderr, "the printer's header: %s, its version read as '%s'\n", header ? "found" : "not found", text);
        abort();
    }
    INT32 registered = DlgIsSettingsFileRegistered(ctx, kChosen);
    Check(registered == 0 || registered == 1);
    std::vector<WCHAR> vsu(USET_VSU_NAME_CHARS, u'x');
    if (UsetMakeNewVsuName(ctx, vsu.data())) {
        Check(Ended(vsu.data(), vsu.size()));
        INT32 length = lstrlenW(vsu.data());
        Check(length > 4 && lstrcmpiW(vsu.data() + length - 4, u".vsu") == 0);
    }
    IniGetFlag((LPCWSTR)ini.c_str(), u"VPLX Fuzz", u"vdmFuncSelectWaterMark");
    // The name and comment of a preset list's entries, as the preset dialog reads them: each
    // ends inside its buffer and its length is the answer.
    static HWND list = [] {
        HWND w = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        Check(w != NULL);
        ModAddEntry(w, u"PresetList1", 0, -1);
        ModAddEntry(w, u"Draft", PG_PRESET_OPTION_FIRST + 2, -1);
        ModAddEntry(w, u"", PG_PRESET_OPTION_FIRST + 100, -1);
        return w;
    }();
    for (INT32 position = 0; position < 4; position++)
        for (INT32 field : {1, 2})
            for (INT32 capacity : {1, 8, 300}) {
                std::vector<WCHAR> out(capacity, u'x');
                INT32 n = PgPresetReadListField(ctx, list, position, field, out.data(), capacity);
                Check(Ended(out.data(), out.size()) && n == lstrlenW(out.data()) && n < capacity);
            }
    // A listed preset's name and comment taken into the settings as narrow texts: each ends
    // inside its buffer (37 and 513 bytes), and an entry outside the list is refused.
    for (INT32 index : {0, 1, 15, 16, -1}) {
        BOOL loaded = DlgLoadPresetTexts(ctx, index);
        Check(!loaded || (index >= 0 && index < DLG_PRESET_LIMIT));
        if (loaded) Check(memchr(PresetGetNameBuffer(ctx), 0, 37) && memchr(PresetGetCommentBuffer(ctx), 0, 513));
    }
    PgQualityLoadProfileEntry(ctx, entry);
    fuzzprinter::CheckTextsEnded(ctx);
    if (steps & 0x40) {
        const fuzzprinter::SavedSettings before(ctx);
        UsetSyncDefaultSection(ctx);
        Check(fuzzprinter::SavedSettings(ctx) == before);
    }
    if (InstBatchSectionPresent(ctx->printer)) {
        WCHAR entries[4];
        Check(GetPrivateProfileSectionW(u"VPLX Fuzz", entries, 4, (LPCWSTR)state.c_str()) > 0);
    }
    // The printer was "Old Fuzz" when its files were written: its sections are carried to its
    // new name, which the queue then records.
    static const char16_t kOld[] = u"Old Fuzz";
    SetPrinterDataW(ctx->printer, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)kOld, sizeof kOld);
    if ((steps & 0x80) && InstMigrateRenamedPrinter(ctx)) {
        WCHAR now[64];
        DWORD type = 0, needed = 0;
        Check(GetPrinterDataW(ctx->printer, (LPWSTR)u"VPLXPrinterName", &type, (LPBYTE)now, sizeof now, &needed) ==
                  ERROR_SUCCESS &&
              lstrcmpiW(now, u"VPLX Fuzz") == 0);
    }
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
