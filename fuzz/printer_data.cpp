// Fuzz target of what the driver reads from a queue's printer data and from its device-state
// cache: the items kept as printer data (by their key names and their other names), the
// administrator's lock data, the client and printer-name values, the directory-service name
// of a client-side-rendering queue, the device-state INI section and the bidirectional flags
// of the document refresh. The input has three parts (fuzz/model_printer.h):
//   1. a byte of the readers to run (bit 0 the items of every storage class, bit 1 the lock
//      data, bit 2 the device-state section and the bidirectional flags, bit 3 the items by
//      their other names, bit 4 the names and directories, bit 5 the secure mode of the job
//      credentials, bit 6 the queue's other values: the server module's switches, the
//      authentication mode, the bidirectional function and extended flag, the help file's
//      language and the log file name a template gives out; bit 7 the font lists and the
//      substitution tables a queue lacks or keeps only in part, made from the description), a
//      byte of the administrator's
//      locks that are on (the seven lock switches of the lock data), then printer-data values: up to
//      64 records of a 2-byte name index (into the names below; 0xFFFF for
//      "DsSpooler"/"printerName", 0xFFFE for "AuthenticationSecureMode", 0xFFF0 on for the
//      other values, the current substitution table's count and the two halves of its first
//      row among them), a 1-byte registry
//      type and 2-byte counted bytes;
//   2. the device-information cache file (the INI file with the printer's section);
//   3. a queue name and a driver path (1-byte counted, UTF-16 little-endian) for the name and
//      directory lookups of a printer information record.
// Item values are taken as the bytes stored (a text setting may come without its end, and
// every reader of one is bounded by its size); the names and directories given back always
// end inside their buffers.
#include "model_printer.h"
#include <set>
#include "doc_settings.h"
#include "storage/bidi_cache.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env_queue.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/device_state.h"
#include "storage/storage_lock_data.h"
#include "storage/prn_item_codec.h"
#include "settings/base/reg_values.h"
#include "settings/base/language.h"
#include "devcomm/srv.h"
#include "tpl_expand.h"
#include "storage/prn_fonts.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_GRAPHICS>(); }

// The names of the queue's other values (name indexes 0xFFF0 on).
const char16_t* const kOtherNames[] = {u"MirvexConnection", u"MirvexIni",     u"AuthenticationMode", u"BidiFunc",
                                       u"BidiExFlag",       u"HelpFileName",  u"LogFileName",        u"DefFontTableNum",
                                       u"DeviceFontNum",    u"OptionFontNum", u"FontTableNum",       u"TTFontTable1",
                                       u"DevFontTable1"};
const UINT32 kOtherFirst = 0xFFF0;

// Every value name the driver reads from printer data.
const std::vector<std::u16string>& Names(DriverContext* ctx)
{
    static std::vector<std::u16string> names = [ctx] {
        std::set<std::u16string> seen;
        std::vector<std::u16string> out;
        auto add = [&](LPCWSTR n) {
            if (n && n[0] && seen.insert(n).second) out.push_back(n);
        };
        for (const char16_t* n :
             {u"LockTrayData", u"LockMediaData", u"LockPrnMethodData", u"LockColorData", u"LockNUPPOSTKindData",
              u"LockNUPTypeData", u"LockDuplexTypeData", u"BidiFlag", u"ClientName", u"VPLXPrinterName", u"ServerUse",
              u"UserCodeUse", u"UserCode", u"AdminChange"})
            add(n);
        for (INT i = 0; i < ctx->items->count; i++) {
            const ItemDescriptor* d = &ctx->items->rows[i];
            if (d->storeKind == 1) add(d->keyName);
            if (d->aux) add(d->aux->itemName);
        }
        for (const char16_t* n : kOtherNames) add(n);
        return out;
    }();
    return names;
}

std::u16string Wide(fuzzprinter::Bytes& in)
{
    std::string b = in.TakeString(255);
    std::u16string w;
    for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back((char16_t)((BYTE)b[i] | (BYTE)b[i + 1] << 8));
    return w;
}

void CheckEnded(const WCHAR* buf, size_t chars)
{
    bool ended = false;
    for (size_t i = 0; i < chars && !ended; i++) ended = buf[i] == 0;
    Check(ended);
}

// The names of the queue's printer-data values.
std::set<std::u16string> ValueNames(HANDLE printer)
{
    std::set<std::u16string> out;
    for (DWORD i = 0;; i++) {
        WCHAR name[512];
        DWORD nameBytes = 0, type = 0, dataBytes = 0;
        if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, NULL, 0, &dataBytes) != ERROR_SUCCESS) break;
        out.insert(std::u16string(name));
    }
    return out;
}

// The bytes of a printer-data value as stored (false when there is none).
bool Stored(HANDLE printer, LPCWSTR name, std::vector<BYTE>* out)
{
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(printer, (LPWSTR)name, &type, NULL, 0, &needed);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return false;
    out->assign(needed, 0);
    return GetPrinterDataW(printer, (LPWSTR)name, &type, out->data(), needed, &needed) == ERROR_SUCCESS;
}

// A font list (its count and one value of its records) or a substitution table (its count and
// two values of half a row for each row), by the names of their printer-data values.
struct FontStore {
    const char16_t* count;
    const char16_t* list;            // a list's records
    const char16_t *first, *second;  // a table's halves of row n: the prefix and n
};

// TRUE when it is stored whole: its count (a value of at most 2 bytes, a shorter one read as far
// as it goes) and every row it counts (a list value of at least that many records; for a table,
// both halves of each row of exactly FONT_TABLE_ROW_BYTES / 2 bytes).
bool StoreWhole(HANDLE printer, const FontStore& s)
{
    std::vector<BYTE> v;
    if (!Stored(printer, s.count, &v) || v.size() > 2) return false;
    UINT32 count = (v.size() > 0 ? v[0] : 0) | (v.size() > 1 ? (UINT32)v[1] << 8 : 0);
    if (!count) return true;
    if (s.list) return Stored(printer, s.list, &v) && v.size() >= (size_t)count * PRINTER_FONT_ROW_BYTES;
    for (UINT32 n = 1; n <= count; n++)
        for (const char16_t* prefix : {s.first, s.second}) {
            std::u16string name = std::u16string(prefix);
            for (char c : std::to_string(n)) name.push_back((char16_t)c);
            if (!Stored(printer, (LPCWSTR)name.c_str(), &v) || v.size() != FONT_TABLE_ROW_BYTES / 2) return false;
        }
    return true;
}

UINT32 Dword(const std::vector<BYTE>& v)
{
    return v.size() == 4 ? (UINT32)v[0] | (UINT32)v[1] << 8 | (UINT32)v[2] << 16 | (UINT32)v[3] << 24 : 0;
}

// The queue's other values: a number is taken only when it has its size, a text always ends.
void OtherValues(DriverContext* ctx, HANDLE printer)
{
    std::vector<BYTE> v;
    for (LPCWSTR name : {u"MirvexConnection", u"MirvexIni"}) {
        UINT32 got = 0xA5A5A5A5u;
        bool four = Stored(printer, name, &v) && v.size() == 4;
        Check(SrvReadPrinterDword(printer, name, &got) == (four ? TRUE : FALSE));
        Check(four ? got == Dword(v) : got == 0xA5A5A5A5u);
    }
    INT32 state = SrvServerConnectionState(ctx);
    Check(state == SRV_STATE_NONE || state == SRV_STATE_AVAILABLE || state == SRV_STATE_SYNCHRONISED);
    UINT32 mode = 0;
    bool fits = Stored(printer, u"AuthenticationMode", &v) && v.size() <= 4;
    Check(PrnDataGetAuthenticationMode(printer, &mode) == (fits ? 1 : 0));
    BYTE func = 0;
    bool one = Stored(printer, u"BidiFunc", &v) && v.size() == 1;
    Check(BidiReadFunc(printer, &func) == (one ? TRUE : FALSE));
    if (one) Check(func == v[0]);
    bool ex = Stored(printer, u"BidiExFlag", &v) && v.size() == 4 && (Dword(v) & 1);
    Check(BidiIsExFlagSet(printer, ctx) == (ex ? TRUE : FALSE));
    LPCWSTR code = TblGetHelpLanguageCode(ctx);
    Check(code != NULL && lstrlenW(code) < 16);
    code = TblHelpLanguageCodeOfFile(printer);
    Check(code != NULL && lstrlenW(code) < 16);
    // The log file name as a template gives it out, and as the name of its library.
    FeatureNode node;
    memset(&node, 0, sizeof node);
    TplItemRef ref = {ctx, NULL, &node, 0, 0};
    for (UINT16 special : {6, 7}) {
        BYTE out[1024];
        TplCursor cursor = {0, out, (INT32)sizeof out - 1, FALSE};
        Check(TplExpandSpecial(&ref, special, &cursor) != FALSE);
        Check(cursor.count >= 0 && cursor.count <= (INT32)sizeof out - 1);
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
    for (auto& n : written) DeletePrinterDataW(printer, (LPWSTR)n.c_str());
    written.clear();
    // What the font lists wrote goes as well: every value the queue did not have at the start.
    static const std::set<std::u16string> first = ValueNames(printer);
    for (auto& n : ValueNames(printer))
        if (!first.count(n)) DeletePrinterDataW(printer, (LPWSTR)n.c_str());
    DeletePrinterDataExW(printer, (LPWSTR)u"DsSpooler", (LPWSTR)u"printerName");
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);

    fuzzprinter::Bytes records(parts[0]);
    UINT32 steps = records.Take(1), locks = records.Take(1);
    static const UINT16 kLocks[] = {10419, 10420, 10421, 10423, 10424, 10425, 10426};
    for (int i = 0; i < 7; i++) ItemSetStoredValueById(ctx, kLocks[i], (locks >> i) & 1, NULL);
    for (int count = 0; count < 64 && !records.AtEnd(); count++) {
        UINT32 index = records.Take(2), type = records.Take(1), n = records.Take(2);
        std::string value = records.Rest().substr(0, n);
        records.pos += value.size();
        if (index == 0xFFFE) {
            SetPrinterDataW(printer, (LPWSTR)u"AuthenticationSecureMode", type, (LPBYTE)value.data(), (DWORD)value.size());
            written.push_back(u"AuthenticationSecureMode");
            continue;
        }
        if (index == 0xFFFF) {
            SetPrinterDataExW(printer, (LPWSTR)u"DsSpooler", (LPWSTR)u"printerName", type, (LPBYTE)value.data(),
                              (DWORD)value.size());
            continue;
        }
        const std::u16string name = index >= kOtherFirst && index < kOtherFirst + ARRAYSIZE(kOtherNames)
                                        ? std::u16string(kOtherNames[index - kOtherFirst])
                                        : names[index % names.size()];
        if (SetPrinterDataW(printer, (LPWSTR)name.c_str(), type, (LPBYTE)value.data(), (DWORD)value.size()) == ERROR_SUCCESS)
            written.push_back(name);
    }
    WCHAR cache[MAX_PATH];
    LPCWSTR section;
    Check(BidiDeviceInfoSection(ctx, cache, &section) != FALSE);
    fuzzprinter::WriteFileBytes(cache, parts[1].data(), parts[1].size());

    // The items, the locks and the cached device state.
    if (steps & 1) PrnDataLoadDeviceStateForPrinting(ctx);
    if (steps & 2) PrnDataReadLockData(printer, ctx);
    if (steps & 4) {
        BidiLoadDeviceStateSection(ctx);
        DocRefreshBiDirect(ctx);
    }
    // The other names of the items whose value the input gave (the rest find nothing).
    for (INT i = 0; (steps & 8) && i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!d->aux || !d->aux->itemName) continue;
        for (auto& n : written)
            if (!lstrcmpiW(n.c_str(), d->aux->itemName)) {
                PrnDataReadItemAltKey(printer, ctx, d);
                break;
            }
    }

    // The secure mode of the job credentials: on only for a four-byte value with bit 0 set.
    if (steps & 32) {
        DWORD type = 0, needed = 0, v = 0;
        BOOL on = GetPrinterDataW(printer, (LPWSTR)u"AuthenticationSecureMode", &type, (LPBYTE)&v, sizeof v, &needed) ==
                      ERROR_SUCCESS &&
                  needed == sizeof v && (v & 1);
        Check(JobCredIsSecureMode(printer) == on);
    }

    if (steps & 64) OtherValues(ctx, printer);
    // The font lists and substitution tables a queue lacks, or keeps only in part, are made
    // from the description: one stored whole (its count, a value of at most 2 bytes, and every
    // row it counts) stays as it is; one without its count, or cut short after it, is stored
    // again, whole (or left as it was when the description gives none).
    if (steps & 128) {
        const FontStore stores[] = {{u"DefFontTableNum", NULL, u"TTFontDefTable", u"DevFontDefTable"},
                                    {u"FontTableNum", NULL, u"TTFontTable", u"DevFontTable"},
                                    {u"DeviceFontNum", u"DeviceFont", NULL, NULL},
                                    {u"OptionFontNum", u"OptionFont", NULL, NULL}};
        std::vector<BYTE> before[4];
        bool had[4], whole[4];
        for (int i = 0; i < 4; i++) {
            had[i] = Stored(printer, stores[i].count, &before[i]);
            whole[i] = StoreWhole(printer, stores[i]);
        }
        std::vector<BYTE> row1, row2;
        bool hadRow1 = Stored(printer, u"TTFontTable1", &row1), hadRow2 = Stored(printer, u"DevFontTable1", &row2);
        PrnDataEnsureDefaultFontTable(printer, ctx);
        PrnDataEnsureFontSubstTable(printer, ctx);
        PrnDataEnsureFontLists(printer, ctx);
        auto same = [&](const char16_t* name, bool had, const std::vector<BYTE>& was) {
            std::vector<BYTE> v;
            return Stored(printer, name, &v) == had && (!had || v == was);
        };
        for (int i = 0; i < 4; i++) {
            bool untouched = same(stores[i].count, had[i], before[i]);
            if (whole[i]) Check(untouched);
            else Check(StoreWhole(printer, stores[i]) || untouched);
        }
        // The current table's rows stay with it when it was whole.
        if (whole[1]) Check(same(u"TTFontTable1", hadRow1, row1) && same(u"DevFontTable1", hadRow2, row2));
        fuzzprinter::CheckTextsEnded(ctx);
    }

    if (!(steps & 16)) return 0;
    // The names and directories.
    std::vector<WCHAR> buf(261);
    RegGetPrinterNameValueAlt(printer, buf.data());
    CheckEnded(buf.data(), buf.size());
    InstHasClientName(printer);
    fuzzprinter::Bytes names3(parts[2]);
    std::u16string queue = Wide(names3), driverPath = Wide(names3), server = u"\\\\server";
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    pi.pPrinterName = queue.data();
    pi.pServerName = server.data();
    for (UINT capacity : {1u, 16u, 261u}) {
        std::vector<WCHAR> out(capacity, 0);
        out[capacity - 1] = 0;
        if (LocResolveCsrName(printer, out.data(), capacity, &pi)) CheckEnded(out.data(), capacity);
        LocResolveCsrPrinterName(printer, out.data(), capacity, &pi);
    }
    DRIVER_INFO_3W di;
    memset(&di, 0, sizeof di);
    di.pDriverPath = driverPath.data();
    for (UINT capacity : {1u, 20u, (UINT)MAX_PATH}) {
        std::vector<WCHAR> out(capacity, 'x');
        if (LocGetDriverDirFromInfo(printer, out.data(), capacity, &di)) CheckEnded(out.data(), capacity);
        std::vector<WCHAR> dir(capacity, 'x');
        if (LocGetDataDirFromInfo(dir.data(), capacity, ctx, &pi)) CheckEnded(dir.data(), capacity);
        if (LocGetUserDirFromInfo(dir.data(), capacity, ctx, &pi)) CheckEnded(dir.data(), capacity);
    }
    return 0;
}
