// User authentication, print preview and reduced fonts on the shipped model, as an application
// reads them from the interface's capability and status items.
#include "shipped_api_fixture.h"
#include <string.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <vplxplat.h>
#include "api_caps.h"
#include "api_status.h"
#include "api_status_int.h"
#include "settings/tables/item_ids.h"

namespace {

typedef std::vector<BYTE> Bytes;

class ShippedJobsTest : public ShippedApiTest {};

}  // namespace

// "82: 0 unless vdmPrnFuncAuthenticationMode (10354) is offered; 2 when, besides, the rule of page
// 4019 does not disable it ... and vdmPrnFuncAuthenticationSecureMode (10355) is offered"; "92:
// authentication modes, 0 unless vdmPrnFuncAuthenticationMode (10354) is offered: {0, 1}, and 2
// when the secure mode is offered"; "89: the stored value of vdmPrnFuncAuthenticationMode when it
// is offered" (the model: off by default); "83, 90, 91: the maximum text length allowed by the
// governing node" (the model's user name and password: up to 128 characters each).
TEST_F(ShippedJobsTest, AuthenticationModesAndFieldLengthsComeFromTheModel)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 82, NULL), 2);
    ASSERT_EQ(ApiGetCaps(h, 92, NULL), 3);
    std::vector<UINT32> modes(3);
    EXPECT_EQ(ApiGetCaps(h, 92, modes.data()), 3);
    EXPECT_EQ(modes, (std::vector<UINT32>{0, 1, 2}));
    EXPECT_EQ(ApiGetCaps(h, 89, NULL), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmPrnFuncAuthenticationMode), 0);
    ASSERT_TRUE(ItemSetStoredValueById(ApiContextOf(h), ITEM_vdmPrnFuncAuthenticationMode, 1, NULL));
    EXPECT_EQ(ApiGetCaps(h, 89, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 90, NULL), 128);
    EXPECT_EQ(ApiGetCaps(h, 91, NULL), 128);
}

// "87: vdmPreviewPrint (601)" and "120: vdmPrnFuncReduceFont (10358)" are flags of offer: the
// model offers both (each off by default).
TEST_F(ShippedJobsTest, PreviewAndReducedFontsAreOffered)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 87, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 120, NULL), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmPreviewPrint), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmPrnFuncReduceFont), 0);
}

// Statuses 54, 59 and 60 on the model's authentication: "Status 54: capability 82 must answer
// neither -1 nor 0; mode 0 when vdmPrnFuncAuthenticationMode is off, 1 when on"; status 60 sets the
// mode ("0 off, 1 on, 2 on with secure mode"); "Status 59 ... write wdmAuthenticationUserName,
// wdmAuthenticationPassword and store both credentials". "Passwords of the job fields ... are never
// written as plain text into printer data": the password is nowhere in the machine's files.
TEST_F(ShippedJobsTest, AuthenticationStatusesSetTheModeAndTheUsersCredentials)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    Bytes layout(64, 0);
    RecPutU32(layout.data(), 0, 1);
    ASSERT_GT(ApiGetStatus(h, 54, layout.data(), 1), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(RecU32(layout.data(), 4), 0u);

    Bytes mode(44, 0);
    RecPutU32(mode.data(), 0, 1);
    RecPutU32(mode.data(), 4, 1);
    ASSERT_EQ(ApiSetStatus(h, 60, mode.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmPrnFuncAuthenticationMode), 1);
    ASSERT_GT(ApiGetStatus(h, 54, layout.data(), 1), 0);
    EXPECT_EQ(RecU32(layout.data(), 4), 1u);

    const char password[] = "Qz7secretWord";
    Bytes user(524, 0);
    RecPutU32(user.data(), 0, 1);
    memcpy(user.data() + 8, "alice", 5);
    memcpy(user.data() + 265, password, sizeof password - 1);
    ASSERT_EQ(ApiSetStatus(h, 59, user.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    WCHAR name[64] = {};
    ItemGetString(ApiContextOf(h), ItemFindById(ApiContextOf(h), ITEM_wdmAuthenticationUserName), name);
    EXPECT_EQ(std::u16string((const char16_t*)name), u"alice");
    std::vector<std::string> holding;
    for (const auto& e : std::filesystem::recursive_directory_iterator(PlatGetRootDir())) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string wide;
        for (char c : std::string(password)) wide += std::string(1, c) + std::string(1, '\0');
        if (bytes.find(password) != std::string::npos || bytes.find(wide) != std::string::npos)
            holding.push_back(e.path().string());
    }
    EXPECT_EQ(holding, std::vector<std::string>());
}
