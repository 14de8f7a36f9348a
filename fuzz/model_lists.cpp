// Fuzz target of the lists the model INI beside the driver carries as defaults (an administrator
// may edit it) and of the user's custom sizes as a setting-file save completes its copy: a
// free-size section of the model INI read into the custom-size entry being edited, a free-size
// section of the user settings file read into the source-paper entry (directly, and by a plain
// or preset save while the paper is that custom size), and a watermark section of the model INI
// read into the watermark settings. The input has three parts (fuzz/model_printer.h's separator):
//   1. a byte of the custom-size slot (0-13: 12 and 13 are no slot), a signed byte of the
//      watermark entry, a byte of the save: 1 a preset save, 2 a plain save (both slow: they
//      write a whole file), any other value none;
//   2. the model INI;
//   3. the user settings file.
// Whatever they hold: each load answers 0 or 1 and reaches only the settings it carries (the
// five items of its entry; the watermark items; unless the model INI names a version to step the
// settings up from); a load that read nothing leaves its entry cleared, the model's tray and
// orientation kept; no slot, no change; the printer's name is back after the watermark load;
// the save leaves the settings as they were; every text setting stays ended inside its size.
#include "model_printer.h"
#include "item_bytes.h"
#include <algorithm>
#include <set>
#include <string>
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/paper/paper_items.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/storage_state.h"
#include "settings/tables/item_ids.h"
#include "storage/stamp_list.h"
#include "storage/storage_vsu_load.h"

namespace {
using fuzzitems::CheckOnlyChanged;
using fuzzitems::ItemBytes;
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_DRIVER>(); }

const WCHAR kSaved[] = u"C:\\fuzz\\saved.vsu";
// The slots the load takes: the ten free sizes and the two built-in custom sizes.
const UINT16 kSlotRows = 12;

// The custom-size entry being edited and the source-paper entry: name, width, length, tray,
// orientation.
const UINT16 kEdit[] = {ITEM_wdmFreeSizeName, ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray,
                        ITEM_wdmFreeSizeOrient};
const UINT16 kSource[] = {ITEM_wdmSrcFreeSizeName, ITEM_wdmSrcFreeSizeWidth, ITEM_wdmSrcFreeSizeLength,
                          ITEM_wdmSrcFreeSizeTray, ITEM_wdmSrcFreeSizeOrient};

LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// An entry holding what a load must clear or keep.
void SetStale(DriverContext* ctx, const UINT16* entry)
{
    Check(ItemSetString(ctx, ItemFindById(ctx, entry[0]), u"Stale") != NULL);
    static const LONG_PTR values[] = {11, 22, 3, 2};
    for (int i = 0; i < 4; i++) Check(ItemSetStoredValueById(ctx, entry[i + 1], values[i], NULL) != FALSE);
}

// One entry loaded: an answer of 0 or 1, only the entry's five items reached; a load that read
// nothing leaves the name empty and the items `cleared` counts zero, the others as they were;
// a slot that does not exist changes nothing. A file that names a version may have the
// settings stepped up from it first (`versioned`): then only the answer is known.
void CheckEntryLoad(DriverContext* ctx, const UINT16* entry, UINT16 slot, int cleared, INT32 (*load)(DriverContext*, UINT16),
                    bool versioned, const char* what)
{
    SetStale(ctx, entry);
    LONG_PTR kept[5];
    for (int i = 1; i < 5; i++) kept[i] = Get(ctx, entry[i]);
    ItemBytes before(ctx);
    INT32 loaded = load(ctx, slot);
    Check(loaded == 0 || loaded == 1);
    std::set<UINT16> reached(entry, entry + 5);
    if (slot >= kSlotRows) {
        Check(loaded == 0);
        reached.clear();
    }
    if (versioned && slot < kSlotRows) return;
    CheckOnlyChanged(before, ctx, reached, what);
    if (loaded == 0 && slot < kSlotRows) {
        Check(fuzzitems::Text(ctx, entry[0]).empty());
        for (int i = 1; i < 5; i++) Check(Get(ctx, entry[i]) == (i < cleared ? 0 : kept[i]));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    HANDLE printer = fuzzprinter::Printer();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static const std::u16string modelIni = (const char16_t*)LocGetModelIniPath(ctx);
    static const std::u16string userIni = (const char16_t*)LocGetUserIniPath(ctx);
    Check(!modelIni.empty() && !userIni.empty());
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    fuzzprinter::Bytes how(parts[0]);
    UINT16 slot = (UINT16)(how.Take(1) % (kSlotRows + 2));
    INT32 stamp = (INT8)how.Take(1);
    UINT32 save = how.Take(1);
    fuzzprinter::WriteFileBytes((LPCWSTR)modelIni.c_str(), parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)userIni.c_str(), parts[2].data(), parts[2].size());

    // The model's free size: name, width and length cleared first, tray and orientation kept.
    bool versioned = fuzzitems::Mentions(parts[1], "VsuVersion");
    CheckEntryLoad(ctx, kEdit, slot, 3, UsetLoadModelFreeSizeIndex, versioned, "the model's free-size load");
    // The user's free size into the source-paper entry: all five cleared first.
    // (The user's section has no header: no version is read from it.)
    CheckEntryLoad(ctx, kSource, slot, 5, UsetLoadSrcFreeSizeIndex, false, "the source free-size load");

    // A plain or preset save with the paper one of the free sizes completes its copy with that
    // slot's source entry and puts the settings back afterwards.
    if ((save == 1 || save == 2) && slot < FREE_SIZE_SLOT_COUNT &&
        ItemSetStoredValueById(ctx, ITEM_dmPaperSize, PAPER_FREE_SIZE_FIRST + slot, NULL) &&
        ItemGetInputCustomPaperIndex(ctx) == slot) {
        fuzzprinter::SavedSettings before(ctx);
        INT32 saved = VsuSaveFile(printer, kSaved, save == 1 ? VSU_PRESET : 0, ctx);
        Check(saved == 0 || saved == 1);
        Check(fuzzprinter::SavedSettings(ctx) == before);
        fuzzprinter::RemoveFile(kSaved);
    }

    // A watermark entry of the model INI: only the watermark items (a version named anywhere may
    // step every setting up from it), the printer's name back afterwards.
    std::u16string name = (const char16_t*)LocGetPrinterName(ctx);
    ItemBytes before(ctx);
    INT32 loaded = UsetLoadStampFromModelIni(ctx, stamp);
    Check(loaded == 0 || loaded == 1);
    Check(name == (const char16_t*)LocGetPrinterName(ctx));
    if (!versioned) CheckOnlyChanged(before, ctx, fuzzitems::StampItems(), "the model's watermark load");
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
