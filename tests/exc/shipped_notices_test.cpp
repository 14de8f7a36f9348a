// The job notices and the page-separation switch on the shipped model, as an application meets
// them through the interface's capability and status items: the Utility page's two notices
// (offered, off by default), and the page separation that the model INI's feature bit 512 opens
// to the interface.
#include "shipped_api_fixture.h"
#include <vector>
#include "api_devmode.h"
#include "api_status.h"
#include "api_status_int.h"
#include "settings/tables/item_ids.h"

namespace {

class ShippedNoticesTest : public ShippedApiTest {};

struct SwitchStatus {
    UINT32 status;
    UINT16 item;
    const char* what;
};

}  // namespace

// "80 | vdmFunc2SelectJobComplete (530), flags 3" and "81 | vdmFunc2SelectJobErr (531), flags 3"
// (offered: "with flags 3 it must also not be greyed"): the model's Utility page describes both,
// no rule disables or greys them. "Statuses 52, 53 ... first ask a capability (80, 81 ...) and
// answer -1 when it answers -1 or 0"; a get writes "the main item at offset 4", the model's
// "*DefaultVPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: False" and "..._NOTIFY_ERROR: False". A set
// takes the value the rules accept ("52, 53 | vdmFunc2SelectJobComplete, vdmFunc2SelectJobErr |
// capability 80 / 81 must answer neither -1 nor 0") and the verify compares it; a Boolean takes
// 0 and 1 only, so 2 is refused and nothing changes.
TEST_F(ShippedNoticesTest, JobNoticesAreOfferedOffByDefaultAndSetOneByOne)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 80, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 81, NULL), 1);
    const SwitchStatus notices[] = {
        {52, ITEM_vdmFunc2SelectJobComplete, "job printed"},
        {53, ITEM_vdmFunc2SelectJobErr, "job error"},
    };
    for (const SwitchStatus& n : notices) {
        SCOPED_TRACE(n.what);
        Bytes got(32, 0xEE);
        RecPutU32(got.data(), 0, 1);
        ASSERT_EQ(ApiGetStatus(h, n.status, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), 4), 0u) << "off by default";

        Bytes on = Value(1);
        ASSERT_EQ(ApiSetStatus(h, n.status, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, n.item), 1);
        ASSERT_EQ(ApiGetStatus(h, n.status, got.data(), 1), 32);
        EXPECT_EQ(RecU32(got.data(), 4), 1u);

        Bytes two = Value(2);
        EXPECT_EQ(ApiSetStatus(h, n.status, two.data(), NULL, 0), -1);
        EXPECT_EQ(Stored(h, n.item), 1) << "a refused set changes nothing";

        Bytes off = Value(0);
        ASSERT_EQ(ApiSetStatus(h, n.status, off.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, n.item), 0);
    }
    // Each notice is a setting of its own: the other one stayed off throughout.
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectJobComplete), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectJobErr), 0);
    // "562/563 whether the model supports them": the model's "*DefaultVPD_JobCompleteSupport:
    // True" and "*DefaultVPD_JobErrSupport: True", as the machine's print-notification module
    // (the fixture's, offering both) confirms.
    EXPECT_EQ(Stored(h, ITEM_vdmSupportFunc2SelectJobComplete), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmSupportFunc2SelectJobErr), 1);
}

// Which notices the printer sends is what the print-notification module of the machine answered
// when the settings were made (the fixture's module offers both, as the model's True for both
// says: "562/563 whether the model supports them"); asked again, the module answers anew: the
// devmode of the interface with modifier 0x20 ("with 0x20 and a current version above 9,
// ItemLoadPrintNotificationCaps (context, 1)") asks the module: "On success: 562 ... := capability
// bit 0, 563 ... := capability bit 1" (the user's notices left alone: "unless the flags argument
// has bit 0, call the value export"); "When the buffer, the module or an export is missing ...:
// 562 and 563 := 0 (530 and 531 are left alone)".
TEST_F(ShippedNoticesTest, TheNotificationModuleAnswersForThePrinterWhenAsked)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    Bytes on = Value(1);
    ASSERT_EQ(ApiSetStatus(h, 52, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    struct {
        const char* module;  // the module's answers; NULL: no module on the machine
        INT32 flags;
        LONG_PTR complete, error;
    } cases[] = {
        {"Capability=0\r\n", API_DM_VALIDATE, 1, 1},         // not asked: as it was
        {NULL, API_DM_VALIDATE | API_DM_NOTIFY_CAPS, 0, 0},  // no module: neither
        {"Capability=1\r\nValue=2\r\n", API_DM_VALIDATE | API_DM_NOTIFY_CAPS, 1, 0},
        {"Capability=2\r\n", API_DM_VALIDATE | API_DM_NOTIFY_CAPS, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module ? c.module : "no module");
        InstallNotificationModule(c.module);
        ASSERT_GT(ApiGetDevmode(h, c.flags, NULL, API_DM_FOR_APPLICATION), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, ITEM_vdmSupportFunc2SelectJobComplete), c.complete);
        EXPECT_EQ(Stored(h, ITEM_vdmSupportFunc2SelectJobErr), c.error);
        EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectJobComplete), 1) << "the user's notice stays";
        EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectJobErr), 0);
    }
}

// The model INI's "VPLXAPIFunc1=512": "118 | 0 below API version 15; else VPLXAPIFunc1 bit 9
// (mask 512)" answers 1 at version 16, "57 | VPLXAPIFunc1 bit 2" 0. "Status 73 (page separation):
// needs bit 9 (512) of VPLXAPIFunc1; value 0 or 1 into vdmFunc2SelectPageSeparation. Verify:
// equal"; a get writes the main item, the model's "*DefaultVPD_PageSeparation: False".
TEST_F(ShippedNoticesTest, PageSeparationIsOpenedByTheModelInisBit512)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 118, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 57, NULL), 0);

    Bytes got(32, 0xEE);
    RecPutU32(got.data(), 0, 1);
    ASSERT_EQ(ApiGetStatus(h, 73, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(RecU32(got.data(), 4), 0u) << "off by default";

    Bytes on = Value(1);
    ASSERT_EQ(ApiSetStatus(h, 73, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectPageSeparation), 1);
    ASSERT_EQ(ApiGetStatus(h, 73, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 4), 1u);

    // "value 0 or 1": anything else is refused and the switch keeps its value.
    Bytes two = Value(2);
    EXPECT_EQ(ApiSetStatus(h, 73, two.data(), NULL, 0), -1);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectPageSeparation), 1);

    Bytes off = Value(0);
    ASSERT_EQ(ApiSetStatus(h, 73, off.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectPageSeparation), 0);
}
