// Every control of every page of the two sheets (the pages of the document sheet, flag 0x1, and
// of the device sheet, 0x2) shows its setting's value once the page is made on the shipped model: an edit box shows a number or the setting's text, never a placeholder such as "wrong"; a
// numeric edit shows a number; a combo box has its current choice selected; of a setting's radio
// buttons one is checked.
#include "ui_fixture.h"
#include "controls/ctl_type_ids.h"
#include "settings/context/context_pages.h"
#include <commctrl.h>
#include <map>
#include <string>

namespace {

class ShownValuesTest : public UiHostTest {};

// The page table's flags of the sheets' pages.
const UINT32 kDocumentSheetPage = 0x1, kDeviceSheetPage = 0x2;

std::string Text(HWND w)
{
    WCHAR buf[512] = {0};
    GetWindowTextW(w, buf, 512);
    return U8(buf);
}

bool IsNumber(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') i++;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) i++;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

}  // namespace

TEST_F(ShownValuesTest, EveryControlShowsItsSettingsValue)
{
    ASSERT_TRUE(ctx_ && ctx_->pages);
    std::vector<UINT16> ids;
    for (INT i = 0; i < ctx_->pages->count; i++)
        if (ctx_->pages->rows[i].flags & (kDocumentSheetPage | kDeviceSheetPage)) ids.push_back(ctx_->pages->rows[i].pageId);
    int pagesMade = 0, checked = 0;
    for (UINT16 id : ids) {
        PageRow* page = OpenPage(id, true);
        if (!page) continue;
        pagesMade++;
        SCOPED_TRACE("page " + std::to_string(id));
        std::map<UINT64, std::pair<int, int>> radios;  // item: radios shown, radios checked
        for (UINT16 k = 0; k < page->controlCount; k++) {
            ControlRow* c = &page->controls[k];
            // Shown on its page (the host window itself stays hidden).
            if (!c->item || !c->window || !(GetWindowLongW(c->window, GWL_STYLE) & WS_VISIBLE)) continue;
            checked++;
            std::string where = "control " + std::to_string(c->controlId) + " (type " + std::to_string(c->controlType) + ")";
            switch (c->controlType) {
            case CTL_TYPE_EDIT:
            case CTL_TYPE_EDIT_62: EXPECT_NE(Text(c->window), "wrong") << where << " shows a placeholder"; break;
            case CTL_TYPE_NUM_EDIT:
                EXPECT_TRUE(IsNumber(Text(c->window))) << where << " shows \"" << Text(c->window) << "\", not a number";
                break;
            case CTL_TYPE_COMBO:
            case CTL_TYPE_DRAWN_COMBO:
                if (SendMessageW(c->window, CB_GETCOUNT, 0, 0) > 0) {
                    EXPECT_NE(SendMessageW(c->window, CB_GETCURSEL, 0, 0), (LRESULT)CB_ERR)
                        << where << " has no choice selected";
                }
                break;
            case CTL_TYPE_RADIO: {
                auto& r = radios[c->item->id];
                r.first++;
                if (SendMessageW(c->window, BM_GETCHECK, 0, 0) == BST_CHECKED) r.second++;
                break;
            }
            default: break;
            }
        }
        for (const auto& r : radios)
            EXPECT_EQ(r.second.second, 1) << "item " << r.first << ": " << r.second.first << " radio buttons shown, "
                                          << r.second.second << " checked";
        DestroyWindow(page_);
        page_ = NULL;
    }
    EXPECT_GT(pagesMade, 8);
    EXPECT_GT(checked, 100);
}
