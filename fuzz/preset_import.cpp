// Fuzz target of a setting file the user picks to add to the preset list: the input is the file.
// Its preset name and comment (the printer's section) become the new entry's, the file name
// without its extension when it names none. Whatever the file holds, the list gains exactly
// that one entry, naming the file, with the name and comment the file gives (or the file name).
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
    if (name.empty()) name = u"My Set.v1";
    Check(PgPresetImportFile(ctx, kFile) != FALSE);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR list = UsetGetListSection(ctx);
    WCHAR key[40];
    Check(IniGetInt(list, TEXT("Count"), 0, ini) == 2);
    Check(Read(list, PresetFormatListKey(key, 1, 0), ini) == std::u16string((const char16_t*)kFile));
    Check(Read(list, PresetFormatListKey(key, 1, 1), ini) == name);
    Check(Read(list, PresetFormatListKey(key, 1, 2), ini) == comment);
    return 0;
}
