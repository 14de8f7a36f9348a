// The static page and control tables: the page rows against their published figures, the
// control-type histogram, symbols and radio option codes, the control ids that other code
// names, the extra data blocks of the rows, and the dialog templates of the language library (one per page, each control where
// its row says, inside the page and clear of the others).
#include "controls/ctl_extra.h"
#include "controls/ctl_lists.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_hooks.h"
#include "pages/page_tables.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "ui_fixture.h"
#include "settings/items/item_tables.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct PageFigure {
    UINT16 id;
    const char* name;
    UINT32 flags;
    UINT16 controls;
    UINT64 help;
};
// Table order, flags, control counts and help ids of the 79 pages.
const PageFigure kPages[PG_STATIC_PAGE_COUNT] = {
    {1001, "VPD_IDD_PRESET", 0x1, 42, 20101},
    {1002, "VPD_IDD_BASIC", 0x11, 54, 22001},
    {1003, "VPD_IDD_EDIT", 0x11, 45, 22301},
    {1004, "VPD_IDD_FINISH", 0x11, 30, 22701},
    {1005, "VPD_IDD_OTHERS", 0x11, 20, 22801},
    {1006, "VPD_IDD_PRINTQUALITY", 0x1, 39, 21401},
    {1010, "VPD_IDD_DIALOG_INIT", 0x5, 49, 20301},
    {1011, "VPD_IDD_DIALOG_OPTION", 0x6, 27, 21001},
    {1009, "VPD_IDD_TTF", 0x4, 10, 23201},
    {1008, "VPD_IDD_USER_CODE", 0x2, 5, 23301},
    {1015, "VPD_IDD_DIALOG_PRINTPOST", 0x6, 23, 20801},
    {1007, "VPD_IDD_MAINTENANCE", 0x4, 14, 20201},
    {1012, "VPD_IDD_DIALOG_ROTATION", 0x4, 8, 20401},
    {1013, "VPD_IDD_DIALOG_UNIT", 0x4, 6, 20501},
    {1014, "VPD_IDD_DIALOG_SORT", 0x4, 11, 20601},
    {1016, "VPD_IDD_DIALOG_ACTION", 0x4, 14, 20701},
    {1017, "VPD_IDD_DIALOG_FREESIZE", 0x4, 40, 20901},
    {1018, "VPD_IDD_DIALOG_SCALE", 0x4, 13, 21101},
    {1019, "VPD_IDD_DIALOG_PRINTTYPE", 0x4, 27, 21201},
    {1020, "VPD_IDD_DIALOG_STATUS", 0x4, 3, 0},
    {1021, "VPD_IDD_DIALOG_USER_PQC", 0x20, 36, 21601},
    {1038, "VPD_IDD_DIALOG_USER_BALANCE", 0x20, 25, 23601},
    {4004, "VPD_IDD_DIALOG_USER_TTF", 0x4, 13, 21402},
    {4010, "VPD_IDD_DIALOG_USER_ICMMODE", 0x20, 17, 23402},
    {4011, "VPD_IDD_CMMADDPROFILE", 0x4, 8, 23403},
    {4012, "VPD_IDD_CMMMODPROFILE", 0x4, 8, 23403},
    {1029, "VPD_IDD_DIALOG_USER_OTHERS", 0x20, 15, 21801},
    {1022, "VPD_IDD_DIALOG_STAMP_CHAR", 0x4, 33, 22401},
    {1023, "VPD_IDD_DIALOG_STAMP_IMAGE", 0x4, 20, 22501},
    {1024, "VPD_IDD_DIALOG_MARGIN", 0x4, 68, 22601},
    {1030, "VPD_IDD_DIALOG_COVER", 0x4, 23, 22101},
    {1031, "VPD_IDD_DIALOG_MARK", 0x4, 21, 22201},
    {1034, "VPD_IDD_DIALOG_REMOTE", 0x4, 10, 23001},
    {1035, "VPD_IDD_DIALOG_ADDRESS", 0x4, 13, 23101},
    {1036, "VPD_IDD_DIALOG_ICM", 0x4, 4, 0},
    {1037, "VPD_IDD_DIALOG_OVERLAY", 0x4, 12, 23501},
    {1039, "VPD_IDD_DIALOG_INPUT_HFSTRING", 0x4, 5, 0},
    {1040, "VPD_IDD_DIALOG_COMMAND", 0x4, 10, 23701},
    {1041, "VPD_IDD_DIALOG_FREESIZE_INPUT", 0x4, 37, 23901},
    {1042, "VPD_IDD_CVRMARK", 0x4, 26, 0},
    {1043, "VPD_IDD_DIALOG_BACKCOVER", 0x4, 24, 0},
    {1044, "VPD_IDD_DIALOG_CHAPTER", 0x4, 37, 0},
    {1065, "VPD_IDD_DIALOG_HIDDEN_FUNC", 0x4, 3, 0},
    {1032, "VPD_IDD_DIALOG_SAVE_PRESET", 0x4, 7, 21301},
    {1033, "VPD_IDD_DIALOG_SAVE_USER", 0x4, 8, 21901},
    {1025, "VPD_IDD_DIALOG_VERSION", 0x4, 13, 0},
    {1026, "VPD_IDD_DIALOG_USERCODE_CHANGE", 0x4, 3, 0},
    {1027, "VPD_IDD_DIALOG_USERCODE_INPUT", 0x4, 6, 0},
    {1028, "VPD_IDD_DIALOG_USERCODE_CONFIRMATION", 0x4, 5, 0},
    {4005, "VPD_IDD_DIALOG_PASSWORD_INPUT", 0x4, 5, 0},
    {4006, "VPD_IDD_DLG_STATUS", 0x4, 1, 0},
    {4001, "VPD_FILEOPEN", 0x100, 12, 0},
    {4002, "VPD_VSUOPENSAVE", 0x200, 15, 0},
    {4003, "VPD_FILEREFER", 0x400, 12, 0},
    {4007, "VPD_VPOSAVE", 0x800, 13, 0},
    {4008, "VPD_VPOREFER", 0x1000, 12, 0},
    {4009, "VPD_FILESAVE", 0x2000, 12, 0},
    {4013, "VPD_IDD_DIALOG_ORIENTATION", 0x4, 11, 0},
    {4014, "VPD_IDD_DIALOG_REVERSECOVER", 0x4, 22, 0},
    {4015, "VPD_IDD_DIALOG_CREATE_MIDFILES", 0x8000, 10, 0},
    {4016, "VPD_IDD_MASTERPRINT", 0x4, 26, 0},
    {4017, "VPD_IDD_DIALOG_ILLEGALCOPY_PROTECT", 0x4, 45, 21501},
    {4018, "VPD_IDD_DIALOG_PAPER_POS", 0x4, 10, 0},
    {4019, "VPD_IDD_ADVANCED", 0xA, 12, 26101},
    {4020, "VPD_IDD_DIALOG_ATPASSWORD_INPUT", 0x4, 5, 0},
    {4021, "VPD_IDD_DIALOG_NETWORK_KEY_INPUT", 0x4, 5, 0},
    {4022, "VPD_IDD_DIALOG_AUTHENTICATION", 0x4, 12, 20303},
    {4023, "VPD_IDD_UTILITY", 0x5, 11, 25101},
    {4024, "VPD_IDD_DIALOG_DENSITY", 0x4, 18, 21403},
    {4025, "VPD_IDD_DIALOG_IMAGEOVERLAY", 0x4, 18, 25201},
    {4026, "VPD_IDD_DIALOG_ROTATION2", 0x4, 11, 0},
    {4027, "VPD_IDD_DIALOG_VERSION2", 0x4, 3, 0},
    {4028, "VPD_IDD_DIALOG_ROTATION3", 0x4, 21, 20401},
    {4029, "VPD_IDD_DIALOG_DISKLIMIT", 0x4, 3, 0},
    {4030, "VPD_IDD_MASTERPRINT2", 0x4, 35, 0},
    {4031, "VPD_IDD_DIALOG_LIMITATION", 0x4, 21, 26201},
    {4032, "VPD_IDD_DIALOG_LIMITATION_STATUS", 0x4, 3, 0},
    {4033, "VPD_IDD_DIALOG_EXTENSIONS", 0x4, 2, 0},
    {4034, "VPD_IDD_DIALOG_FOLDING", 0x4, 21, 0},
};

const PageRow* Rows(INT32* count) { return PgTblStaticPageRows(count); }

TEST(PageTables, PagesHaveTheirIdsFlagsCountsAndSymbolsInTableOrder)
{
    INT32 count = 0;
    const PageRow* rows = Rows(&count);
    ASSERT_EQ(count, PG_STATIC_PAGE_COUNT);
    int total = 0;
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(kPages[i].name);
        EXPECT_EQ(rows[i].pageId, kPages[i].id);
        EXPECT_STREQ(rows[i].name, kPages[i].name);
        EXPECT_EQ(rows[i].flags, kPages[i].flags);
        EXPECT_EQ(rows[i].controlCount, kPages[i].controls);
        EXPECT_EQ(rows[i].helpContextId, kPages[i].help);
        EXPECT_EQ(rows[i].symbolId, 413 + i);  // page symbols run 413-491 in table order
        const SymbolRow* s = CtxFindSymbolByCode(rows[i].symbolId);
        ASSERT_TRUE(s);
        EXPECT_STREQ(s->name, kPages[i].name);
        EXPECT_EQ(rows[i].window, nullptr);
        total += rows[i].controlCount;
    }
    EXPECT_EQ(total, 1397);
}

TEST(PageTables, ControlTypesFollowTheirHistogramAndStaticFields)
{
    // The histogram gives 141 check boxes (22) and 101 drop-down choices (48). Page 4010's colour
    // matching (2256) is the "colour-matching choice with the profiles" the quality module fills,
    // a choice, and the ICM kind beside it (2500) takes the kind's two option values, which a
    // check box cannot show; the text stamp's border (page 1022, 2551) takes the effect's four
    // values (off, rectangle, circle, outline), which a check box cannot show either: two check
    // boxes fewer and two choices more than the histogram.
    // The Layout page's vertical shift (2108) and the Finishing page's sets per separator (2158)
    // edit numbers (a length in display units beside the horizontal shift, and a count of 1-99),
    // which a text edit cannot show: two numeric edits more and two text edits fewer.
    const std::map<UINT16, int> want = {{1, 361}, {2, 125}, {4, 39},  {21, 308}, {22, 139}, {23, 21},
                                        {41, 94}, {42, 6},  {43, 6},  {47, 27},  {48, 103}, {49, 1},
                                        {50, 2},  {61, 88}, {63, 52}, {81, 5},   {84, 18},  {105, 2}};
    std::map<UINT16, int> got;
    int noHelp = 0, displayUnits = 0, lockMessages = 0, lockItems = 0;
    INT32 count = 0;
    const PageRow* rows = Rows(&count);
    for (int i = 0; i < count; i++) {
        for (int k = 0; k < rows[i].controlCount; k++) {
            const ControlRow& c = rows[i].controls[k];
            got[c.controlType]++;
            noHelp += c.helpContextId == 0;
            EXPECT_EQ(c.flags & ~0x80000000u, 0u) << rows[i].pageId << "/" << c.controlId;
            displayUnits += c.flags == 0x80000000u;
            lockMessages += c.lockMessageId == 10204;
            EXPECT_TRUE(c.lockMessageId == 0 || c.lockMessageId == 10204);
            lockItems += c.lockItemId == 10425;
            EXPECT_TRUE(c.lockItemId == 0 || c.lockItemId == 10425);
            EXPECT_EQ(c.homeId, 0);
            EXPECT_EQ(c.node, nullptr);
            EXPECT_EQ(c.window, nullptr);
        }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(noHelp, 556);
    EXPECT_EQ(displayUnits, 36);
    // The limitation dialog's 19 rows, and the document pages' controls of the settings a lock
    // covers (colour 2032 and 2050, duplex 2136, its binding lists 2087 and 2138, the trays 2007
    // of the Favourites and Basic pages, the media 2009 and 2064, N-up 2082 with its kind 2083
    // and its layout lists 2085 and 2135, the print type 2028 and 2041 and the quality dialog's
    // resolution 2464): "controls show the lock mark" while the administrator's lock is on.
    EXPECT_EQ(lockMessages, 35);
    EXPECT_EQ(lockItems, 1);
}

// Every control symbol is in the symbol table; radio buttons share the symbol of their group
// and each one's control id is an option code of the group's item; the dialog buttons of a
// page answer to IDOK, IDCANCEL and IDHELP; no page repeats a control id.
TEST(PageTables, SymbolsResolveAndButtonsAndRadiosHaveTheirIds)
{
    INT32 count = 0;
    const PageRow* rows = Rows(&count);
    int radios = 0, checkedRadios = 0;
    for (int i = 0; i < count; i++) {
        std::set<UINT16> ids;
        for (int k = 0; k < rows[i].controlCount; k++) {
            const ControlRow& c = rows[i].controls[k];
            SCOPED_TRACE(std::to_string(rows[i].pageId) + "/" + std::to_string(c.controlId));
            EXPECT_TRUE(ids.insert(c.controlId).second);
            const SymbolRow* s = CtxFindSymbolByCode(c.symbolId);
            ASSERT_TRUE(s);
            std::string name = s->name;
            bool pageButton = name.rfind("VPD_IDC_", 0) != 0 && name.size() > 3 &&
                              (name.ends_with("_OK") || name.ends_with("_CANCEL") || name.ends_with("_HELP"));
            if (pageButton) {
                EXPECT_EQ(c.controlType, 21);
                UINT16 want = name.ends_with("_OK") ? IDOK : name.ends_with("_CANCEL") ? IDCANCEL : 9;
                EXPECT_EQ(c.controlId, want);
            }
            if (c.controlType == 41) {
                radios++;
                EXPECT_EQ(name.rfind("VPD_RADIOLIST_", 0), 0u);
                if (s->itemId) {
                    const ValueNameRow* v = CtxFindValueSymbol(s->itemId, c.controlId);
                    ASSERT_TRUE(v) << "radio id not an option code of item " << s->itemId;
                    checkedRadios++;
                }
            } else {
                EXPECT_NE(name.rfind("VPD_RADIOLIST_", 0), 0u);
            }
            if (c.symbolId >= 492) { EXPECT_LE(c.symbolId, 1828); }
        }
    }
    EXPECT_EQ(radios, 94);
    EXPECT_GT(checkedRadios, 50);
}

// Control ids that other parts of the driver name, each on its page.
TEST(PageTables, NamedControlIdsExistOnTheirPages)
{
    struct Named {
        UINT16 page, control;
        const char* symbol;  // NULL: any
    };
    const Named kNamed[] = {
        {1001, 2001, "VPD_IDC_PRESET_ICONLIST"},
        {1001, 2002, NULL},
        {1001, 2003, NULL},
        {1001, 2026, "VPD_RADIOLIST_1"},
        {1001, 2027, "VPD_RADIOLIST_1"},
        {1002, 2007, NULL},
        {1002, 2017, NULL},
        {1002, 2036, "VPD_IDC_BASIC_CHOICE_PRESETNAME"},
        {1002, 2037, NULL},
        {1002, 2038, NULL},
        {1002, 2041, NULL},
        {1002, 2053, NULL},
        {1002, 2064, NULL},
        {1002, 2066, NULL},
        {1042, 2071, NULL},
        {1042, 2073, NULL},
        {4004, 2384, NULL},
        {1038, 2633, NULL},
        {1038, 2635, NULL},
        {1002, 2039, "VPD_IDC_BASIC_STATIC_PREVIEW"},
        {1002, 2388, NULL},
        {1003, 2078, NULL},
        {1003, 2079, NULL},
        {1003, 2080, NULL},
        {1003, 2039, NULL},
        {1003, 2088, NULL},
        {1003, 2389, NULL},
        {1003, 2928, NULL},
        {1004, 2095, NULL},
        {1004, 2096, NULL},
        {1004, 2097, NULL},
        {1004, 2039, NULL},
        {1004, 2390, NULL},
        {1005, 2109, NULL},
        {1005, 2114, NULL},
        {1005, 2115, NULL},
        {1005, 2039, NULL},
        {1005, 2391, NULL},
        {1007, 2139, "VPD_IDC_MAINTENANCE_ICONLIST"},
        {1007, 2145, NULL},
        {1007, 2146, NULL},
        {1007, 2148, NULL},
        {1010, 2570, NULL},
        {1010, 2514, NULL},
        {1010, 2515, NULL},
        {1011, 2166, NULL},
        {1011, 2168, NULL},
        {1011, 2170, NULL},
        {1011, 2173, NULL},
        {1011, 2175, NULL},
        {1020, 2248, "VPD_IDC_STATUS_LIST"},
        {1038, 2249, NULL},
        {1038, 2273, NULL},
        {1038, 2275, NULL},
        {1038, 2277, NULL},
        {1038, 2502, NULL},
        {1022, 2310, NULL},
        {1022, 2312, NULL},
        {1023, 2339, NULL},
        {1023, 2341, NULL},
        {1037, 2584, NULL},
        {1037, 2586, NULL},
        {1032, 2452, NULL},
        {4005, 2527, NULL},
        {1024, 2352, NULL},
        {1024, 2355, NULL},
        {1024, 2357, NULL},
        {1024, 2396, NULL},
        {1024, 2605, NULL},
        {1042, 2713, NULL},
        {1042, 2714, NULL},
        {1042, 2715, NULL},
        {1042, 2733, NULL},
        {4016, 2921, NULL},
        {4016, 2922, NULL},
        {4016, 2923, NULL},
        {4016, 2924, NULL},
        {4030, 3112, NULL},
        {4030, 3113, NULL},
        {4030, 3114, NULL},
        {4030, 3115, NULL},
        {4011, 2823, NULL},
        {4011, 2825, NULL},
        {4012, 2823, NULL},
        {4012, 2825, NULL},
        {4017, 2937, "VPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR"},
        {4019, 2988, "VPD_IDC_ADVANCED_EDIT_NETWORK_KEY"},
        {4027, 3086, NULL},
        {4032, 3164, "VPD_IDC_LIMITATION_STATUS_EDIT_LIST"},
        {1044, 2800, NULL},
        {1044, 2802, NULL},
        {4024, 3032, NULL},
        {4024, 3035, NULL},
        {4024, 3038, NULL},
        {4024, 3039, NULL},
        {4006, 5005, "VPD_IDC_STATUS_MESSAGE"},
        {4001, 1152, NULL},
    };
    for (const Named& n : kNamed) {
        SCOPED_TRACE(std::to_string(n.page) + "/" + std::to_string(n.control));
        const PageRow* p = PgTblFindStaticPage(n.page);
        ASSERT_TRUE(p);
        const ControlRow* found = nullptr;
        for (int k = 0; k < p->controlCount; k++)
            if (p->controls[k].controlId == n.control) found = &p->controls[k];
        ASSERT_TRUE(found);
        if (n.symbol) { EXPECT_STREQ(CtxFindSymbolByCode(found->symbolId)->name, n.symbol); }
    }
    EXPECT_EQ(PgTblFindStaticPage(1045), nullptr);
}

// The control of a page by its id, or by its symbol when the id is 0.
const ControlRow* StaticControl(UINT16 pageId, UINT16 controlId, const char* symbol = NULL)
{
    const PageRow* p = PgTblFindStaticPage(pageId);
    for (int k = 0; p && k < p->controlCount; k++) {
        const ControlRow* c = &p->controls[k];
        if (controlId ? c->controlId == controlId : !strcmp(CtxFindSymbolByCode(c->symbolId)->name, symbol)) return c;
    }
    return NULL;
}

// Every slider carries its steps (line step 1) and, on the colour-balance page and the toner
// densities, its track picture; the other blocks sit on the rows that read them, with their
// values; no other row has extra data, and a lookup of another kind finds nothing.
TEST(PageTables, ControlRowsCarryTheirExtraData)
{
    struct Steps {
        UINT16 page, control;
        const char* symbol;
        INT16 pageStep;
        UINT16 track;
    } kSteps[] = {
        {1038, 2264, NULL, 10, 6162},
        {1038, 2267, NULL, 10, 6163},
        {1038, 2270, NULL, 10, 6164},
        {1038, 2273, NULL, 10, 6165},
        {1038, 2275, NULL, 10, 6166},
        {1038, 2277, NULL, 10, 6167},
        {4024, 3032, NULL, 1, 6162},
        {4024, 3035, NULL, 1, 6162},
        {4024, 3038, NULL, 1, 6162},
        {4017, 0, "VPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY", 1, 0},
        {4017, 0, "VPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_ANGLE", 10, 0},
        {1022, 0, "VPD_IDC_STAMP_CHAR_SCROLLBAR_SIZE", 10, 0},
        {1024, 0, "VPD_IDC_HF_SCROLLBAR_SIZE", 10, 0},
    };
    for (const Steps& w : kSteps) {
        SCOPED_TRACE(std::to_string(w.page) + "/" + std::to_string(w.control) + (w.symbol ? w.symbol : ""));
        const ControlRow* c = StaticControl(w.page, w.control, w.symbol);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->controlType, 84);
        const ScrollStepExtra* b = (const ScrollStepExtra*)CtlGetExtraData(c, CTL_EXTRA_SCROLL_STEPS);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pageStep, w.pageStep);
        EXPECT_EQ(b->trackPictureId, w.track);
        EXPECT_EQ(CtlGetExtraData(c, CTL_EXTRA_GREYED_INFO), nullptr);  // another kind: nothing
    }
    // The colour-balance sample names the six sliders; the two step buttons move the balances.
    const PictureAdjustExtra* adjust = (const PictureAdjustExtra*)CtlGetExtraData(StaticControl(1038, 2249), 1);
    ASSERT_TRUE(adjust);
    const UINT16 kSliders[6] = {2264, 2267, 2270, 2273, 2275, 2277};
    EXPECT_EQ(std::vector<UINT16>(adjust->adjust, adjust->adjust + 6), std::vector<UINT16>(kSliders, kSliders + 6));
    EXPECT_EQ(adjust->reserved[0] | adjust->reserved[1], 0);
    for (UINT16 button : {2502, 2503}) {
        SCOPED_TRACE(button);
        const StepButtonExtra* b = (const StepButtonExtra*)CtlGetExtraData(StaticControl(1038, button), 5);
        ASSERT_TRUE(b && b->rows);
        ASSERT_EQ(b->rowCount, 3);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(b->rows[i].controlId, kSliders[3 + i]);
            EXPECT_EQ(b->rows[i].step, button == 2502 ? -1 : 1);
        }
    }
    // The page preview of every main page reads the watermark settings through their symbols.
    const UINT16 kPreviewItems[14] = {ITEM_wdmWmChar,      ITEM_wdmWmFontName,
                                      ITEM_wdmWmFontStyle, ITEM_wdmWmEffect,
                                      ITEM_wdmWmColor,     ITEM_wdmWmDensity,
                                      ITEM_wdmWmAngle,     ITEM_wdmWmFontPoint,
                                      ITEM_wdmWmImageName, ITEM_wdmWmFontScale,
                                      ITEM_wdmWmPosi,      ITEM_wdmWmPosiTile,
                                      ITEM_wdmWmOpaque,    0};
    for (UINT16 page : {1002, 1003, 1004, 1005}) {
        SCOPED_TRACE(page);
        const PreviewItemsExtra* b = (const PreviewItemsExtra*)CtlGetExtraData(StaticControl(page, 2039), 8);
        ASSERT_TRUE(b);
        for (int w = 0; w < 14; w++) {
            const SymbolRow* sym = b->words[w] ? CtxFindSymbolByCode(b->words[w]) : NULL;
            EXPECT_EQ(sym ? sym->itemId : 0, kPreviewItems[w]) << "word " << w + 1;
        }
    }
    // The preset page's combos show the information picture beside greyed options.
    for (UINT16 combo : {2007, 2009, 2011, 2023, 2032}) {
        SCOPED_TRACE(combo);
        CtlGreyedInfo info = {};
        ASSERT_TRUE(CtlGetGreyedInfo(StaticControl(1001, combo), &info));
        EXPECT_EQ(info.flag, 1);
        EXPECT_EQ(info.pictureId, 7005);
    }
    // No row carries a block it was not given.
    int sliders = 0, blocks = 0;
    INT32 count = 0;
    const PageRow* rows = Rows(&count);
    for (int i = 0; i < count; i++)
        for (int k = 0; k < rows[i].controlCount; k++) {
            const ControlRow& c = rows[i].controls[k];
            blocks += c.extra != NULL;
            if (c.controlType != 84) continue;
            sliders++;
            const ScrollStepExtra* b = (const ScrollStepExtra*)CtlGetExtraData(&c, CTL_EXTRA_SCROLL_STEPS);
            EXPECT_TRUE(b && b->lineStep == 1) << rows[i].pageId << "/" << c.controlId;
        }
    EXPECT_EQ(sliders, 18);
    // The hidden-function check list names its items in turn.
    const UINT16* checks = (const UINT16*)StaticControl(1065, 2817)->extra;
    ASSERT_TRUE(checks);
    for (UINT16 i = 0; i <= 96; i++) ASSERT_EQ(checks[i], i < 96 ? 349 + i : 0) << "entry " << i;
    EXPECT_EQ(blocks, 18 + 1 + 2 + 5 + 6 + 1);  // steps, adjust, repeat, greyinfo, preview, checks
}

// The settings library's item-to-control table names, for each item, a control of a page that
// shows that item.
TEST(PageTables, ItemPlacementsNameControlsThatShowTheirItems)
{
    const ItemPlacementRow* r = TblGetItemControlTable();
    int n = 0;
    for (; r->itemId; r++, n++) {
        SCOPED_TRACE(std::to_string(r->pageId) + "/" + std::to_string(r->controlId));
        const PageRow* p = PgTblFindStaticPage(r->pageId);
        ASSERT_TRUE(p);
        const ControlRow* found = nullptr;
        for (int k = 0; k < p->controlCount; k++)
            if (p->controls[k].controlId == r->controlId) found = &p->controls[k];
        ASSERT_TRUE(found);
        EXPECT_EQ(CtxFindSymbolByCode(found->symbolId)->itemId, r->itemId);
    }
    EXPECT_EQ(n, TblGetItemControlCount());
}

// The choices that other settings re-initialise show the items they are re-initialised for.
TEST(PageTables, ReinitialisedChoicesShowTheirItems)
{
    struct Case {
        UINT16 page, control, item;
        UINT16 type;  // 0: any
    } cases[] = {
        {1001, 2007, ITEM_dmDefaultSource, 48},
        {1002, 2007, ITEM_dmDefaultSource, 48},
        {1001, 2017, ITEM_dmPaperSize, 48},
        {1001, 2023, ITEM_vdmOutPaperSize, 48},
        {1002, 2017, ITEM_dmPaperSize, 48},
        {1002, 2053, ITEM_vdmOutPaperSize, 48},
        {1001, 2011, ITEM_vdmOutputTrayID, 48},
        {1002, 2066, ITEM_vdmOutputTrayID, 48},
        {1003, 2085, ITEM_vdmNUPType, 47},
        {1003, 2087, ITEM_vdmDuplexType, 47},
        {1003, 2089, ITEM_vdmWmID, 0},
        {1001, 2001, ITEM_vdmPresetNo, 50},
        {1007, 2139, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.control));
        const PageRow* p = PgTblFindStaticPage(c.page);
        ASSERT_TRUE(p);
        const ControlRow* found = nullptr;
        for (int k = 0; k < p->controlCount; k++)
            if (p->controls[k].controlId == c.control) found = &p->controls[k];
        ASSERT_TRUE(found);
        if (c.item) { EXPECT_EQ(CtxFindSymbolByCode(found->symbolId)->itemId, c.item); }
        if (c.type) { EXPECT_EQ(found->controlType, c.type); }
    }
}

TEST(PageTables, InstalledTableIsWhatContextsCopy)
{
    const PageTable* before = PgTblInstall();
    const PageTable* t = UiGetStaticPageTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, PG_STATIC_PAGE_COUNT);
    EXPECT_EQ(t->rows, PgTblStaticPageRows(NULL));
    UiSetStaticPageTable(before);
}

// The language library's template of every page: each control of the rows is there, inside
// the page and clear of the other controls (group boxes and the pictures and lists they frame
// may hold other controls).
class PageTemplateTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        std::ifstream in(std::string(VPLX_BIN_DIR) + "/VX95R1us.DLL", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty());
        WriteHostFile(Host(u"C:\\Data\\VX95R1us.DLL"), bytes);
        module_ = LoadLibraryExW(u"C:\\Data\\VX95R1us.DLL", NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(module_);
    }
    void TearDown() override
    {
        if (module_) FreeLibrary(module_);
        UiTest::TearDown();
    }
    // Makes every page's template in turn, under a hidden host window (pages are child dialogs:
    // they need a window to live in; sub-dialogs and file dialogs take it as their owner), and
    // hands each to check(row, window) before destroying it.
    template <class Check> void ForEachPageTemplate(Check check)
    {
        HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(host);
        INT32 count = 0;
        const PageRow* rows = Rows(&count);
        for (int i = 0; i < count; i++) {
            SCOPED_TRACE(rows[i].pageId);
            HWND page = CreateDialogParamW(module_, MAKEINTRESOURCEW(rows[i].pageId), host, PlainPage, 0);
            ASSERT_TRUE(page);
            check(rows[i], page);
            DestroyWindow(page);
        }
        DestroyWindow(host);
    }
    static INT_PTR CALLBACK PlainPage(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
    HMODULE module_ = NULL;
};

TEST_F(PageTemplateTest, EveryPageTemplateHoldsItsControlsInsideAndApart)
{
    ForEachPageTemplate([](const PageRow& p, HWND page) {
        RECT client;
        GetClientRect(page, &client);
        // The lists of one orientation each share their place: the page shows one at a time.
        std::vector<std::pair<RECT, bool>> solid;
        for (int k = 0; k < p.controlCount; k++) {
            HWND w = GetDlgItem(page, p.controls[k].controlId);
            ASSERT_TRUE(w) << p.controls[k].controlId;
            RECT r;
            GetWindowRect(w, &r);
            MapWindowPoints(NULL, page, (LPPOINT)&r, 2);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << p.controls[k].controlId;
            if (p.controls[k].controlType == 4) continue;
            bool oriented = DlgIsOrientationList(&p, &p.controls[k]);
            for (const auto& o : solid) {
                RECT both;
                if (!(oriented && o.second)) { EXPECT_FALSE(IntersectRect(&both, &r, &o.first)) << p.controls[k].controlId; }
            }
            solid.push_back({r, oriented});
        }
    });
}

// A push button paints its own face exactly when the driver has its label (the button label
// table) or its row has no text; the others are ordinary buttons that show their text.
TEST_F(PageTemplateTest, PushButtonsPaintThemselvesOnlyWithALabelOrNoText)
{
    WorkArea work = {};
    DriverContext ctx = {};
    ctx.work = &work;
    INT32 ownerDrawn = 0, plain = 0;
    ForEachPageTemplate([&](const PageRow& p, HWND page) {
        for (int k = 0; k < p.controlCount; k++) {
            const ControlRow& c = p.controls[k];
            if (c.controlType != 21 || c.controlId == IDOK || c.controlId == IDCANCEL || c.controlId == 9 ||
                c.controlId == 1038)
                continue;
            HWND w = GetDlgItem(page, c.controlId);
            ASSERT_TRUE(w) << c.controlId;
            WCHAR text[64];
            GetWindowTextW(w, text, 64);
            CtxSetControlLabelId(&ctx, &c);
            bool labelled = work.pendingLabelId != 0;
            bool owner = (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
            EXPECT_EQ(owner, labelled || text[0] == 0) << c.controlId;
            (owner ? ownerDrawn : plain)++;
        }
    });
    EXPECT_GT(ownerDrawn, 20);
    EXPECT_GT(plain, 100);
}

}  // namespace
