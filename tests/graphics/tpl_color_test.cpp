// The colour-matching data file of the job header (specials 101 and 102): the file chosen by
// model code, mode and object class, and a user colour profile's own path.
#include "tpl_fixture.h"
#include "features/module_table.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"

namespace {

enum { kText = 961, kLine = 962, kImage = 963 };

// The colour-profile module of the test: records the query and puts the profile's path into the
// profile-path setting, as the real module does when it loads a profile.
UINT16 g_query;
INT32 ProfileQuery(DriverContext* ctx, UINT16 code, void*, LONG_PTR)
{
    if (code < 0x72 || code > 0x75) return 0;
    g_query = code;
    ItemSetString(ctx, ItemFindById(ctx, 1557), u"C:\\Profiles\\mine.icc");
    return 1;
}

ControlRow g_profileControls[1];
PageRow g_profilePage;
PageTable g_pages;

class ColorFile : public TemplateTest {
public:
    void SetUp() override
    {
        TemplateTest::SetUp();
        g_query = 0;
        g_profileControls[0] = ControlRow{};
        g_profileControls[0].symbolId = SymbolOf("VPD_IDC_CMM_EDIT_FILE");
        g_profileControls[0].controlId = 2825;
        g_profilePage = PageRow{};
        g_profilePage.pageId = 4011;
        g_profilePage.name = "VPD_IDD_DIALOG_ICM";
        g_profilePage.controls = g_profileControls;
        g_profilePage.controlCount = 1;
        g_pages = {1, &g_profilePage};
        UiSetStaticPageTable(&g_pages);
        PgRegisterFeatureModule(FM_QUALITY, ProfileQuery, NULL, NULL);
        Open(kTestFeatures);
        dir_ = U8(driverDir_.c_str()) + "\\";
    }
    struct Settings {
        UINT32 model;
        LONG_PTR adjust, mode, text, line, image, media;
    };
    void Apply(const Settings& s)
    {
        ctx_->modelInfo->slot[MI_MODEL_CODE].number = s.model;
        SetStored(234, 1);
        SetStored(128, s.adjust);
        SetStored(133, s.mode);
        SetStored(kText, s.text);
        SetStored(kLine, s.line);
        SetStored(kImage, s.image);
        SetStored(54, s.media);
    }
    // The handler's text for a sub-key (object class), in both passes.
    std::string File(UINT16 special, INT16 subKey)
    {
        FakeFeature f;
        f.node.type = DESC_TYPE_PICKONE;
        TplItemRef ref = {ctx_, ItemFindById(ctx_, 991), &f.node, subKey, 0};
        TplCursor size = {};
        EXPECT_TRUE(TplExpandSpecial(&ref, special, &size));
        std::vector<BYTE> out(size.count + 1);
        TplCursor write = {0, out.data(), size.count, FALSE};
        TplExpandSpecial(&ref, special, &write);
        EXPECT_EQ(write.count, size.count);
        EXPECT_FALSE(write.overflow);
        std::string text((char*)out.data(), write.count);
        if (text.compare(0, dir_.size(), dir_) == 0) text = "<dir>" + text.substr(dir_.size());
        return text;
    }
    std::string dir_;
};

TEST_F(ColorFile, SecondGenerationByModelAndMode)
{
    struct Case {
        Settings s;
        INT16 subKey;
        const char* file;
    } cases[] = {
        {{189, 0, 2, 0, 0, 0, 1}, 0, "<dir>VX95C152.vxm"},
        {{189, 0, 6, 0, 0, 0, 1}, 0, "<dir>VX95C153.vxm"},
        {{189, 0, 32, 0, 0, 0, 1}, 0, "<dir>VX95C15H.vxm"},
        {{189, 0, 36, 0, 0, 0, 1}, 0, "<dir>VX95C15H.vxm"},
        {{189, 0, 37, 0, 0, 0, 1}, 0, "<dir>VX95C15B.vxm"},
        {{189, 0, 5, 0, 0, 0, 1}, 0, "<dir>VX95C151.vxm"},
        {{189, 0, 0, 0, 0, 0, 1}, 0, ""},
        // The automatic modes 128-131 by object class.
        {{189, 0, 128, 0, 0, 0, 1}, 3, "<dir>VX95C152.vxm"},
        {{189, 0, 128, 0, 0, 0, 1}, 4, "<dir>VX95C152.vxm"},
        {{189, 0, 129, 0, 0, 0, 1}, 0, "<dir>VX95C152.vxm"},
        {{189, 0, 130, 0, 0, 0, 1}, 1, "<dir>VX95C151.vxm"},
        {{189, 0, 128, 0, 0, 0, 1}, 2, "<dir>VX95C151.vxm"},
        {{189, 0, 130, 0, 0, 0, 1}, 0, "<dir>VX95C153.vxm"},
        {{189, 0, 131, 0, 0, 0, 1}, 0, ""},
        {{189, 0, 131, 0, 0, 0, 1}, 3, "<dir>VX95C152.vxm"},
        // Adjusted per object: the class setting is the mode.
        {{189, 1, 2, 36, 6, 0, 1}, 0, "<dir>VX95C15H.vxm"},
        {{189, 1, 2, 36, 6, 0, 1}, 2, "<dir>VX95C153.vxm"},
        {{189, 1, 2, 36, 6, 0, 1}, 3, ""},
        // Other models.
        {{181, 0, 6, 0, 0, 0, 1}, 0, "<dir>VX94C050.dat"},
        {{143, 0, 36, 0, 0, 0, 1}, 0, "<dir>VX85C151.vxm"},
        {{143, 0, 32, 0, 0, 0, 1}, 0, "<dir>VX85C15H.vxm"},
        {{160, 0, 36, 0, 0, 0, 1}, 0, "<dir>VX8EC15H.vxm"},
        {{170, 0, 37, 0, 0, 0, 1}, 0, "<dir>VX8BC15B.vxm"},
        {{179, 0, 2, 0, 0, 0, 1}, 0, "<dir>VX98C152.vxm"},
        {{500, 0, 32, 0, 0, 0, 1}, 0, "<dir>VX99C151.vxm"},
        {{500, 0, 6, 0, 0, 0, 1}, 0, "<dir>VX99C153.vxm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.s.model << " adjust " << c.s.adjust << " mode " << c.s.mode
                                          << " sub-key " << c.subKey);
        Apply(c.s);
        EXPECT_EQ(File(102, c.subKey), c.file);
    }
    // Nothing for a monochrome model.
    Apply({189, 0, 2, 0, 0, 0, 1});
    SetStored(234, 0);
    EXPECT_EQ(File(102, 0), "");
}

TEST_F(ColorFile, UserProfilePath)
{
    struct Case {
        Settings s;
        INT16 subKey;
        UINT16 query;
    } cases[] = {
        {{189, 0, 200, 0, 0, 0, 1}, 3, 0x72},
        {{189, 1, 2, 207, 0, 0, 1}, 0, 0x73},
        {{189, 1, 2, 0, 215, 0, 1}, 1, 0x74},
        {{189, 1, 2, 0, 0, 200, 1}, 5, 0x75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Apply(c.s);
        g_query = 0;
        EXPECT_EQ(File(102, c.subKey), "C:\\Profiles\\mine.icc");
        EXPECT_EQ(g_query, c.query);
    }
    // Without the profile page nothing is written.
    UiSetStaticPageTable(NULL);
    Open(kTestFeatures);
    Apply(cases[0].s);
    EXPECT_EQ(File(102, 3), "");
}

TEST_F(ColorFile, FirstGeneration)
{
    struct Case {
        Settings s;
        INT16 subKey;
        const char* file;
    } cases[] = {
        // The first two series take the mode as it is and the media.
        {{130, 0, 1, 0, 0, 0, 1}, 0, "<dir>VX80C151.vxm"},
        {{130, 0, 0, 0, 0, 0, 1}, 0, "<dir>VX80C152.vxm"},
        {{131, 0, 1, 0, 0, 0, 2}, 0, "<dir>VX81C153.vxm"},
        {{131, 0, 128, 0, 0, 0, 2}, 0, "<dir>VX81C154.vxm"},
        // Series 82-84: first group 1, 128, 130; images force mode 2.
        {{137, 0, 128, 0, 0, 0, 1}, 0, "<dir>VX82C151.vxm"},
        {{139, 0, 5, 0, 0, 0, 1}, 1, "<dir>VX83C152.vxm"},
        {{141, 0, 130, 0, 0, 0, 2}, 0, "<dir>VX84C153.vxm"},
        {{141, 0, 130, 0, 0, 0, 2}, 3, "<dir>VX84C154.vxm"},
        {{141, 0, 1, 0, 0, 0, 2}, 3, "<dir>VX84C153.vxm"},
        {{137, 0, 0, 0, 0, 0, 1}, 0, ""},
        {{137, 0, 131, 0, 0, 0, 1}, 0, ""},
        {{137, 1, 1, 128, 0, 0, 1}, 0, "<dir>VX82C151.vxm"},
        {{137, 1, 1, 0, 0, 0, 1}, 0, ""},
        // Later series: the series' C151 for the first group, the second generation's file else.
        {{189, 0, 1, 0, 0, 0, 1}, 0, "<dir>VX95C151.vxm"},
        {{189, 0, 130, 0, 0, 0, 2}, 0, "<dir>VX95C151.vxm"},
        {{156, 0, 128, 0, 0, 0, 1}, 2, "<dir>VX8CC151.vxm"},
        {{189, 0, 6, 0, 0, 0, 1}, 0, "<dir>VX95C153.vxm"},
        {{189, 0, 6, 0, 0, 0, 1}, 3, "<dir>VX95C152.vxm"},
        {{189, 0, 131, 0, 0, 0, 1}, 0, ""},
        // Any other model: VX99 by group and media; images take mode 2 after the test for 0.
        {{500, 0, 1, 0, 0, 0, 1}, 0, "<dir>VX99C151.vxm"},
        {{500, 0, 2, 0, 0, 0, 1}, 0, "<dir>VX99C152.vxm"},
        {{500, 0, 128, 0, 0, 0, 2}, 0, "<dir>VX99C153.vxm"},
        {{500, 0, 1, 0, 0, 0, 2}, 3, "<dir>VX99C154.vxm"},
        {{500, 0, 0, 0, 0, 0, 1}, 3, ""},
        {{500, 1, 1, 0, 0, 0, 1}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.s.model << " adjust " << c.s.adjust << " mode " << c.s.mode
                                          << " sub-key " << c.subKey << " media " << c.s.media);
        Apply(c.s);
        EXPECT_EQ(File(101, c.subKey), c.file);
    }
}

// The catalogue's item 991 through a template: the sub-key of the node picks the class.
TEST_F(ColorFile, ThroughTheTemplate)
{
    Apply({189, 1, 0, 2, 6, 36, 1});
    EXPECT_EQ(ExpandItem("VPD_ProfilePath", 0).text, "@PJL SET CMMFILE0 = \"" + dir_ + "VX95C152.vxm\" \r\n");
    EXPECT_EQ(ExpandItem("VPD_ProfilePath", 1).text, "@PJL SET CMMFILE1 = \"" + dir_ + "VX95C153.vxm\" \r\n");
    EXPECT_EQ(ExpandItem("VPD_ProfilePath", 3).text, "@PJL SET CMMFILE3 = \"" + dir_ + "VX95C15H.vxm\" \r\n");
}

}  // namespace
