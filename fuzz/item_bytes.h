// Support of the fuzz targets that check which settings a load reached: a copy of a context's
// value block, the check that only the items of a given set differ between the copy and the
// context (list slots left out: they hold addresses), the watermark items a watermark section
// carries, a text setting's value, and whether a file names a word (a version key lets a load
// step every setting up).
#pragma once
#include <windows.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>
#include "settings/base/value_block.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

namespace fuzzitems {

// The value block of the context as it was.
struct ItemBytes {
    std::vector<BYTE> block;
    explicit ItemBytes(DriverContext* ctx) : block((const BYTE*)ctx->values, (const BYTE*)ctx->values + VB_BLOCK_SIZE) {}
};

// Aborts, naming the first item, when an item outside `allowed` differs between the copy and
// the context now.
inline void CheckOnlyChanged(const ItemBytes& before, DriverContext* ctx, const std::set<UINT16>& allowed, const char* what)
{
    SettingsValueBlock* was = (SettingsValueBlock*)before.block.data();
    for (INT i = 0; i < ctx->items->count; i++) {
        const ItemDescriptor* d = &ctx->items->rows[i];
        UINT size = ITEM_SIZE(d->sizeType);
        if (ItemIsListId(d->id) || !size || allowed.count((UINT16)d->id)) continue;
        const BYTE* now = ItemValuePtr(ctx, d);
        const BYTE* then = ItemBlockValuePtr(was, d);
        if (!now || !then || memcmp(now, then, size) == 0) continue;
        fprintf(stderr, "%s changed setting %u, which it does not carry\n", what, (unsigned)d->id);
        abort();
    }
}

// The watermark items a watermark section carries.
inline const std::set<UINT16>& StampItems()
{
    static const std::set<UINT16> items = {
        ITEM_vdmWmKind,      ITEM_vdmWmID,
        ITEM_wdmWmChar,      ITEM_wdmWmImage,
        ITEM_wdmWmCharName,  ITEM_wdmWmImageName,
        ITEM_wdmWmFont,      ITEM_wdmWmOpaque,
        ITEM_wdmWmUnit,      ITEM_wdmWmDensity,
        ITEM_wdmWmEffect,    ITEM_wdmWmPosi,
        ITEM_wdmWmPosiTile,  ITEM_wdmWmPage,
        ITEM_wdmWmStartPage, ITEM_wdmWmEndPage,
        ITEM_wdmWmAngle,     ITEM_wdmWmFontName,
        ITEM_wdmWmFontPoint, ITEM_wdmWmColor,
        ITEM_wdmWmColorR,    ITEM_wdmWmColorG,
        ITEM_wdmWmColorB,    ITEM_wdmWmFontStyle,
        ITEM_wdmWmFontScale, ITEM_wdmWMFuncSelectOrder,
    };
    return items;
}

// The text setting `id` holds (empty when it holds none).
inline std::u16string Text(DriverContext* ctx, UINT16 id)
{
    WCHAR buf[CTX_SCRATCH_CHARS];
    buf[0] = 0;
    ItemGetString(ctx, ItemFindById(ctx, id), buf);
    return (const char16_t*)buf;
}

// The file names the word (any case) anywhere.
inline bool Mentions(std::string file, std::string word)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
        return s;
    };
    return lower(file).find(lower(word)) != std::string::npos;
}

}  // namespace fuzzitems
