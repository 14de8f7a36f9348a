// The document sheet of the shipped model on a demo root, as a user first meets it: opened and
// closed with OK and no change it keeps the printer's default settings (the environment bytes
// aside), the numeric fields show their settings' numbers, and what is typed into them is taken.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

namespace {

class FirstSheetToolTest : public ToolRootTest {
protected:
    FirstSheetToolTest() : ToolRootTest("first-sheet-test") {}
    // A printer of the shipped model added under the machine's settings as they stand, its default
    // devmode with every setting listed (vplxctl's listing), then the report of its document sheet
    // opened and closed at once with OK; every run must succeed.
    void AddedThenFirstSheet(const std::string& printer, std::string* listing, std::string* sheet)
    {
        ToolRun added = Run("vplxctl", "--root ./r printer add " + printer + " --driver 'ZANDO NOVRA TQ K736 VPLX'");
        ASSERT_EQ(added.rc, 0) << added.err;
        ToolRun dm = Run("vplxctl", "devmode default --printer " + printer + " --all");
        ASSERT_EQ(dm.rc, 0) << dm.err;
        *listing = dm.out;
        ToolWrite(dir_ / "ok.txt", "ok\n");
        ToolRun r = Run("vplxprops", "sheet --printer " + printer + " --doc --script ok.txt");
        ASSERT_EQ(r.rc, 0) << r.err;
        *sheet = r.out;
    }
};

// "vdmLocaleID := class" by "the country rule": the sheet puts the country class of the user's
// locale there on every opening, and so does the default devmode the driver gives a printer set
// up under that locale (the printer's initialisation writes the locale defaults, and the spooler
// keeps the driver's default devmode as the new printer's): "Country code 1 (United States) gives
// class 1 ...; country code 44 gives class 0". A first sheet closed with OK then changes no
// setting of the default devmode but the call source it is opened from.
TEST_F(FirstSheetToolTest, TheDefaultDevmodeCarriesTheCountryClassTheSheetSets)
{
    struct {
        const char* lcid;
        const char* country;
    } cases[] = {{"1033", "1"}, {"2057", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        ASSERT_EQ(Run("vplxctl", std::string("--root ./r config set lcid=") + c.lcid).rc, 0);
        const std::string printer = std::string("'VPLX Locale ") + c.lcid + "'";
        std::string listing, sheet;
        ASSERT_NO_FATAL_FAILURE(AddedThenFirstSheet(printer, &listing, &sheet));
        EXPECT_EQ(ToolListedValue(listing, "vdmLocaleID"), c.country) << listing;
        EXPECT_FALSE(Has(sheet, "vdmLocaleID")) << sheet;
    }
}

// Which job notices the printer offers is the machine's print-notification module's answer, in
// the default devmode of a printer set up with that module (the printer's initialisation loads the
// capabilities, and the spooler keeps the driver's default devmode as the new printer's) as on the
// sheet: "562 ... := capability bit 0, 563 ... := capability bit 1", and "When the buffer, the
// module or an export is missing ...: 562 and 563 := 0". A first sheet closed with OK then leaves
// both as the default devmode has them.
TEST_F(FirstSheetToolTest, TheDefaultDevmodeAndTheSheetAgreeOnTheOfferedNotices)
{
    struct {
        const char* module;  // the stand-in's answers; NULL: the demo machine, without the module
        const char* complete;
        const char* error;
    } cases[] = {{NULL, "0", "0"}, {"Capability=2", "0", "1"}, {"Capability=3", "1", "1"}};
    const std::filesystem::path sys = dir_ / "r" / "C" / "Windows" / "System32";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module ? c.module : "no module");
        if (c.module) {
            std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll", sys / "ZIRADev.dll",
                                       std::filesystem::copy_options::overwrite_existing);
            ToolWrite(sys / "ZIRADev.ini", std::string("[Notification]\r\n") + c.module + "\r\n");
        }
        const std::string printer = std::string("'VPLX Notices ") + (c.module ? c.module + 11 : "none") + "'";
        std::string listing, sheet;
        ASSERT_NO_FATAL_FAILURE(AddedThenFirstSheet(printer, &listing, &sheet));
        EXPECT_EQ(ToolListedValue(listing, "vdmSupportFunc2SelectJobComplete"), c.complete) << listing;
        EXPECT_EQ(ToolListedValue(listing, "vdmSupportFunc2SelectJobErr"), c.error) << listing;
        EXPECT_FALSE(Has(sheet, "vdmSupportFunc2Select")) << sheet;
    }
}

// Text of numbers: "Lengths shown to the user are tenths of a millimetre shown with one decimal";
// the vertical shift takes what is typed (5 mm are 236 of 1/1200 inch), and the sets per
// separator ("411 vdmSeparationSheetCycle: 1-99 (1)") stay 1 when the Finishing page is shown.
// The printer is set up under a locale that shows millimetres: "country code 44 gives class 0",
// and "class 0 sets unit 0".
TEST_F(FirstSheetToolTest, NumericFieldsTakeAndKeepTheirNumbers)
{
    ASSERT_EQ(Run("vplxctl", "--root ./r config set lcid=2057").rc, 0);
    ToolRun added = Run("vplxctl", "--root ./r printer add 'VPLX Metric' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(added.rc, 0) << added.err;
    ToolRun r = Run("vplxprops", "page --printer 'VPLX Metric' --page 1003 --script 'type 2108 5.0; key tab'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 97 vdmShiftMarginY: 0 -> 236\n")) << r.out;
    ToolWrite(dir_ / "finishing.txt", "tab 3\nok\n");
    r = Run("vplxprops", "sheet --printer 'VPLX Metric' --doc --script finishing.txt");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "vdmSeparationSheetCycle")) << r.out;
    r = Run("vplxprops", "page --printer 'VPLX Metric' --page 1004 --script 'type 2158 7; key tab'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 411 vdmSeparationSheetCycle: 1 -> 7\n")) << r.out;
}

}  // namespace
