// The labels the tools give the settings that no settings summary names: the words the page
// shows beside the setting's control, in the display language. Each expected label is a text of
// the page rows (ui64/pages/page_rows.txt) and its German translation (modules/VX95R1gm/
// dialog_texts.txt), read the way the page shows it: a check box by its own text, a choice or
// list by the label before it ("Output tray:" before the output tray's choice; the staple
// positions' "Position:" under the "Staple" check box), a list of radio buttons by the group box
// around it ("Sort type") or the label above it ("Adjust the colours of:"), without the colon.
#include "e2e_fixture.h"
#include "option_words.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "session/ctx_open.h"
#include "settings/resources/res_strings.h"

namespace {

class E2eOptionLabelsTest : public E2eRootTest {};

const ItemDescriptor* ByKey(DriverContext* ctx, const std::string& key)
{
    for (INT32 i = 0; i < ctx->items->count; i++) {
        LPCWSTR k = ItemGetKeyName(ctx, (UINT16)ctx->items->rows[i].id);
        if (!k) continue;
        std::string narrow;
        for (const WCHAR* p = k; *p; p++) narrow += (char)*p;
        if (narrow == key) return &ctx->items->rows[i];
    }
    return nullptr;
}

}  // namespace

TEST_F(E2eOptionLabelsTest, SettingsWithoutASummaryLineGetTheWordsTheirPageShowsInTheDisplayLanguage)
{
    const struct {
        const char* key;
        const char* english;
        const char* german;
    } cases[] = {
        // Check boxes: their own text.
        {"vdmFuncSelectStaple", "Staple", "Heften"},
        {"vdmFuncSelectPunch", "Punch", "Lochen"},
        {"vdmFuncSelectChapter", "Chapters", "Kapitel"},
        {"vdmExtOutput2SeparationSheet", "Separator sheets", "Trennblätter"},
        {"vdmUseUserMacro", "Use a saved quality setting", "Gespeicherte Qualität verwenden"},
        // Choices, lists and edits: the label before the control or just above it, under the
        // check box it is indented under.
        {"vdmOutputTrayID", "Output tray", "Ausgabefach"},
        {"vdmBackCoverInputTray", "Cover tray", "Deckblatt"},
        {"vdmFunc2SelectFolding", "Folding", "Falzen"},
        {"vdmStapleType", "Staple - Position", "Heften - Position"},
        {"vdmSeparationSheetCycle", "Separator sheets - Sets per separator", "Trennblätter - Sätze pro Trennblatt"},
        // The favourites' icon list has no label; the favourite's choice of the other pages has.
        {"vdmPresetNo", "Favourite", "Favorit"},
        // Radio buttons: the group box around them, or the text just above the top one.
        {"vdmSortType", "Sort type", "Sortierart"},
        {"vdmFoldingType", "Fold type", "Falzart"},
        {"vdmBackCoverType", "Printing on the back cover", "Bedrucken des Rückdeckblatts"},
        {"vdmAdjustMode", "Adjust the colours of", "Farben anpassen für"},
        {"vdmAdjustObject", "Each object separately", "Jedes Objekt einzeln"},
    };
    Open();
    DriverContext* ctx = CtxCreate({.printer = printer_.handle, .secondPrinter = printer_.handle, .kind = CTX_KIND_UI});
    ASSERT_TRUE(ctx && ctx->items);
    const char16_t* languages[2] = {u"us", u"gm"};
    for (int k = 0; k < 2; k++) {
        ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, TblLanguageIdOfCode(languages[k]), NULL));
        ResFreeModules(ctx);
        for (const auto& c : cases) {
            const ItemDescriptor* d = ByKey(ctx, c.key);
            ASSERT_NE(d, nullptr) << c.key;
            EXPECT_EQ(OptionWordsLabel(ctx, d), k ? c.german : c.english) << c.key;
        }
    }
    ResFreeModules(ctx);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}
