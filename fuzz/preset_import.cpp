// Fuzz target of a setting file the user picks to add to the preset list: the input is the file.
// Its preset name and comment (the printer's section) become the new entry's, the file name
// without its extension when it names none. Whatever the file holds, the list gains exactly
// that one entry, naming the file, with the name and comment the file gives (or the file name).
// The same file is then chosen twice more in the open dialog's text, under two names of one
// folder ("the folder, then the file names, all separated by single blanks"), and once alone:
// the list gains one entry for each file, the path being the folder, a backslash and the name.
#include "model_printer.h"
#include <string>
#include "features/preset_module.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "storage/preset_save.h"

namespace {
using fuzzprinter::Check;
const WCHAR kFile[] = u"C:\\fuzz\\chosen\\My Set.v1.vsu";
// Two names of one folder as the open dialog gives a multiple selection: the folder, a blank, the
// names (the first at kChosenTwoNames).
const WCHAR kChosenTwo[] = u"C:\\fuzz\\chosen a.vsu b.x.vsu";
const INT32 kChosenTwoNames = 15, kFileName = 15;
const WCHAR kFirst[] = u"C:\\fuzz\\chosen\\a.vsu";
const WCHAR kSecond[] = u"C:\\fuzz\\chosen\\b.x.vsu";
// As the import reads the two texts.
enum { TEXT_CHARS = 1024 };

std::u16string Read(LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    WCHAR text[TEXT_CHARS + 1];
    IniGetString(section, key, TEXT(""), text, TEXT_CHARS, file);
    return std::u16string((const char16_t*)text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    fuzzprinter::WriteFileBytes(kFile, data, size);
    // Every run starts from a list of one entry.
    Check(PgPresetClearList(ctx) != 0);
    Check(PgPresetAppendEntry(ctx, TEXT(""), TEXT("Default"), TEXT("")) != 0);
    LPCWSTR section = LocGetPrinterName(ctx);
    std::u16string name = Read(section, TEXT("wdmPresetName"), kFile);
    std::u16string comment = Read(section, TEXT("wdmPresetComment"), kFile);
    const bool given = !name.empty();
    if (!given) name = u"My Set.v1";
    Check(PgPresetImportFile(ctx, kFile) != FALSE);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR list = UsetGetListSection(ctx);
    WCHAR key[40];
    Check(IniGetInt(list, TEXT("Count"), 0, ini) == 2);
    Check(Read(list, PresetFormatListKey(key, 1, 0), ini) == std::u16string((const char16_t*)kFile));
    Check(Read(list, PresetFormatListKey(key, 1, 1), ini) == name);
    Check(Read(list, PresetFormatListKey(key, 1, 2), ini) == comment);

    // The dialog's text of a multiple selection, then of one file.
    fuzzprinter::WriteFileBytes(kFirst, data, size);
    fuzzprinter::WriteFileBytes(kSecond, data, size);
    Check(PgPresetImportChosenFiles(ctx, kChosenTwo, kChosenTwoNames) == 2);
    Check(PgPresetImportChosenFiles(ctx, kFile, kFileName) == 1);
    struct Entry {
        const char16_t *path, *name;
    } const entries[] = {{kFirst, u"a"}, {kSecond, u"b.x"}, {kFile, u"My Set.v1"}};
    Check(IniGetInt(list, TEXT("Count"), 0, ini) == 5);
    for (INT32 i = 0; i < 3; i++) {
        Check(Read(list, PresetFormatListKey(key, 2 + i, 0), ini) == entries[i].path);
        Check(Read(list, PresetFormatListKey(key, 2 + i, 1), ini) == (given ? name : entries[i].name));
        Check(Read(list, PresetFormatListKey(key, 2 + i, 2), ini) == comment);
    }
    return 0;
}
