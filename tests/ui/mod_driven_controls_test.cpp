// The feature modules' dialog halves drive controls by id on pages they name: every such pair
// is a control of that page in the static page tables, so no module drives a control its page
// lacks. The lists come from the modules themselves (their own id enums).
#include "modules/mod_auth_dlg.h"
#include "modules/mod_cover_dlg.h"
#include "modules/mod_font_dlg.h"
#include "modules/mod_limit_dlg.h"
#include "modules/mod_options_dlg.h"
#include "modules/mod_preset_dlg.h"
#include "modules/mod_print_type_dlg.h"
#include "modules/mod_quality_dlg.h"
#include "modules/mod_size_dlg.h"
#include "modules/mod_stamp_dlg.h"
#include "modules/mod_summary_dlg.h"
#include "pages/page_tables.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ModuleControls, EveryDrivenControlIsOnItsPage)
{
    const struct {
        const char* module;
        const ModControlRef* (*list)(INT32*);
    } kModules[] = {
        {"auth", PgAuthDrivenControls},
        {"cover", PgCoverDrivenControls},
        {"font", PgFontDrivenControls},
        {"limit", PgLimitDrivenControls},
        {"options", PgOptionDrivenControls},
        {"preset", PgPresetDrivenControls},
        {"print type", PgPrintTypeDrivenControls},
        {"quality", PgQualityDrivenControls},
        {"size", PgSizeDrivenControls},
        {"stamp", PgStampDrivenControls},
        {"summary", PgSummaryDrivenControls},
    };
    int pairs = 0;
    for (const auto& m : kModules) {
        INT32 count = -1;
        const ModControlRef* refs = m.list(&count);
        ASSERT_TRUE(refs);
        EXPECT_GT(count, 0) << m.module;
        EXPECT_EQ(m.list(NULL), refs);
        for (INT32 i = 0; i < count; i++) {
            SCOPED_TRACE(std::string(m.module) + " " + std::to_string(refs[i].pageId) + "/" +
                         std::to_string(refs[i].controlId));
            const PageRow* page = PgTblFindStaticPage(refs[i].pageId);
            ASSERT_TRUE(page);
            bool found = false;
            for (int k = 0; k < page->controlCount && !found; k++) found = page->controls[k].controlId == refs[i].controlId;
            EXPECT_TRUE(found);
            pairs++;
        }
    }
    EXPECT_GT(pairs, 150);
}

}  // namespace
