// Fuzz target of the printer-data item store as a context loads it: every item value read back
// from the queue's printer data (the items, the lock words and their per-item values, the lock
// data and the frozen default settings, the font lists and substitution tables, custom media)
// and from the user settings file (the printer's section, the document-defaults section, the
// chapter limits). The input has two parts (fuzz/model_printer.h):
//   1. a byte of the lock bits to set (the seven lock switches and the default lock), then up
//      to 96 printer-data records of a 2-byte name index (into the names below), a 1-byte
//      registry type and 2-byte counted bytes;
//   2. the user settings file.
// After the loads every text setting ends inside its size, every font list's names end inside
// their records, and a save of what was loaded into the settings file overruns nothing.
#include "model_printer.h"
#include <set>
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/prn_fonts.h"
#include "storage/storage_lock_data.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

namespace {
using fuzzprinter::Check;

std::u16string U16Number(int n)
{
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back((char16_t)c);
    return s;
}

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }

// Every value name the store reads from printer data.
const std::vector<std::u16string>& Names(DriverContext* ctx)
{
    static std::vector<std::u16string> names = [ctx] {
        std::set<std::u16string> seen;
        std::vector<std::u16string> out;
        auto add = [&](const std::u16string& n) {
            if (!n.empty() && seen.insert(n).second) out.push_back(n);
        };
        for (const char16_t* n :
             {u"vdmLockInfo",       u"vdmLock000InfoBit",  u"vdmLock001InfoBit",   u"LockTrayData",    u"LockMediaData",
              u"LockPrnMethodData", u"LockColorData",      u"LockNUPPOSTKindData", u"LockNUPTypeData", u"LockDuplexTypeData",
              u"LockDefaultData",   u"AuthenticationMode", u"DeviceFontNum",       u"DeviceFont",      u"OptionFontNum",
              u"OptionFont",        u"FontTableNum",       u"LastFontTableNum",    u"DefFontTableNum", u"CustomMediaDataNum",
              u"CustomMediaData"})
            add(n);
        for (int i = 1; i <= 4; i++)
            for (const char16_t* f : {u"TTFontTable", u"DevFontTable", u"TTFontDefTable", u"DevFontDefTable"})
                add(f + U16Number(i));
        for (INT i = 0; i < ctx->items->count; i++) {
            const ItemDescriptor* d = &ctx->items->rows[i];
            if (d->storeKind == 1 && d->keyName) add(d->keyName);
        }
        return out;
    }();
    return names;
}

void CheckList(DriverContext* ctx, UINT16 countItem, UINT16 listItem, UINT rowBytes, UINT nameOffset)
{
    const BYTE* rows = (const BYTE*)ItemGetStoredValueById(ctx, listItem, NULL);
    UINT32 n = (UINT32)ItemGetStoredValueById(ctx, countItem, NULL);
    if (!rows) return;
    for (UINT32 i = 0; i < n; i++)
        for (UINT at = nameOffset; at < rowBytes; at += 64) {
            bool ended = false;
            for (UINT k = 0; k < 32 && !ended; k++) ended = VbGetU16(rows + i * rowBytes + at + 2 * k) == 0;
            Check(ended);
        }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    HANDLE printer = fuzzprinter::Printer();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static std::vector<std::u16string> written;
    const std::vector<std::u16string>& names = Names(ctx);
    // What the last input stored, and what its loads wrote back (rebuilt lock words, seeded lists).
    for (auto& n : written) DeletePrinterDataW(printer, (LPWSTR)n.c_str());
    written.clear();
    static std::vector<std::u16string> rows = [] {
        std::vector<std::u16string> v;
        for (int i = 1; i <= 64; i++)
            for (const char16_t* f : {u"TTFontTable", u"DevFontTable"}) v.push_back(f + U16Number(i));
        return v;
    }();
    for (auto& n : rows) DeletePrinterDataW(printer, (LPWSTR)n.c_str());
    for (const char16_t* n : {u"vdmLockInfo", u"vdmLock000InfoBit", u"vdmLock001InfoBit", u"DeviceFontNum", u"DeviceFont",
                              u"OptionFontNum", u"OptionFont", u"FontTableNum", u"LastFontTableNum"})
        DeletePrinterDataW(printer, (LPWSTR)n);
    PrnDataFreeListItems(ctx);
    defaults.Restore(ctx);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);

    fuzzprinter::Bytes records(parts[0]);
    UINT32 locks = records.Take(1);
    static const UINT16 kLocks[] = {10418, 10419, 10420, 10421, 10423, 10424, 10425, 10426};
    for (int i = 0; i < 8; i++) ItemSetStoredValueById(ctx, kLocks[i], (locks >> i) & 1, NULL);
    for (int count = 0; count < 96 && !records.AtEnd(); count++) {
        UINT32 index = records.Take(2), type = records.Take(1), n = records.Take(2);
        std::string value = records.Rest().substr(0, n);
        records.pos += value.size();
        const std::u16string& name = names[index % names.size()];
        if (SetPrinterDataW(printer, (LPWSTR)name.c_str(), type, (LPBYTE)value.data(), (DWORD)value.size()) == ERROR_SUCCESS)
            written.push_back(name);
    }
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini && ini[0]);
    fuzzprinter::WriteFileBytes(ini, parts[1].data(), parts[1].size());

    PrnDataLoadItems(printer, ctx, -1);
    PrnDataReadLockData(printer, ctx);
    UsetLoadChapterLimits(ctx);
    UsetLoadDefaultSection(ctx);
    PrnDataLoadDefaultFontTables(printer, ctx);
    PrnDataReadCustomMedia(printer, ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    CheckList(ctx, ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, 68, 4);
    CheckList(ctx, ITEM_vdmOptionFontNum, ITEM_vdmOptionFont, 68, 4);
    CheckList(ctx, ITEM_vdmFontTableNum, ITEM_vdmFontTable, 128, 0);

    // What was loaded goes back into the settings file without overrunning anything.
    for (INT32 s : {1, 3}) PrnDataSaveItems(printer, ctx, s, PRNDATA_SAVE_FORCE);
    return 0;
}
