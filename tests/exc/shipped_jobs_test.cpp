// User authentication, print preview and reduced fonts on the shipped model, as an application
// reads them from the interface's capability items.
#include "shipped_api_fixture.h"
#include <vector>
#include "api_caps.h"
#include "settings/tables/item_ids.h"

namespace {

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
