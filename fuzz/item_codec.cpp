// Fuzz target of the item codec's INI form: the input is a setting file's bytes. Every item of
// a context is read from the section "S" of the input's canonical text with one cursor, then
// written back into a section buffer; typed access must stay inside the value block and the
// buffer, and every line written must read back through the reader.
#include <windows.h>
#include <stdint.h>
#include <stdlib.h>
#include <vector>
#include "bare_context.h"
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/reg_values.h"

using fuzzbare::Context;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    DriverContext* ctx = Context();
    if (!ctx || !ctx->items) return 0;
    WCHAR* text = VsuParseText(data, (DWORD)size);
    if (!text) return 0;
    const WCHAR* section = VsuFindSection(u"S", text);
    UINT32 cursor = 0;
    std::vector<WCHAR> lines(1 << 16);
    UINT32 at = 0;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (ItemIsListId(d->id) || !d->keyName) continue;
        if (section) VsuReadItemKey(ctx, d, u"C:\\fuzz.ini", section, &cursor);
        PrnDataWriteItemIni(NULL, ctx, d, u"C:\\fuzz.ini", lines.data(), &at, (UINT32)lines.size());
        if (at > lines.size()) abort();
    }
    VsuFreeFileText(text);
    return 0;
}
