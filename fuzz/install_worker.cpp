// Fuzz target of what a new local printer's set-up reads as the printer initialisation worker
// runs it: the printer's section of the install-state INI "VPLX.ini" with its directives, the
// settings bundle it may name (C:\fuzz\set.vsb) and a container of a bundle's members
// (C:\fuzz\set.vsc), the user settings file the set-up writes its marks into and the model INI
// of the driver directory (the shipped one with the input's text after it). A run either goes to
// its end or is cut after the step that applies the directives and the bundle (the worker's
// checkpoint seam), as a process killed there would stop; a whole run may be followed by the
// per-user copy's version check, which points the user's job-merge and preview folders at the
// per-user directory.
// The input: a byte (bit 0: the run goes to its end, else it is cut; bit 1: the per-user check
// after a whole run), then five parts (fuzz/model_printer.h's separator): the install-state INI,
// the bundle, the container, the user settings file, the model INI's added text.
// Whatever they hold: the run answers 1. The bundle the printer's section names is the same
// whether asked for the context's printer or for its printer record. Once the step of the
// directives ran (it writes the user's "PresetRefresh"), the user and owner directives are gone
// from the section, applied or not (and the authentication directives with the authentication
// feature), and a "DefaultVsu" that named a bundle is gone as well. The marks that tell the
// printer is set up are written only at the end: a run cut short leaves the printer data
// "BatchInstallDone" unwritten and the user settings file's "BatchInstallDone" as it was, with
// its mark of a run under way; a whole run removes that mark and leaves the user settings
// file's "BatchInstallDone" equal to the printer data's. After the per-user check that found
// both settings-file versions, "DrvDefJobMergePath" and "DrvDefPreviewPath" of the per-user file
// are the per-user directory followed by "\VHP" and "\PREVIEW".
#include "model_printer.h"
#include <string>
#include "install/inst_upgrade.h"
#include "install/inst_worker.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/reg_values.h"
#include "settings/items/item_tables.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"

namespace {
using fuzzprinter::Check;

// The worker's checkpoint after the step that applies the directives and the bundle.
const INT32 kCutAfterDirectives = 8;
const char16_t kAbsent[] = u"\x01(absent)";

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }

std::u16string Wide(LPCWSTR text) { return text ? std::u16string((const char16_t*)text) : std::u16string(); }

// A key's text as the INI holds it; kAbsent when the key is not there.
std::u16string Key(const std::u16string& file, LPCWSTR section, LPCWSTR key)
{
    WCHAR buf[1024];
    GetPrivateProfileStringW(section, key, (LPCWSTR)kAbsent, buf, 1024, (LPCWSTR)file.c_str());
    return Wide(buf);
}

bool Present(const std::u16string& value) { return value != kAbsent; }

// A value that names something: not empty, shorter than a path, no control characters.
bool NamesSomething(const std::u16string& value)
{
    if (!Present(value) || value.empty() || value.size() >= MAX_PATH) return false;
    for (char16_t c : value)
        if (c < 0x20) return false;
    return true;
}

bool PrinterDone(HANDLE printer, UINT32* value)
{
    *value = 0;
    return PrnDataGetValue(printer, value, sizeof *value, TEXT("BatchInstallDone")) != FALSE;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzprinter::Printer();
    DriverContext* ctx = Context();
    if (!data) return 0;
    fuzzprinter::Bytes in(data, size);
    UINT32 how = in.Take(1);
    std::string rest = in.Rest();
    std::vector<std::string> parts = fuzzprinter::Split((const uint8_t*)rest.data(), rest.size(), 6);
    static const std::u16string stateIni = Wide(LocGetVplxIniPath(ctx));
    static const std::u16string modelIni = Wide(LocGetModelIniPath(ctx));
    static const std::u16string userIni = Wide(LocGetUserIniPath(ctx));
    static const std::u16string section = Wide(LocGetPrinterName(ctx));
    static const std::u16string language = Wide(UsetGetLanguageSection(ctx));
    static const std::u16string perUser = [] {
        WCHAR own[MAX_PATH];
        Check(LocGetUserIniPathByHandle(own, NULL, 1, fuzzprinter::Printer()) && own[0]);
        return Wide(own);
    }();
    Check(!stateIni.empty() && !modelIni.empty() && !userIni.empty() && !section.empty() && !language.empty());
    // The user's own file is another than the one the set-up writes (the input's parts stay apart).
    Check(perUser != userIni);
    static const std::string modelShipped = fuzzprinter::ReadFileBytes((LPCWSTR)modelIni.c_str());
    LPCWSTR sec = (LPCWSTR)section.c_str();
    fuzzprinter::WriteFileBytes((LPCWSTR)stateIni.c_str(), parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\set.vsb", parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\set.vsc", parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)userIni.c_str(), parts[3].data(), parts[3].size());
    std::string model = modelShipped + "\r\n" + parts[4];
    fuzzprinter::WriteFileBytes((LPCWSTR)modelIni.c_str(), model.data(), model.size());
    fuzzprinter::WriteFileBytes((LPCWSTR)perUser.c_str(), parts[5].data(), parts[5].size());
    // The step of the directives writes this key: its presence afterwards tells that it ran.
    WritePrivateProfileStringW(sec, TEXT("PresetRefresh"), NULL, (LPCWSTR)userIni.c_str());
    WCHAR doneName[] = TEXT("BatchInstallDone");
    DeletePrinterDataW(printer, doneName);
    InstClearInitPending(printer);

    // The bundle the section names, for the context's printer and for its record.
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    Check(info != NULL);
    WCHAR byContext[MAX_PATH], byRecord[MAX_PATH];
    BOOL named = InstBatchGetDefaultVsu(byContext, ctx);
    Check(InstBatchGetDefaultVsuFromInfo(byRecord, ctx, info) == named);
    if (named) Check(lstrcmpW(byContext, byRecord) == 0);
    std::u16string bundleBefore = Key(stateIni, sec, TEXT("DefaultVsu"));
    std::u16string userDoneBefore = Key(userIni, sec, TEXT("BatchInstallDone"));

    bool whole = how & 1;
    InstSetWorkerCut(whole ? 0 : kCutAfterDirectives);
    INT32 run = InstInitializePrinter(printer, NULL, INST_TYPE_INITIALIZE, info, NULL);
    BOOL cut = InstWorkerCutReached();
    InstSetWorkerCut(0);
    Check(run == 1);
    Check(cut == (whole ? FALSE : TRUE));

    if (Present(Key(userIni, sec, TEXT("PresetRefresh")))) {
        static const LPCWSTR kAlwaysGone[] = {TEXT("SetUserID"), TEXT("SetOwnerID")};
        static const LPCWSTR kAuthGone[] = {TEXT("SetAuthenticationNetworkKey"), TEXT("SetAuthenticationSecureMode"),
                                            TEXT("SetAuthenticationUserName"), TEXT("SetAuthenticationMode")};
        for (LPCWSTR key : kAlwaysGone) Check(!Present(Key(stateIni, sec, key)));
        if (TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0))
            for (LPCWSTR key : kAuthGone) Check(!Present(Key(stateIni, sec, key)));
        if (NamesSomething(bundleBefore)) Check(!Present(Key(stateIni, sec, TEXT("DefaultVsu"))));
    }
    UINT32 printerDone = 0;
    BOOL printerMarked = PrinterDone(printer, &printerDone);
    if (!whole) {
        Check(!printerMarked);
        Check(Key(userIni, sec, TEXT("BatchInstallDone")) == userDoneBefore);
        Check(InstGetInitPending(printer, NULL) != FALSE);
    } else {
        Check(InstGetInitPending(printer, NULL) == FALSE);
        if (printerMarked) {
            std::string digits = std::to_string((INT32)printerDone);
            Check(Key(userIni, sec, TEXT("BatchInstallDone")) == std::u16string(digits.begin(), digits.end()));
        }
    }

    if (whole && (how & 2)) {
        WCHAR dir[MAX_PATH];
        Check(LocGetUserDirByHandle(dir, MAX_PATH, printer) > 0);
        LPCWSTR lang = (LPCWSTR)language.c_str();
        std::u16string userVersion = Key(perUser, lang, TEXT("VsuVersion"));
        std::u16string commonVersion = Key(userIni, lang, TEXT("VsuVersion"));
        INT32 synced = InstSyncUserVsuVersion(printer, 2, info, NULL);
        Check(synced == 0 || synced == 1);
        bool versions = Present(userVersion) && !userVersion.empty() && Present(commonVersion) && !commonVersion.empty();
        if (synced == 1 && versions) {
            Check(Key(perUser, sec, TEXT("DrvDefJobMergePath")) == Wide(dir) + u"\\VHP");
            Check(Key(perUser, sec, TEXT("DrvDefPreviewPath")) == Wide(dir) + u"\\PREVIEW");
        }
    }
    UtilFreeGlobal(info);
    InstClearInitPending(printer);
    DeletePrinterDataW(printer, doneName);
    return 0;
}
