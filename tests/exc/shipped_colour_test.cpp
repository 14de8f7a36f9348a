// Colour on the shipped model as an application meets it: the ICM kinds and intents, the print
// modes and their names, the colour-matching modes with the user's colour profiles, and the
// colour adjustments' status.
#include "shipped_api_fixture.h"
#include <string.h>
#include <filesystem>
#include "features/quality_profiles.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"

namespace {

typedef ShippedApiTest ShippedColourTest;

std::vector<std::string> Names(ApiHandle h, UINT32 id)
{
    INT32 n = ApiGetCaps(h, id, NULL);
    std::vector<char> buf((size_t)(n > 0 ? n : 0) * 64);
    std::vector<std::string> out;
    if (n <= 0) return out;
    EXPECT_EQ(ApiGetCaps(h, id, buf.data()), n) << "capability " << id;
    for (INT32 i = 0; i < n; i++)
        out.push_back(std::string(buf.data() + (size_t)i * 64, strnlen(buf.data() + (size_t)i * 64, 64)));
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

namespace {

// How a colour status carries its values: the 32-byte value record (the main item at 4, the
// colour planes at 4, 8, 12 and 16) or the colour record (signed 16-bit values from 8: the item
// itself first; the colour balance's red, green and blue at 8, 10 and 12).
enum ColourRecord { VALUE_RECORD, PLANES_RECORD, COLOUR_RECORD };

struct ColourStatus {
    UINT32 id;
    ColourRecord record;
    std::vector<INT32> defaults;  // the values a new printer's get gives
    std::vector<INT32> set;       // a change an application asks for
    std::vector<UINT16> items;    // where the change lands
    const char* why;
};

ShippedApiTest::Bytes ColourRequest(const ColourStatus& c, const std::vector<INT32>& values)
{
    ShippedApiTest::Bytes r(32, 0);
    RecPutU32(r.data(), 0, 1);
    for (size_t i = 0; i < values.size(); i++) {
        if (c.record == COLOUR_RECORD) {
            const INT16 v = (INT16)values[i];
            memcpy(r.data() + 8 + 2 * i, &v, 2);
        } else {
            RecPutU32(r.data(), (UINT32)(4 + 4 * i), (UINT32)values[i]);
        }
    }
    return r;
}

std::vector<INT32> ColourAnswer(const ColourStatus& c, const ShippedApiTest::Bytes& r)
{
    std::vector<INT32> out;
    for (size_t i = 0; i < c.defaults.size(); i++) {
        if (c.record == COLOUR_RECORD) {
            INT16 v;
            memcpy(&v, r.data() + 8 + 2 * i, 2);
            out.push_back(v);
        } else {
            out.push_back((INT32)RecU32(r.data(), (UINT32)(4 + 4 * i)));
        }
    }
    return out;
}

}  // namespace

// The colour statuses that answer from the model, one row each: a get gives the model's
// "*Default..." line through the setting's value names; "Colour-profile gate for ids 34, 35,
// 38-43, 46, 49, 257 and 265-269: when capability 270 ... answers neither -1 nor 0, the change is
// allowed only while ApiIsApiQualityMacro holds (vdmUseUserMacro on and vdmUserPrintMacro 160);
// else fail with 1000", so a set is refused and changes nothing until the application chooses the
// interface's own quality set (status 262: "Record switch on: vdmUserPrintMacro (offset 12)
// accepted; 160 saves the current settings as quality entry 128; ... then vdmUseUserMacro :=
// switch, vdmUserPrintMacro := value"); then each change lands in its setting and a get reads it
// back. Status 75 is "G only": a set finds no handler ("Row without set handler: last error
// 100"). The rows run in order: the adjustment mode last, since "the value set or compared is that
// of the variant selected by vdmAdjustObject when vdmAdjustMode is 1, else the item itself".
TEST_F(ShippedColourTest, ColourStatusesAnswerTheModelsDefaultsAndChangeInTheInterfacesQualitySet)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    ASSERT_EQ(ApiGetCaps(h, 270, NULL), 1) << "the model offers saved quality settings";
    const ColourStatus rows[] = {
        // "35 | vdmPlaneUseCMYKCyan | vdmPlaneUseCMYKMagenta | vdmPlaneUseCMYKYellow |
        // vdmPlaneUseCMYKBlack"; "*DefaultVPD_IDC_USER_OTHERS_CHOICE_C: True" (and M, Y, K);
        // "Status 35 (colour planes): four values, not all 0".
        {35,
         PLANES_RECORD,
         {1, 1, 1, 1},
         {1, 1, 1, 0},
         {ITEM_vdmPlaneUseCMYKCyan, ITEM_vdmPlaneUseCMYKMagenta, ITEM_vdmPlaneUseCMYKYellow, ITEM_vdmPlaneUseCMYKBlack},
         "colour planes"},
        // "139 vdmContrast", "140 vdmSaturation": "*NumericValue: 0 "3 0 -50 50 1 1 1 1"".
        {41, COLOUR_RECORD, {0}, {10}, {ITEM_vdmContrast}, "contrast"},
        {42, COLOUR_RECORD, {0}, {-20}, {ITEM_vdmSaturation}, "saturation"},
        // "status 43: red, green, blue at 8, 10, 12"; each "*NumericValue: 0 "3 0 -50 50 ..."".
        {43,
         COLOUR_RECORD,
         {0, 0, 0},
         {5, -5, 7},
         {ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG, ITEM_vdmColorBalanceB},
         "colour balance"},
        // "*DefaultVPD_IDC_USER_OTHERS_CHOICE_COLORREVISION: False".
        {46, COLOUR_RECORD, {0}, {1}, {ITEM_vdmQualityFuncColorRevision}, "colour correction"},
        // "*DefaultVPD_IDC_USER_OTHERS_CHOICE_IMAGE: False".
        {49, VALUE_RECORD, {0}, {1}, {ITEM_vdmImagePrint}, "page printed as an image"},
        // "129 vdmAdjustObject: 0→2635 IDC_USER_QUALITY_RADIO_TEXT, ... 2→2637
        // IDC_USER_QUALITY_RADIO_PHOTO"; "*DefaultVPD_RADIOLIST_14: IDC_USER_QUALITY_RADIO_TEXT".
        {257, VALUE_RECORD, {0}, {2}, {ITEM_vdmAdjustObject}, "adjusted object"},
        // "*DefaultVPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM: False"; 265 asks capability 276.
        {265, VALUE_RECORD, {0}, {1}, {ITEM_vdmColorMatching}, "colour matching"},
        // "131 vdmICMType: 0→422 IDS_ICM_SYSTEM, 1→423 IDS_ICM_DRIVER"; "*DefaultVPD_IDC_ICM_CHOICE_TYPE:
        // IDS_ICM_SYSTEM"; "266 | vdmICMType | capability 277 likewise, and vdmColorMatching must be on".
        {266, VALUE_RECORD, {0}, {1}, {ITEM_vdmICMType}, "ICM kind"},
        // "132 vdmICMIntent: 0→427 IDS_ICM_INTENT_GRAPHIC, ... 3→424 IDS_ICM_INTENT_AGREE";
        // "*DefaultVPD_IDC_ICM_CHOICE_INTENT: IDS_ICM_INTENT_GRAPHIC"; 267 asks capability 278.
        {267, COLOUR_RECORD, {0}, {3}, {ITEM_vdmICMIntent}, "ICM intent"},
        // "*DefaultVPD_IDC_USER_QUALITY_CHOICE_PRINTERSIDE: False"; 268 asks capability 280.
        {268, VALUE_RECORD, {0}, {1}, {ITEM_vdmExtOutputprinterSide}, "colour matching by the printer"},
        // "128 vdmAdjustMode: 0→2633 IDC_USER_QUALITY_RADIO_ALL, 1→2634 IDC_USER_QUALITY_RADIO_OBJECT";
        // "*DefaultVPD_RADIOLIST_13: IDC_USER_QUALITY_RADIO_ALL".
        {38, VALUE_RECORD, {0}, {1}, {ITEM_vdmAdjustMode}, "adjustment mode"},
    };
    // Every get first, on the new printer's settings; then every set outside the interface's
    // own quality set.
    for (const ColourStatus& c : rows) {
        SCOPED_TRACE(c.why);
        Bytes got(32, 0x5A);
        RecPutU32(got.data(), 0, 1);
        ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), 1), 32) << "status " << c.id << ", last error " << ApiGetLastError(h);
        EXPECT_EQ(ColourAnswer(c, got), c.defaults) << "status " << c.id;
    }
    for (const ColourStatus& c : rows) {
        SCOPED_TRACE(c.why);
        Bytes set = ColourRequest(c, c.set);
        EXPECT_EQ(ApiSetStatus(h, c.id, set.data(), NULL, 0), -1) << "status " << c.id;
        EXPECT_EQ(ApiGetLastError(h), 1000) << "status " << c.id;
        for (size_t i = 0; i < c.items.size(); i++) EXPECT_EQ(Stored(h, c.items[i]), c.defaults[i]) << "status " << c.id;
    }

    // The interface's own quality set, as an application chooses it.
    Bytes quality = Value(0, 0, 160, 1);
    ASSERT_EQ(ApiSetStatus(h, 262, quality.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    ASSERT_EQ(Stored(h, ITEM_vdmUseUserMacro), 1);
    ASSERT_EQ(Stored(h, ITEM_vdmUserPrintMacro), 160);
    for (const ColourStatus& c : rows) {
        SCOPED_TRACE(c.why);
        Bytes set = ColourRequest(c, c.set);
        ASSERT_EQ(ApiSetStatus(h, c.id, set.data(), NULL, 0), 0)
            << "status " << c.id << ", last error " << ApiGetLastError(h);
        for (size_t i = 0; i < c.items.size(); i++) EXPECT_EQ(Stored(h, c.items[i]), c.set[i]) << "status " << c.id;
        Bytes got(32, 0x5A);
        RecPutU32(got.data(), 0, 1);
        ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), 1), 32) << "status " << c.id;
        EXPECT_EQ(ColourAnswer(c, got), c.set) << "status " << c.id;
    }

    // "75 | vdmPrnFuncReduceFont | 1 | same item | G only": the model's
    // "*DefaultVPD_IDC_ADVANCED_CHOICE_REDUCE_FONT: False", read only.
    Bytes fonts(32, 0x5A);
    RecPutU32(fonts.data(), 0, 1);
    ASSERT_EQ(ApiGetStatus(h, 75, fonts.data(), 1), 32) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(RecU32(fonts.data(), 4), 0u);
    Bytes on = Value(1);
    EXPECT_EQ(ApiSetStatus(h, 75, on.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 100);
    EXPECT_EQ(Stored(h, ITEM_vdmPrnFuncReduceFont), 0);
}

// The interface's quality slot keeps the name the enable wrote ("string resource 922 (the slot's
// display name) is written under that key followed by \"Name\"": the English library's
// "Application quality") when an application saves the settings into it ("160 saves the current
// settings as quality entry 128"): "The application library's build of UsetSaveQualityIndex saves
// the settings file only, without writing the entry's name". The slot's file holds the settings.
TEST_F(ShippedColourTest, SavingIntoTheInterfacesQualitySlotKeepsItsName)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    std::u16string ini = LocGetUserIniPath(ctx), section = LocGetPrinterName(ctx);
    auto Key = [&](const char16_t* key) {
        WCHAR value[MAX_PATH] = {0};
        GetPrivateProfileStringW(section.c_str(), key, u"<none>", value, MAX_PATH, ini.c_str());
        return U8(value);
    };
    ASSERT_EQ(Key(u"QualityList128Name"), "Application quality");
    std::string file = Key(u"QualityList128");
    ASSERT_NE(file, "<none>");
    Bytes quality = Value(0, 0, 160, 1);
    ASSERT_EQ(ApiSetStatus(h, 262, quality.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Key(u"QualityList128Name"), "Application quality");
    EXPECT_EQ(Key(u"QualityList128"), file);
    EXPECT_TRUE(std::filesystem::exists(Host(U16(file.c_str()).c_str())));
}
