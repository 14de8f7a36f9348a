// Fuzz target of what the driver reads from a queue's printer data and from its device-state
// cache: the items kept as printer data (by their key names and their other names), the
// administrator's lock data, the client and printer-name values, the directory-service name
// of a client-side-rendering queue, the device-state INI section and the bidirectional flags
// of the document refresh. The input has three parts (fuzz/model_printer.h):
//   1. a byte of the readers to run (bit 0 the items of every storage class, bit 1 the lock
//      data, bit 2 the device-state section and the bidirectional flags, bit 3 the items by
//      their other names, bit 4 the names and directories, bit 5 the secure mode of the job
//      credentials), a byte of the administrator's
//      locks that are on (the seven lock switches of the lock data), then printer-data values: up to
//      64 records of a 2-byte name index (into the names below; 0xFFFF for
//      "DsSpooler"/"printerName", 0xFFFE for "AuthenticationSecureMode"), a 1-byte registry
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
#include "settings/base/inst_facts.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/device_state.h"
#include "storage/storage_lock_data.h"
#include "storage/item_codec.h"
#include "settings/base/reg_values.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_GRAPHICS>(); }

// Every value name the driver reads from printer data.
const std::vector<std::u16string>& Names(DriverContext* ctx)
{
    static std::vector<std::u16string> names = [ctx] {
        std::set<std::u16string> seen;
        std::vector<std::u16string> out;
        auto add = [&](LPCWSTR n) {
            if (n && n[0] && seen.insert(n).second) out.push_back(n);
        };
        for (const char16_t* n : {u"LockTrayData", u"LockMediaData", u"LockPrnMethodData", u"LockColorData",
                                  u"LockNUPPOSTKindData", u"LockNUPTypeData", u"LockDuplexTypeData", u"BidiFlag",
                                  u"ClientName", u"VPLXPrinterName", u"ServerUse", u"UserCodeUse", u"UserCode",
                                  u"AdminChange"})
            add(n);
        for (INT i = 0; i < ctx->items->count; i++) {
            const ItemDescriptor* d = &ctx->items->rows[i];
            if (d->storeKind == 1) add(d->keyName);
            if (d->aux) add(d->aux->itemName);
        }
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
        const std::u16string& name = names[index % names.size()];
        if (SetPrinterDataW(printer, (LPWSTR)name.c_str(), type, (LPBYTE)value.data(), (DWORD)value.size()) ==
            ERROR_SUCCESS)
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
                      ERROR_SUCCESS && needed == sizeof v && (v & 1);
        Check(JobCredIsSecureMode(printer) == on);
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
