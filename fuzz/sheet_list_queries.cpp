// Fuzz target of the user's lists as the property sheet's modules read them when asked: the
// name of the quality set in use from the language section of its installed copy (the entry's
// file under the user copies' folder with the extension "vsq"), a watermark's locked copy (the
// section "Stamp<n><language>Lock" of the user settings file) loaded under the default lock, and
// the locked copies saved anew for every watermark when the defaults were locked. The input has
// three parts (fuzz/model_printer.h's separator):
//   1. a byte: bits 0-2 the quality set, bit 3 a set in use, bits 4-6 the watermark (0-4),
//      bit 7 the default lock; a byte whose bit 0 saves the locked copies (slow: a file write
//      for each watermark);
//   2. the user settings file;
//   3. the installed copy of the set's file.
// Whatever they hold: the name query changes only the set's name, which is the copy's
// "qualityname" (cut to the name's size) or empty without one, and nothing without a set in
// use; the locked copy is loaded only under the default lock, reaches only the watermark items
// (unless the file names a version to step the settings up from) and selects that watermark; the
// printer's name is back afterwards; the save of the locked copies leaves the settings as they
// were and writes a locked copy for each watermark the list counts; every text setting stays
// ended inside its size.
#include "ui_printer.h"
#include "item_bytes.h"
#include <algorithm>
#include <string>
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/tables/item_ids.h"
#include "storage/quality_list.h"
#include "storage/storage_quality.h"
#include "settings/items/item_language.h"

namespace {
using fuzzitems::CheckOnlyChanged;
using fuzzitems::ItemBytes;
using fuzzprinter::Check;

// The modules' codes: the name of the quality set in use, the locked copy of watermark 0 (the
// next four codes: watermarks 1-4).
const UINT16 kQuerySetName = 311, kQueryStampLock = 318;
const UINT16 kStampLocks = 5;
// The quality sets a list offers, their stored values in the set's setting.
const LONG_PTR kFirstSet = 32;
// The name of a quality set holds at most this many characters.
const size_t kNameChars = 32;

std::u16string Profile(LPCWSTR section, LPCWSTR key, LPCWSTR file, DWORD chars)
{
    std::u16string buf(chars, u'\0');
    DWORD n = GetPrivateProfileStringW(section, key, u"", (LPWSTR)buf.data(), chars, file);
    buf.resize(n);
    return buf;
}

bool PrintableAscii(const std::u16string& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

// The installed copy of the set's file: the file the list names, under the user copies' folder,
// with the extension "vsq"; empty when the list names none.
std::u16string InstalledCopy(DriverContext* ctx, const std::u16string& userIni, INT32 set)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    UsetFormatQualityListKey(key, set, LIST_KEY_FILE);
    std::u16string entry = Profile(LocGetPrinterName(ctx), key, (LPCWSTR)userIni.c_str(), MAX_PATH + 1);
    WCHAR copy[MAX_PATH], vsq[MAX_PATH];
    if (entry.empty() || !PathBuildUserCopyName(copy, (LPCWSTR)entry.c_str(), MAX_PATH, ctx) ||
        !PathReplaceExtQuality(vsq, copy))
        return u"";
    return (const char16_t*)vsq;
}

// Writes the installed copy; false when the file system takes no file of that name (a name of
// the list too long for it), and the copy is then absent.
bool WriteCopy(const std::u16string& path, const std::string& bytes)
{
    char host[4096];
    if (!PlatMapPathToHost((LPCWSTR)path.c_str(), host, sizeof host)) return false;
    FILE* f = fopen(host, "wb");
    if (!f) return false;
    bool whole = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && whole;
}

void RemoveCopy(const std::u16string& path)
{
    char host[4096];
    if (PlatMapPathToHost((LPCWSTR)path.c_str(), host, sizeof host)) remove(host);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static const std::u16string userIni = (const char16_t*)LocGetUserIniPath(ctx);
    Check(!userIni.empty());
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    fuzzprinter::Bytes how(parts[0]);
    UINT32 choice = how.Take(1), more = how.Take(1);
    fuzzprinter::WriteFileBytes((LPCWSTR)userIni.c_str(), parts[1].data(), parts[1].size());

    // The name of the set in use, from its installed copy.
    bool inUse = choice & 8;
    Check(ItemSetStoredValueById(ctx, ITEM_vdmUseUserMacro, inUse ? 1 : 0, NULL) != FALSE);
    Check(ItemSetStoredValueById(ctx, ITEM_vdmUserPrintMacro, kFirstSet + (choice & 7), NULL) != FALSE);
    Check(ItemSetString(ctx, ItemFindById(ctx, ITEM_wdmUserSetName), u"Before") != NULL);
    INT32 set = (INT32)ItemGetActiveUserMacroIndex(ctx);
    Check(inUse == (set >= 0));
    std::u16string copy = inUse ? InstalledCopy(ctx, userIni, set) : u"";
    bool written = !copy.empty() && WriteCopy(copy, parts[2]);
    std::u16string expected = written ? Profile(CtxCopyLanguageCode(ctx), u"qualityname", (LPCWSTR)copy.c_str(), 260) : u"";
    ItemBytes before(ctx);
    CtxQueryFeatureModules(ctx, kQuerySetName);
    CheckOnlyChanged(before, ctx, {ITEM_wdmUserSetName}, "the quality set's name");
    std::u16string name = fuzzitems::Text(ctx, ITEM_wdmUserSetName);
    if (!inUse) Check(name == u"Before");
    else if (PrintableAscii(expected)) Check(name == expected.substr(0, kNameChars));
    if (!copy.empty()) RemoveCopy(copy);

    // A watermark's locked copy, loaded only under the default lock.
    UINT16 stamp = (UINT16)(((choice >> 4) & 7) % kStampLocks);
    bool locked = choice & 0x80;
    Check(ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitDefault, locked ? 1 : 0, NULL) != FALSE);
    std::u16string printerName = (const char16_t*)LocGetPrinterName(ctx);
    ItemBytes unlocked(ctx);
    CtxQueryFeatureModules(ctx, (UINT16)(kQueryStampLock + stamp));
    Check(printerName == (const char16_t*)LocGetPrinterName(ctx));
    if (!locked) CheckOnlyChanged(unlocked, ctx, {}, "a locked copy without the default lock");
    else {
        Check(ItemGetOptionValueById(ctx, ITEM_vdmWmID, NULL) == stamp);
        if (!fuzzitems::Mentions(parts[1], "VsuVersion"))
            CheckOnlyChanged(unlocked, ctx, fuzzitems::StampItems(), "a watermark's locked copy");
    }

    // The locked copies saved anew for every watermark of the list.
    if (more & 1) {
        fuzzprinter::SavedSettings settings(ctx);
        CtxBroadcastEvent(ctx, EVENT_SAVE_STAMP_LOCKS, NULL);
        Check(fuzzprinter::SavedSettings(ctx) == settings);
        Check(printerName == (const char16_t*)LocGetPrinterName(ctx));
        INT32 count = UsetGetStampCount(ctx);
        for (INT32 i = 0; i < count; i++) {
            WCHAR section[USET_STAMP_SECTION_CHARS + 8];
            UsetFormatStampSection(section, i, ctx);
            lstrcatW(section, u"Lock");
            WCHAR probe[4];
            Check(GetPrivateProfileSectionW(section, probe, 4, (LPCWSTR)userIni.c_str()) > 0);
        }
    }
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
