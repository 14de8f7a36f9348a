// Links between the static tables: every item a symbol or value name refers to exists in the
// item catalogue, and every symbol id the catalogue gives names that item.
#include <gtest/gtest.h>
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"

TEST(TableLinks, SymbolsAndValueNamesReferToCatalogueItems)
{
    const SymbolTable* sym = TblGetSymbolTable();
    int naming = 0;
    for (int i = 0; i < sym->count; i++) {
        const SymbolRow& r = sym->rows[i];
        if (r.itemId == 0) continue;
        naming++;
        EXPECT_NE(TblFindStaticItemById(r.itemId), nullptr) << r.name;
    }
    // 705, and the covers page's chapters switch and the chapter dialog's page text and its kind,
    // tray and print choices, which name the chapter switch and those chapter settings here.
    // And the folding switch, the fold types, corner and punch of the folding dialog. And the
    // covers page's back-cover and reverse-cover switches, those dialogs' tray choices and print
    // types, and the separation-sheet switch and cycle. And the two watermark dialogs' two-plane
    // boxes, and the back-cover and reverse-cover dialogs' outside boxes, and the back-cover,
    // chapter and reverse-cover dialogs' media type choices.
    EXPECT_EQ(naming, 729);
    for (UINT t = 0; t < 2; t++) {
        const ValueNameTable* vn = TblGetValueNameTable(t);
        for (int i = 0; i < vn->count; i++) {
            const ValueNameRow& r = vn->rows[i];
            if (r.kind == 1) EXPECT_NE(TblFindStaticItemById(r.itemId), nullptr) << r.name;
            else EXPECT_EQ(r.storedValue, 0) << r.name;
        }
    }
}

TEST(TableLinks, CatalogueSymbolsNameTheirItems)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (int i = 0; i < TblGetStaticItemCount(); i++) {
        if (!rows[i].symbolId) continue;
        const SymbolRow* s = CtxFindSymbolByCode(static_cast<UINT16>(rows[i].symbolId));
        ASSERT_NE(s, nullptr) << "item " << rows[i].id;
        EXPECT_EQ(s->itemId, rows[i].id) << s->name;
    }
    // The nameless environment items are known by their symbol names only.
    for (UINT id = 704; id <= 722; id++) {
        EXPECT_EQ(TblGetStaticItemName(id), nullptr) << id;
        EXPECT_NE(TblFindFirstSymbolOfItem(static_cast<UINT16>(id)), nullptr) << id;
    }
}
