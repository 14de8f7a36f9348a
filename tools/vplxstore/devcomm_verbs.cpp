// vplxstore bidi and server-sync: run the driver's query or synchronisation on a context of the
// queue and show the settings items and the printer data it changed.
#include "devcomm_verbs.h"
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

#include "devcomm/bidi.h"
#include "devcomm/srv.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "tool_args.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";

namespace {

// Printer data of the queue by key and name: type and bytes.

void ReadKey(HANDLE printer, LPCWSTR key, PrinterData* out)
{
    DWORD needed = 0, count = 0;
    DWORD rc = EnumPrinterDataExW(printer, key, NULL, 0, &needed, &count);
    if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) return;
    std::vector<BYTE> buf(needed ? needed : 1);
    if (EnumPrinterDataExW(printer, key, buf.data(), (DWORD)buf.size(), &needed, &count) != ERROR_SUCCESS) return;
    const PRINTER_ENUM_VALUESW* v = (const PRINTER_ENUM_VALUESW*)buf.data();
    for (DWORD i = 0; i < count; i++) {
        std::u16string name = std::u16string(key) + u"\\" + (v[i].pValueName ? (const char16_t*)v[i].pValueName : u"");
        (*out)[name] = {v[i].dwType, std::vector<BYTE>(v[i].pData, v[i].pData + v[i].cbData)};
    }
}

void ShowDataChanges(const PrinterData& before, const PrinterData& after)
{
    int shown = 0;
    for (const auto& a : after) {
        auto b = before.find(a.first);
        if (b != before.end() && b->second == a.second) continue;
        printf("  %-34s %s%s\n", ToolUtf8(a.first.c_str()).c_str(),
               b == before.end() ? "" : (ShowData(b->second.first, b->second.second) + " -> ").c_str(),
               ShowData(a.second.first, a.second.second).c_str());
        shown++;
    }
    for (const auto& b : before)
        if (!after.count(b.first)) {
            printf("  %-34s deleted\n", ToolUtf8(b.first.c_str()).c_str());
            shown++;
        }
    if (!shown) puts("  (none)");
}

// An item's value for the listing: a text in quotes, else the stored number.
std::string ShowItem(DriverContext* ctx, ItemDescriptor* d)
{
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == ITYPE_WTEXT || type == ITYPE_TEXT || type == 13) {
        const BYTE* p = ItemValuePtr(ctx, d);
        UINT size = ITEM_SIZE(d->sizeType);
        if (!p) return "(none)";
        std::string text;
        if (type == ITYPE_WTEXT || type == 13) {
            text = ToolUtf8((LPCWSTR)p, size / 2);
        } else {
            for (UINT i = 0; i < size && p[i]; i++) text.push_back((char)p[i]);
        }
        return "\"" + ToolVisible(text) + "\"";
    }
    return std::to_string((long long)ItemGetStoredValueById(ctx, d->id, NULL));
}

// The items whose value differs between the saved block and the context's.
void ShowItemChanges(DriverContext* ctx, SettingsValueBlock* before)
{
    int shown = 0;
    SettingsValueBlock* now = ctx->values;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!d->id || !d->keyName) continue;
        std::string after = ShowItem(ctx, d);
        ctx->values = before;
        std::string was = ShowItem(ctx, d);
        ctx->values = now;
        if (after == was) continue;
        printf("  %-34s %s -> %s\n", ToolUtf8(d->keyName).c_str(), was.c_str(), after.c_str());
        shown++;
    }
    if (!shown) puts("  (none)");
}

SettingsValueBlock* SaveBlock(DriverContext* ctx)
{
    SettingsValueBlock* b = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
    if (b) memcpy(b, ctx->values, VB_BLOCK_SIZE);
    return b;
}

void ShowChanges(DriverContext* ctx, SettingsValueBlock* before, const PrinterData& data)
{
    puts("items changed:");
    ShowItemChanges(ctx, before);
    puts("printer data changed:");
    ShowDataChanges(data, ReadPrinterData(ctx->printer));
}

}  // namespace

std::string ShowData(DWORD type, const std::vector<BYTE>& b)
{
    char text[64];
    if ((type == REG_DWORD || type == REG_BINARY) && b.size() == 4) {
        UINT32 v;
        memcpy(&v, b.data(), 4);
        snprintf(text, sizeof text, "%u", (unsigned)v);
        return text;
    }
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && b.size() >= 2)
        return "\"" + ToolVisible(ToolUtf8((LPCWSTR)b.data(), b.size() / 2)) + "\"";
    std::string hex;
    for (size_t i = 0; i < b.size() && i < 24; i++) {
        snprintf(text, sizeof text, "%02x", b[i]);
        hex += text;
    }
    if (b.size() > 24) hex += "... (" + std::to_string(b.size()) + " bytes)";
    return hex.empty() ? "(empty)" : hex;
}

int StoreBidi(DriverContext* ctx)
{
    if (!ctx->values || !ctx->items) {
        fprintf(stderr, "%s: the printer has no model description bound, so there are no settings to ask for\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    if (!BidiIsSupported(ctx)) {
        fprintf(stderr,
                "%s: bidirectional queries are switched off for this printer (bIsBIDISupportForVPLX of the "
                "user settings file)\n",
                kTool);
        return TOOL_EXIT_FAILED;
    }
    if (!EnvIsBidiEnabled(ctx)) {
        fprintf(stderr,
                "%s: the queue does not talk both ways (its bidi attribute is off: vplxctl printer add "
                "--attributes 0x800)\n",
                kTool);
        return TOOL_EXIT_FAILED;
    }
    if (SrvServerConnectionState(ctx) == SRV_STATE_SYNCHRONISED) {
        fprintf(stderr, "%s: the queue takes its device information from its print server; nothing was asked\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    SettingsValueBlock* before = SaveBlock(ctx);
    if (!before) {
        fprintf(stderr, "%s: out of memory\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    PrinterData data = ReadPrinterData(ctx->printer);
    BOOL probe = BidiProbeModule(ctx, BIDI_MODE_FULL_SILENT);
    INT32 r = probe ? BidiQueryDeviceInfoSilent(ctx) : 0;
    if (!r) {
        fprintf(stderr, "%s: the printer could not be asked: %s\n", kTool,
                !probe ? "the bidi module "
                         "vx4man64.dll"
                         " of the driver directory did not load or the printer does not answer"
                       : "its answers were refused (model check, a failed answer or an answer out of bounds)");
        UtilFreeGlobal(before);
        return TOOL_EXIT_FAILED;
    }
    ShowChanges(ctx, before, data);
    UtilFreeGlobal(before);
    // The printer answered, but what it said of its memory was not believed.
    UINT32 kilobytes = 0;
    if (BidiGetRefusedMemory(ctx, &kilobytes)) {
        fprintf(stderr,
                "%s: the printer's memory answer was refused: %lu KB is not a memory size this model offers; "
                "the stored size %ld MB stays\n",
                kTool, (unsigned long)kilobytes, (long)ItemGetStoredValueById(ctx, ITEM_vdmPrinterMemory, NULL));
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

int StoreServerSync(DriverContext* ctx)
{
    INT32 state = SrvServerConnectionState(ctx);
    if (state == SRV_STATE_NONE) {
        WCHAR path[MAX_PATH];
        const char* why = !EnvIsTerminalServer(ctx->printer)
                              ? "the machine is not a Terminal Server (vplxctl config set terminal=1)"
                          : !SrvModulePath(path, MAX_PATH) || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES
                              ? "the print-server module ZOZERARI.dll is not in the system directory"
                              : "the switch VHBIDI_FLG of HKLM\\Software\\ZANDO\\Proxa Printer Driver is not 1";
        fprintf(stderr, "%s: no print-server module serves this queue: %s\n", kTool, why);
        return TOOL_EXIT_FAILED;
    }
    if (state == SRV_STATE_SYNCHRONISED) {
        puts("the queue is already synchronised from its print server (MirvexConnection is 1)");
        return TOOL_EXIT_OK;
    }
    if (!ctx->values || !ctx->items) {
        fprintf(stderr, "%s: the printer has no model description bound, so there are no settings to take\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    SettingsValueBlock* before = SaveBlock(ctx);
    if (!before) {
        fprintf(stderr, "%s: out of memory\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    PrinterData data = ReadPrinterData(ctx->printer);
    if (!SrvSyncFromServerMirvex(ctx)) {
        fprintf(stderr,
                "%s: the synchronisation from the print server failed (no server for the printer, a refused "
                "server type, or a module call that failed; ZOZERARI.log beside the module lists the calls)\n",
                kTool);
        UtilFreeGlobal(before);
        return TOOL_EXIT_FAILED;
    }
    ShowChanges(ctx, before, data);
    WCHAR folder[MAX_PATH];
    if (SrvPrinterFolder(ctx, folder, MAX_PATH)) printf("server files in %s\n", ToolUtf8(folder).c_str());
    UtilFreeGlobal(before);
    return TOOL_EXIT_OK;
}

PrinterData ReadPrinterData(HANDLE printer)
{
    PrinterData d;
    ReadKey(printer, TEXT("PrinterDriverData"), &d);
    return d;
}
