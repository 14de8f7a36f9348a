// Fuzz target: the input is a page text of the chapter page (UTF-8 bytes taken one per
// character). It is parsed for each kind under a random limit; the list must stay within its
// rows, hold pages 1-30000 with terminated texts, and come out of the sort ascending. Then the
// whole add runs on a context's chapter table, which must keep its order and end marker.
#include <windows.h>
#include <vplxplat.h>
#include <filesystem>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "features/cover_chapters.h"
#include "settings/items/item_blocks.h"

namespace {
std::string g_root;
alignas(8) BYTE g_Image[sizeof(DescImageHeader)];
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }
void RemoveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}
void Check(bool ok)
{
    if (!ok) abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DriverContext* ctx = NULL;
    if (!ctx) {
        const char* root = PlatCreateTempRoot();
        if (!root) abort();
        g_root = root;
        atexit(RemoveRoot);
        CtxBuildHooks hooks = {LoadImage, CtxCreateBareBlock, NULL};
        CtxSetBuildHooks(&hooks);
        ctx = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
        if (!ctx) abort();
    }
    if (!data || size < 2) return 0;
    INT32 limit = data[0] * 2;  // 0-510
    std::vector<WCHAR> text;
    for (size_t i = 1; i < size && text.size() < PG_CHAPTER_TEXT_CHARS - 1; i++) text.push_back(data[i]);
    text.push_back(0);

    PgChapterPageList list;
    for (INT32 kind = 0; kind <= 3; kind++) {
        std::vector<WCHAR> work = text;
        UINT warning = 0;
        INT32 n = PgCoverParsePageText(work.data(), kind, limit, &list, &warning);
        if (n < 0) {
            Check(warning != 0);
            continue;
        }
        Check(list.count == n && n <= PG_CHAPTER_LIST_ROWS);
        PgCoverSortPages(&list);
        for (INT32 i = 0; i < n; i++) {
            Check(list.pages[i] >= 1 && list.pages[i] <= PG_CHAPTER_PAGE_LAST);
            Check(memchr(list.texts[i], 0, sizeof list.texts[i]) != NULL);
            if (i) Check(list.pages[i - 1] <= list.pages[i]);
        }
    }

    ItemSetStoredValueById(ctx, ITEM_wdmChapterMax, limit, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTrayMax, data[0] & 7, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterKind, data[0] & 3, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTray, 2 + (data[0] >> 6), NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterPrint, (data[0] >> 2) % 3, NULL);
    if (data[0] & 0x80) PgCoverClearChapters(ctx);
    UINT warning = 0;
    PgCoverAddPageText(ctx, text.data(), &warning);
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    if (table) {
        INT32 n = PgCoverChapterCount(ctx);
        if (n < records) {
            Check(table[n].page == 0);
            for (INT32 i = 1; i < n; i++) Check(table[i - 1].page < table[i].page);
        }
    }
    return 0;
}
