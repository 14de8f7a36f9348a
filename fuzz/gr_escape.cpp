// Fuzz target: the escapes of the graphics library on a device whose context holds the
// embedded default model. The first byte picks the escape, the second is the size of the
// output buffer, the third sets raw pass-through (bit 0) and an open page (bit 1); the rest is
// the input, handed over in a buffer of exactly its size, as is the output. No escape may read
// past the input or write past the output; pass-through sends exactly the bytes its count
// names, and every text the escapes store stays ended inside its field.
#include <windows.h>
#include <vplxplat.h>
#include <filesystem>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "gr_device.h"
#include "settings/context/context.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "tpl_page_forms.h"
#include "model_context.h"
#include "settings/base/storage_state.h"

namespace {
using fuzzmodel::Check;
std::string g_sent;

DriverContext* Context()
{
    static DriverContext* ctx = fuzzmodel::CreateContext(CTX_KIND_GRAPHICS_REQUEST);
    return ctx;
}

BOOL WINAPI Collect(HANDLE, LPVOID bytes, DWORD length, LPDWORD written)
{
    Check(length <= 4096);
    g_sent.append((const char*)bytes, length);
    *written = length;
    return TRUE;
}

const ULONG kCodes[] = {QUERYESCSUPPORT,
                        SETCOPYCOUNT,
                        PASSTHROUGH,
                        GETTECHNOLOGY,
                        GETDEVICEUNITS,
                        111,
                        112,
                        113,
                        114,
                        115,
                        116,
                        117,
                        118,
                        119,
                        120,
                        121,
                        122,
                        123,
                        124,
                        125,
                        126,
                        140,
                        141,
                        3};

// A stored text of the item ends inside its stored size.
void CheckText(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return;
    const BYTE* p = ItemValuePtr(ctx, d);
    Check(p && memchr(p, 0, ITEM_SIZE(d->sizeType)) != NULL);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    if (!data || size < 3) return 0;
    ULONG code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    ULONG outSize = data[1];
    BYTE flags = data[2];
    std::vector<BYTE> input(data + 3, data + size);
    BYTE* in = input.empty() ? NULL : (BYTE*)malloc(input.size());
    if (in) memcpy(in, input.data(), input.size());
    BYTE* out = outSize ? (BYTE*)malloc(outSize) : NULL;

    PDEV* device = PdevCreateRecord(NULL);
    Check(device != NULL);
    device->context = ctx;
    device->rawPassThrough = (INT16)(flags & 1);
    if (flags & 2) device->stateFlags |= PDEV_STATE_PAGE_OPEN;
    CmdWriterBindOutput(&device->writer, (HMODULE)&g_sent, (HANDLE)&g_sent, Collect);
    g_sent.clear();
    SURFOBJ so;
    memset(&so, 0, sizeof so);
    so.dhpdev = (DHPDEV)device;
    ULONG result = DrvEscape(&so, code, (ULONG)input.size(), in, outSize, out);

    if (code == PASSTHROUGH && result != 0 && result != (ULONG)-1) {
        // Nothing was pending, so what went out is the counted bytes themselves.
        Check(input.size() >= 2 + result && g_sent == std::string((const char*)input.data() + 2, result));
    } else {
        Check(g_sent.empty());
    }
    bool ended = false;
    for (WCHAR c : ctx->work->storage->settingsIniPath) ended = ended || c == 0;
    Check(ended);
    for (UINT16 id : {203, 204, 207, 202, 206, 231, 208, 1112, 1114, 1113}) CheckText(ctx, id);
    for (const PageFormNameRow* row = PageFormNameTable; row->key; row++) Check(row->text[PAGE_FORM_TEXT_CHARS - 1] == 0);

    device->context = NULL;
    PdevFreeRecord(device);
    free(in);
    free(out);
    return 0;
}
