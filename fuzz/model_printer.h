// Support of the fuzz targets that need a printer queue: a temporary machine root (removed at
// exit) with the embedded default model installed as the driver of the printer "VPLX Fuzz"
// (driver_install.h; its description and language library in the driver directory), contexts made on that
// queue, their settings saved and put back with the font lists they own, printer data set and
// cleared from the input, a file of the root written from the input, and the splitting of one
// input into a few parts; a devmode from outside grown to the sizes its header claims.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <dlfcn.h>
#include <filesystem>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <stddef.h>
#include <sys/stat.h>
#include <vector>
#include "driver_install.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"

namespace fuzzprinter {

inline void Check(bool ok)
{
    if (!ok) abort();
}

// Keeps every module of a host folder loaded for good: a module that the driver loads and
// frees again (a provider the registry names, the output library of a document) would
// otherwise take its coverage counters with it while the fuzzer still reads them. (Such a
// module keeps its static data from one load to the next.)
inline void PinModules(const std::filesystem::path& dir)
{
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        if (ext == ".dll" || ext == ".DLL") dlopen(e.path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
}

// The open handle of the printer (made once per process; aborts when it cannot be made).
inline HANDLE Printer()
{
    static HANDLE printer = [] {
        std::error_code ec;
        PinModules(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path());
        Check(RootUseForProcess() != NULL);
        // What a process detach does: the locks and the machine-wide mutex handle go.
        atexit(EnvTermLocks);
        ModelDriverInstall how;
        how.dependents.push_back(u"VX95C124.DLL");
        Check(RootInstallModelDriver(how) != FALSE);
        HANDLE h = RootAddModelPrinter(u"VPLX Fuzz");
        Check(h != NULL);
        // The driver's files as the queue has them (the spooler copied them to its folder).
        std::u16string installed = RootInstalledDriverDir(h);
        Check(!installed.empty());
        char hostDir[4096];
        Check(PlatMapPathToHost(installed.substr(0, installed.size() - 1).c_str(), hostDir, sizeof hostDir) != FALSE);
        PinModules(hostDir);
        return h;
    }();
    return printer;
}

// The printer on a Terminal Server that says so by its suite (a system before the
// terminal-server module), where every user keeps a settings file of his own; the machine is
// told so once, before the first context.
inline HANDLE TerminalServerPrinter()
{
    static HANDLE printer = [] {
        HANDLE p = Printer();
        PLAT_MACHINE_CONFIG cfg;
        Check(PlatGetMachineConfig(&cfg) != FALSE);
        cfg.suiteMask |= VER_SUITE_TERMINAL;
        cfg.osMajor = 5;
        cfg.osMinor = 1;
        Check(PlatSetMachineConfig(&cfg) != FALSE);
        EnvResetCachedAnswers();
        return p;
    }();
    return printer;
}

// A new context of the kind on the printer (NULL when it cannot be made).
inline DriverContext* CreateContext(UINT32 kind, UINT16 flags = 0)
{
    HANDLE p = Printer();
    return CtxCreate({.printer = p, .secondPrinter = p, .flags = flags, .kind = kind});
}

// The one context of the kind (and flags) on the printer for the whole run, with its settings
// and items; made at the first call, aborts when it cannot be made.
template <UINT32 Kind, UINT16 Flags = 0> inline DriverContext* RunContext()
{
    static DriverContext* ctx = [] {
        DriverContext* c = CreateContext(Kind, Flags);
        Check(c != NULL && c->values != NULL && c->items != NULL);
        return c;
    }();
    return ctx;
}

// The run's user-interface context with the printer's data directory made, for the targets
// that read and write the user's files.
inline DriverContext* UiContextWithDataDir()
{
    static DriverContext* ctx = [] {
        DriverContext* c = RunContext<CTX_KIND_UI>();
        Check(LocEnsureVplxDataDir(c) != 0);
        return c;
    }();
    return ctx;
}

// Every text setting of the context ends inside its stored size (ANSI texts with a zero byte,
// wide texts with a zero character).
inline void CheckTextsEnded(DriverContext* ctx)
{
    for (INT i = 0; i < ctx->items->count; i++) {
        const ItemDescriptor* d = &ctx->items->rows[i];
        UINT type = ITEM_TYPE(d->sizeType), size = ITEM_SIZE(d->sizeType);
        if (ItemIsListId(d->id) || !size) continue;
        const BYTE* p = ItemValuePtr(ctx, d);
        if (!p) continue;
        bool ended = true;
        if (type == ITYPE_TEXT || type == ITYPE_TEXT7) {
            ended = memchr(p, 0, size) != NULL;
        } else if (type == ITYPE_WTEXT || type == ITYPE_WTEXT8) {
            ended = false;
            for (UINT k = 0; k + 1 < size && !ended; k += 2) ended = p[k] == 0 && p[k + 1] == 0;
        }
        if (!ended) {
            fprintf(stderr, "text setting %u (%u bytes) does not end inside its size\n", (unsigned)d->id, size);
            abort();
        }
    }
}

// The font lists the settings own. Their slots hold addresses: the history hands the settings
// copies of its own when it restores and frees the lists they had, so saved bytes never bring
// an address back; the rows are saved instead.
struct OwnedList {
    UINT16 countId, listId, rowBytes;
};
inline const OwnedList kOwnedLists[] = {
    {ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, PRINTER_FONT_ROW_BYTES},
    {ITEM_vdmOptionFontNum, ITEM_vdmOptionFont, PRINTER_FONT_ROW_BYTES},
    {ITEM_vdmFontTableNum, ITEM_vdmFontTable, FONT_TABLE_ROW_BYTES},
};

// A context's settings: their bytes with the list slots empty, and the rows of each list.
struct SavedSettings {
    std::vector<BYTE> bytes;
    std::vector<BYTE> rows[sizeof kOwnedLists / sizeof kOwnedLists[0]];

    explicit SavedSettings(DriverContext* ctx) : bytes((BYTE*)ctx->values, (BYTE*)ctx->values + VB_BLOCK_SIZE)
    {
        for (size_t i = 0; i < sizeof kOwnedLists / sizeof kOwnedLists[0]; i++) {
            const OwnedList& l = kOwnedLists[i];
            BYTE* slot = ItemListSlot(ctx->values, l.listId);
            memset(bytes.data() + (slot - (BYTE*)ctx->values), 0, sizeof(void*));
            const BYTE* list = (const BYTE*)VbGetPtr(slot);
            LONG_PTR count = ItemGetStoredValueById(ctx, l.countId, NULL);
            if (list && count > 0) rows[i].assign(list, list + (size_t)count * l.rowBytes);
        }
    }
    bool operator==(const SavedSettings& o) const
    {
        for (size_t i = 0; i < sizeof kOwnedLists / sizeof kOwnedLists[0]; i++)
            if (rows[i] != o.rows[i]) return false;
        return bytes == o.bytes;
    }
    // Puts the settings back: the lists they hold are freed and they get new copies of the rows.
    void Restore(DriverContext* ctx) const
    {
        for (const OwnedList& l : kOwnedLists) {
            BYTE* slot = ItemListSlot(ctx->values, l.listId);
            UtilFreeGlobal(VbGetPtr(slot));
            VbPutPtr(slot, NULL);
        }
        memcpy(ctx->values, bytes.data(), bytes.size());
        for (size_t i = 0; i < sizeof kOwnedLists / sizeof kOwnedLists[0]; i++) {
            if (rows[i].empty()) continue;
            void* copy = UtilAllocZero((DWORD)rows[i].size());
            Check(copy != NULL);
            memcpy(copy, rows[i].data(), rows[i].size());
            VbPutPtr(ItemListSlot(ctx->values, kOwnedLists[i].listId), copy);
        }
    }
};

// Grows a devmode from outside to the sizes its header claims, zeros past the input (a header
// cut short first to the header's fixed fields): the callers' contract of a devmode's buffer.
inline void GrowToClaimedSizes(std::vector<BYTE>& devmode)
{
    if (devmode.size() < offsetof(DEVMODEW, dmFields)) devmode.resize(offsetof(DEVMODEW, dmFields), 0);
    const DEVMODEW* h = (const DEVMODEW*)devmode.data();
    size_t claimed = (size_t)h->dmSize + h->dmDriverExtra;
    if (claimed > devmode.size()) devmode.resize(claimed, 0);
}

// The host path of a file of the root, its folder made.
inline std::string HostPath(LPCWSTR winPath)
{
    char path[4096];
    Check(PlatMapPathToHost(winPath, path, sizeof path) != FALSE);
    std::string host = path;
    std::error_code ec;
    std::filesystem::create_directories(host.substr(0, host.rfind('/')), ec);
    return host;
}

// Writes the bytes as that file of the root.
inline void WriteFileBytes(LPCWSTR winPath, const void* data, size_t size)
{
    std::string host = HostPath(winPath);
    FILE* f = fopen(host.c_str(), "wb");
    Check(f != NULL);
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

// The whole content of a host file (empty when it cannot be opened).
inline std::string ReadHostBytes(const std::string& host)
{
    std::string bytes;
    FILE* f = fopen(host.c_str(), "rb");
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

// The whole content of that file of the root (empty when it is absent).
inline std::string ReadFileBytes(LPCWSTR winPath) { return ReadHostBytes(HostPath(winPath)); }

inline void RemoveFile(LPCWSTR winPath)
{
    std::error_code ec;
    std::filesystem::remove(HostPath(winPath), ec);
}

// The parts of an input: the bytes between the separator lines "\n%%\n" (the first part from
// the start, the last to the end); at most `most` parts, the last one keeping the rest.
inline std::vector<std::string> Split(const uint8_t* data, size_t size, size_t most)
{
    std::vector<std::string> parts;
    std::string all(data ? (const char*)data : "", data ? size : 0);
    size_t at = 0;
    while (parts.size() + 1 < most) {
        size_t next = all.find("\n%%\n", at);
        if (next == std::string::npos) break;
        parts.push_back(all.substr(at, next - at));
        at = next + 4;
    }
    parts.push_back(all.substr(at));
    parts.resize(most);
    return parts;
}

// A reader of little-endian numbers and counted byte strings from an input (zeros after its end).
struct Bytes {
    const uint8_t* data;
    size_t size, pos = 0;
    Bytes(const uint8_t* d, size_t n) : data(d), size(n) {}
    Bytes(const std::string& s) : data((const uint8_t*)s.data()), size(s.size()) {}
    UINT32 Take(int bytes)
    {
        UINT32 v = 0;
        for (int i = 0; i < bytes; i++) v |= (UINT32)(pos < size ? data[pos++] : 0) << (8 * i);
        return v;
    }
    std::string TakeString(size_t most)
    {
        size_t n = Take(1);
        if (n > most) n = most;
        if (n > size - pos) n = size - pos;
        std::string s((const char*)data + pos, n);
        pos += n;
        return s;
    }
    std::string Rest() { return std::string((const char*)data + pos, size - pos); }
    bool AtEnd() const { return pos >= size; }
};

}  // namespace fuzzprinter
