// Fuzz target of the two files a closed device sheet and a saved setting file refresh beside
// the user's settings: the model's default setting file (the default bundle of the driver
// directory, whose language section also holds the default preset lists), which gets the header
// and the printer-property items in its language section; and the data directory's side file
// "VX00C172.txt", whose preset section is written anew. The input has two parts
// (fuzz/model_printer.h's separator): the default setting file, then the side file, as they
// were found. Whatever they hold:
//   - each write leaves every other section with the lines it had, and in the section it writes
//     every key it does not write with its value (the preset lists of the bundle survive);
//   - the written section holds the header;
//   - writing the default file again changes nothing (no key is added twice, nothing grows);
//   - the settings and the printer-name field are as before.
#include "model_printer.h"
#include <set>
#include <string>
#include "settings/base/loc_names.h"
#include "settings/base/util.h"
#include "storage/storage_vsu_props.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"

namespace {
using fuzzprinter::Check;
using Text = std::u16string;

// The section names of a file, or a section's lines, as the profile functions give them: one
// text per NUL-ended entry.
std::vector<Text> Entries(const std::vector<WCHAR>& buffer, DWORD got)
{
    std::vector<Text> out;
    for (DWORD at = 0; at < got && buffer[at];) {
        Text t((const char16_t*)&buffer[at]);
        at += (DWORD)t.size() + 1;
        out.push_back(t);
    }
    return out;
}

std::vector<Text> SectionNames(LPCWSTR file)
{
    std::vector<WCHAR> buffer(1 << 16);
    DWORD got = GetPrivateProfileSectionNamesW(buffer.data(), (DWORD)buffer.size(), file);
    Check(got + 2 < buffer.size());
    return Entries(buffer, got);
}

std::vector<Text> Lines(LPCWSTR section, LPCWSTR file)
{
    std::vector<WCHAR> buffer(1 << 18);
    DWORD got = GetPrivateProfileSectionW(section, buffer.data(), (DWORD)buffer.size(), file);
    Check(got + 2 < buffer.size());
    return Entries(buffer, got);
}

Text Lower(Text t)
{
    for (char16_t& c : t)
        if (c >= u'A' && c <= u'Z') c = (char16_t)(c - u'A' + u'a');
    return t;
}

Text KeyOf(const Text& line) { return Lower(line.substr(0, line.find(u'='))); }

using fuzzprinter::ReadFileBytes;
using fuzzprinter::ReadHostBytes;

// What a file held before a write of one of its sections.
struct Before {
    std::vector<std::pair<Text, std::vector<Text>>> others;
    std::vector<Text> written;
};

Before Take(LPCWSTR file, const Text& section)
{
    Before b;
    for (const Text& name : SectionNames(file)) {
        if (Lower(name) == Lower(section)) continue;
        b.others.push_back({name, Lines((LPCWSTR)name.c_str(), file)});
    }
    b.written = Lines((LPCWSTR)section.c_str(), file);
    return b;
}

// The file after the write of the section whose own keys (lower case) are `keys`.
void CheckKept(LPCWSTR file, const Text& section, const Before& b, const std::set<Text>& keys)
{
    for (const auto& [name, lines] : b.others) Check(Lines((LPCWSTR)name.c_str(), file) == lines);
    std::vector<Text> after = Lines((LPCWSTR)section.c_str(), file);
    std::set<Text> seen;
    for (const Text& line : b.written) {
        Text key = KeyOf(line);
        // A key the profile functions see once: its first line holds its value.
        if (keys.count(key) || !seen.insert(key).second || line.find(u'=') == Text::npos) continue;
        Text value;
        for (const Text& a : after)
            if (KeyOf(a) == key) {
                value = a;
                break;
            }
        Check(value == line);
    }
    std::set<Text> present;
    for (const Text& a : after) present.insert(KeyOf(a));
    for (const char16_t* k : {u"vsuversion", u"vsumachine", u"vsulanguage", u"vsuoskind"}) Check(present.count(k) != 0);
}

const Text kSideSection = u"VPLXVsdSection";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzprinter::Printer();
    // The shipped model's INI in the driver directory: it names the default setting file.
    static const bool modelIni = [&] {
        std::string shipped = ReadHostBytes(std::string(VPLX_SOURCE_DIR) + "/models/VX95D172.ini");
        Check(!shipped.empty());
        std::u16string path = RootInstalledDriverDir(printer) + u"VX95D172.ini";
        fuzzprinter::WriteFileBytes((LPCWSTR)path.c_str(), shipped.data(), shipped.size());
        WritePrivateProfileStringW(NULL, NULL, NULL, (LPCWSTR)path.c_str());
        return true;
    }();
    Check(modelIni);
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const Text defaultFile = [&] {
        WCHAR file[MAX_PATH];
        Check(InstModelGetDefaultVsu(file, ctx) && file[0]);
        StoreCompleteDriverPath(file, MAX_PATH, ctx, NULL);
        return Text((const char16_t*)file);
    }();
    static const Text sideFile = [&] {
        WCHAR file[MAX_PATH];
        Check(VsuSideFilePath(ctx, file));
        return Text((const char16_t*)file);
    }();
    static const Text language = [&] {
        WCHAR section[261];
        lstrcpynW(section, UsetGetLanguageSection(ctx), 261);
        IniSanitizeSectionName(section);
        return Text((const char16_t*)section);
    }();
    // The keys the default file's write sets: the header and the printer-property items.
    static const std::set<Text> printerKeys = [&] {
        std::set<Text> keys = {u"vsuversion", u"vsumachine", u"vsulanguage", u"vsuoskind"};
        for (UINT32 id = 1453; id <= 10434; id++) {
            if (id > 1543 && id < 10001) continue;
            LPCWSTR key = ItemGetKeyName(ctx, (UINT16)id);
            if (key && key[0]) keys.insert(Lower((const char16_t*)key));
        }
        return keys;
    }();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    LPCWSTR file = (LPCWSTR)defaultFile.c_str(), side = (LPCWSTR)sideFile.c_str();
    fuzzprinter::WriteFileBytes(file, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(side, parts[1].data(), parts[1].size());
    WritePrivateProfileStringW(NULL, NULL, NULL, file);
    WritePrivateProfileStringW(NULL, NULL, NULL, side);
    const Text printerName = (const char16_t*)LocGetPrinterName(ctx);

    // The default setting file, written twice.
    Before before = Take(file, language);
    Check(VsuWriteDefaultVsuPrinterItems(ctx) == 1);
    CheckKept(file, language, before, printerKeys);
    std::string once = ReadFileBytes(file);
    Check(VsuWriteDefaultVsuPrinterItems(ctx) == 1);
    Check(ReadFileBytes(file) == once);
    Check(fuzzprinter::SavedSettings(ctx) == defaults);

    // The side file's preset section, written whole anew: its keys are the section's own.
    before = Take(side, kSideSection);
    std::set<Text> all;
    for (const Text& line : before.written) all.insert(KeyOf(line));
    Check(VsuSavePrinterPropertyFile(printer, NULL, 0, ctx) == 1);
    CheckKept(side, kSideSection, before, all);
    Check(fuzzprinter::SavedSettings(ctx) == defaults);
    Check(printerName == (const char16_t*)LocGetPrinterName(ctx));
    return 0;
}
