// Fuzz target: the input is the user settings file. Every free-size slot section is loaded into
// the custom-size items, the whole list into the slots, and the slots copied back into both
// item groups; the names must stay terminated inside their items and slots, the entry being
// edited must come back unchanged from the list load, and the sizes must convert to display
// units.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "driver_install.h"
#include "input_file.h"
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/base/storage_state.h"
#include "settings/items/item_blocks.h"

namespace {
// An image of an empty description (a header of zeros): the description lookups find nothing.
alignas(8) BYTE g_Image[sizeof(DescImageHeader)];
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }
void Check(bool ok)
{
    if (!ok) abort();
}

// The item's text fits the item: at most its size - 1 characters.
void CheckText(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    Check(d != NULL);
    WCHAR buf[CTX_SCRATCH_CHARS];
    ItemGetString(ctx, d, buf);
    Check((UINT)lstrlenW(buf) < ITEM_SIZE(d->sizeType));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DriverContext* ctx = NULL;
    static std::string host;
    if (!ctx) {
        if (!RootUseForProcess()) abort();
        CtxBuildHooks hooks = {LoadImage, CtxCreateBareBlock, NULL};
        CtxSetBuildHooks(&hooks);
        ctx = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
        if (!ctx) abort();
        // The seeds are written for the sections of the "us" language.
        ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, TblLanguageIdOfCode(u"us"), NULL);
        LPCWSTR ini = LocGetUserIniPath(ctx);
        if (!ini || !ini[0]) abort();
        host = fuzzfile::HostPath(ini);
    }
    if (!data) return 0;
    fuzzfile::Put(host, data, size);

    for (UINT16 slot = 0; slot < STORAGE_FREE_SIZE_SLOTS + 1; slot++) {
        UsetLoadFreeSizeIndex(ctx, slot);
        CheckText(ctx, 915);
        ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)ItemGetStoredValueById(ctx, 916, NULL), UNIT_DOTS_PER_INCH);
        ItemDotsToDisplayUnits(UNIT_HUNDREDTH_INCH, (UINT32)ItemGetStoredValueById(ctx, 917, NULL), 600);
    }
    ItemSetString(ctx, ItemFindById(ctx, 915), u"editing");
    CtxClearChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
    Check(UsetLoadFreeSizeList(ctx) == 1);
    WCHAR name[CTX_SCRATCH_CHARS];
    ItemGetString(ctx, ItemFindById(ctx, 915), name);
    Check(lstrcmpW(name, u"editing") == 0);
    for (UINT16 slot = 0; slot < STORAGE_FREE_SIZE_SLOTS; slot++) {
        const FreeSizeSlot* s = &ctx->work->storage->freeSizeSlots[slot];
        Check(memchr(s->name, 0, sizeof s->name) != NULL);
        ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)s->width, UNIT_DOTS_PER_INCH);
        ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)s->length, UNIT_DOTS_PER_INCH);
        UsetCopySlotToFreeSizeItems(ctx, slot);
        UsetCopySlotToSrcFreeSizeItems(ctx, slot);
        CheckText(ctx, 915);
        CheckText(ctx, 920);
    }
    // The same file read by a German display: a language the file has no list for, while the
    // install's has one, takes the model's sizes; one with a list its own entries.
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, TblLanguageIdOfCode(u"gm"), NULL);
    CtxClearChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
    Check(UsetLoadFreeSizeList(ctx) == 1);
    for (UINT16 slot = 0; slot < STORAGE_FREE_SIZE_SLOTS; slot++)
        Check(memchr(ctx->work->storage->freeSizeSlots[slot].name, 0, sizeof ctx->work->storage->freeSizeSlots[slot].name) !=
              NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, TblLanguageIdOfCode(u"us"), NULL);
    return 0;
}
