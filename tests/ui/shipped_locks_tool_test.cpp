// The administrator's locks on the document sheet of the shipped model, as a user meets them on
// a demo root: with colour, duplex and the resolution locked, "the rules treat locked options as not selectable
// and controls show the lock mark", the user's clicks do not reach the locked controls, and what
// the sheet stores as the printer's default and what a job then prints are the locked values.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class ShippedLocksToolTest : public ToolRootTest {
protected:
    ShippedLocksToolTest() : ToolRootTest("shipped-locks-test") {}
    void SetUp() override
    {
        ToolRootTest::SetUp();
        if (HasFatalFailure()) return;
        // The administrator's locks as page 4031 stores them: "vdmLock000InfoBit" with the tray
        // (bit 1, 10419), media (bit 2, 10420), N-up (bit 3, 10421), duplex (bit 5, 10423), print
        // type (bit 6, 10424) and resolution (bit 7, 10425) locks, and "vdmLock001InfoBit" with
        // the colour lock (bit 0, 10426); the locked values: colour 1 (DMCOLOR_MONOCHROME), the
        // duplex type 1 and the resolution id 4 ("LockResolutionBoth", 2 bytes), whose row of the
        // resolution table is 1,200 dpi.
        for (const char* value :
             {"vdmLock000InfoBit binary ee", "vdmLock001InfoBit binary 01", "LockColorData binary 01000000",
              "LockDuplexTypeData binary 01000000", "LockResolutionBoth binary 0400"}) {
            ToolRun r = Run("vplxctl", std::string("--root ./r data set 'VPLX Sample' ") + value);
            ASSERT_EQ(r.rc, 0) << r.err;
        }
    }
    // The PJL lines of the job a one-page print gives.
    std::string PrintedHeader()
    {
        ToolRun p = Run("vplxprint", "--printer 'VPLX Sample' --pages 1 --name locked");
        EXPECT_EQ(p.rc, 0) << p.err;
        std::string job = ToolJobFile(p.out);
        if (job.empty()) return std::string();
        ToolRun s = Run("vplxstream", "'" + job + "'");
        EXPECT_EQ(s.rc, 0) << s.err;
        return s.out;
    }
};

// "controls show the lock mark": the overlay with the lock message 10204 beside the duplex and
// N-up boxes (Layout page), the colour, tray, media and print type choices (Basic page), the
// tray and media choices of the Favourites page and the resolution of the quality dialog (page
// 1021); a click on any of them is not taken.
TEST_F(ShippedLocksToolTest, LockedControlsShowTheLockMarkAndTakeNoInput)
{
    struct {
        const char* page;
        const char* step;
        const char* control;
    } cases[] = {
        {"1003", "click 2136", "2136"},
        {"1002", "select 2050 Colour", "2050"},
        {"1003", "click 2082", "2082"},
        {"1002", "select 2007 Tray 1", "2007"},
        {"1002", "select 2064 Plain", "2064"},
        {"1002", "select 2041 Normal", "2041"},
        {"1001", "select 2007 Tray 1", "2007"},
        {"1001", "select 2009 Plain", "2009"},
        {"1021", "select 2464 1200 x 1200 dpi", "2464"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ToolRun r = Run("vplxprops",
                        std::string("page --printer 'VPLX Sample' --page ") + c.page + " --script '" + c.step + "'");
        EXPECT_NE(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r.err, std::string("control ") + c.control + " is greyed: the user cannot change it")) << r.err;
        r = Run("vplxprops", std::string("page --printer 'VPLX Sample' --page ") + c.page + " --script 'wait 0'");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(Has(r.out, std::string("lock overlay: control ") + c.control + " (message 0, lock message 10204)"))
            << r.out;
        EXPECT_TRUE(Has(r.out, "items: none changed")) << r.out;
    }
}

// What the sheet stores as the printing preferences is what the printer gets: the locked mono
// colour, the locked duplex and the locked 1,200 dpi, in the stored default devmode and in the
// job's header.
TEST_F(ShippedLocksToolTest, PreferencesStoreTheLockedValuesAndTheJobPrintsThem)
{
    ToolWrite(dir_ / "try.txt", "tab 2\nclick 2136\nok\n");
    ToolRun r = Run("vplxprops", "sheet --printer 'VPLX Sample' --doc --preferences --script try.txt");
    EXPECT_NE(r.rc, 0) << "a click on the locked duplex box was taken:\n" << r.out;
    ToolWrite(dir_ / "ok.txt", "ok\n");
    r = Run("vplxprops", "sheet --printer 'VPLX Sample' --doc --preferences --script ok.txt");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "preferences: stored as the printer's default devmode")) << r.out;
    ToolRun dm = Run("vplxctl", "devmode default --printer 'VPLX Sample' --all");
    ASSERT_EQ(dm.rc, 0) << dm.err;
    EXPECT_EQ(ToolListedValue(dm.out, "dmColor"), "1") << dm.out;
    EXPECT_EQ(ToolListedValue(dm.out, "vdmFuncSelectDuplex"), "1") << dm.out;
    EXPECT_EQ(ToolListedValue(dm.out, "vdmDuplexType"), "1") << dm.out;
    EXPECT_EQ(ToolListedValue(dm.out, "dmPrintQuality"), "1200") << dm.out;
    EXPECT_EQ(ToolListedValue(dm.out, "vdmDstResolutionW"), "1200") << dm.out;
    EXPECT_EQ(ToolListedValue(dm.out, "vdmDstResolutionH"), "1200") << dm.out;
    std::string header = PrintedHeader();
    EXPECT_TRUE(Has(header, "@PJL SET COLORSELECT = MONO")) << header;
    EXPECT_TRUE(Has(header, "@PJL SET DUPLEX = ON")) << header;
    EXPECT_TRUE(Has(header, "@PJL SET RESOLUTION = 1200")) << header;
}

}  // namespace
