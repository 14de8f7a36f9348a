// Colour on the shipped model as an application meets it: the ICM kinds and intents, the print
// modes and their names, the colour-matching modes with the user's colour profiles, and the
// colour adjustments' status.
#include "shipped_api_fixture.h"
#include <string.h>
#include "features/quality_profiles.h"
#include "settings/loc_files.h"

namespace {

typedef ShippedApiTest ShippedColourTest;

std::vector<std::string> Names(ApiHandle h, UINT32 id)
{
    INT32 n = ApiGetCaps(h, id, NULL);
    std::vector<char> buf((size_t)(n > 0 ? n : 0) * 64);
    std::vector<std::string> out;
    if (n <= 0) return out;
    EXPECT_EQ(ApiGetCaps(h, id, buf.data()), n) << "capability " << id;
    for (INT32 i = 0; i < n; i++) out.push_back(std::string(buf.data() + (size_t)i * 64, strnlen(buf.data() + (size_t)i * 64, 64)));
    return out;
}

}  // namespace

// "277 | enabled values of vdmICMType (131) when capability 276 answers neither 0 nor -1": the
// model's "131 vdmICMType: 0->422 IDS_ICM_SYSTEM, 1->423 IDS_ICM_DRIVER"; "278 | enabled values of
// vdmICMIntent (132), same condition": "0->427 IDS_ICM_INTENT_GRAPHIC, 1->426 IDS_ICM_INTENT_IMAGE,
// 2->425 IDS_ICM_INTENT_PROOF, 3->424 IDS_ICM_INTENT_AGREE", and "279 | ... mode 1 (the code is the
// string id)": the language library's texts of 427, 426, 425 and 424. "266 | enabled values of
// vdmPrintMacro (177)": "0->2122 IDC_PRINTQUALITY_RADIO_STANDARD, 1->2126 ..._PHOTO, 2->2127
// ..._DTP, 3->2128 ..._CAD", named through the value-name table "2122 60401, 2126 60402, 2127
// 60403, 2128 60404" (267).
TEST_F(ShippedColourTest, IcmKindsIntentsAndPrintModesWithTheirNames)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    ASSERT_EQ(ApiGetCaps(h, 276, NULL), 1) << "colour matching is offered";
    EXPECT_EQ(List(h, 277), (std::vector<UINT32>{0, 1}));
    EXPECT_EQ(List(h, 278), (std::vector<UINT32>{0, 1, 2, 3}));
    EXPECT_EQ(Names(h, 279), (std::vector<std::string>{"Graphics", "Photos", "Proof", "Exact match"}));
    EXPECT_EQ(List(h, 266), (std::vector<UINT32>{0, 1, 2, 3}));
    EXPECT_EQ(Names(h, 267), (std::vector<std::string>{"Standard", "Photo", "DTP", "CAD"}));
    EXPECT_EQ(Stored(h, ITEM_vdmColorMatching), 0) << "colour matching is off by default";
    EXPECT_EQ(Stored(h, ITEM_vdmPrintMacro), 0) << "the standard mode";
    ApiDisable(h);
}

// The printer's initialisation takes the model INI's profile limits into the user settings
// file (event 15: "CmmMax" and "CmmDefault" of the source's language section ... "CmmCount" is set
// to the CmmDefault value"): up to 16 profiles, none of the driver's own. "281 | ... enabled values
// of vdmColorMatchingMode ...; then 200 + i for every colour profile i"; "282 | ... then the
// matching-mode text of every colour profile": the model's three matching modes (none, text,
// image) and then each profile a user added.
TEST_F(ShippedColourTest, ColourProfilesJoinTheColourMatchingModes)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    EXPECT_EQ(PgQualityProfileMax(ctx), 16);
    EXPECT_EQ(PgQualityProfileDefaultCount(ctx), 0);
    EXPECT_EQ(PgQualityProfileCount(ctx), 0);
    EXPECT_EQ(List(h, 281), (std::vector<UINT32>{0, 1, 2}));
    EXPECT_EQ(Names(h, 282).size(), 3u);

    // Two profiles as the colour profile dialog's Add leaves them.
    ASSERT_TRUE(PgQualitySetProfileCount(ctx, 2));
    const char16_t* names[2] = {u"Office paper", u"Coated paper"};
    for (INT32 i = 0; i < 2; i++) {
        WCHAR section[64];
        PgQualityFormatProfileSection(ctx, i, section);
        ASSERT_TRUE(IniWriteString(section, TEXT("vdmColorMatchingMode"), (LPCWSTR)names[i], LocGetUserIniPath(ctx)));
    }
    EXPECT_EQ(List(h, 281), (std::vector<UINT32>{0, 1, 2, 200, 201}));
    std::vector<std::string> modes = Names(h, 282);
    ASSERT_EQ(modes.size(), 5u);
    EXPECT_EQ(modes[3], "Office paper");
    EXPECT_EQ(modes[4], "Coated paper");
    ApiDisable(h);
}

// The colour adjustments' status: "Colour-profile gate for ids ... 38-43 ...: when capability 270
// ... answers neither -1 nor 0, the change is allowed only while ApiIsApiQualityMacro holds
// (vdmUseUserMacro on and vdmUserPrintMacro 160); else fail with 1000" (the model offers saved
// quality settings, so a brightness set outside the interface's own quality set is refused and
// changes nothing); a get "writes four forms of the item: at 8 the item itself".
TEST_F(ShippedColourTest, BrightnessStatusNeedsTheInterfacesQualitySet)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    ASSERT_NE(ApiGetCaps(h, 270, NULL), 0);
    Bytes got(32, 0);
    ASSERT_EQ(ApiGetStatus(h, 40, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
    INT16 brightness = 1;
    memcpy(&brightness, got.data() + 8, 2);
    EXPECT_EQ(brightness, 0) << "the model's default brightness";

    Bytes set(32, 0);
    RecPutU32(set.data(), 0, 1);
    const INT16 ten = 10;
    memcpy(set.data() + 8, &ten, 2);
    EXPECT_EQ(ApiSetStatus(h, 40, set.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 1000);
    EXPECT_EQ(Stored(h, ITEM_vdmBrightness), 0);
    ApiDisable(h);
}
