// The locked values as the user meets them on the shipped model, with every lock an administrator
// can set on a demo root and each locked value other than the model's default. "While locks are
// on, the rules treat locked options as not selectable and controls show the lock mark; a document
// merge keeps the locked values": every control of a locked setting on the document sheet shows
// the locked option, greyed, with the lock mark beside it; the quality dialog's resolution, the
// settings summaries and what the application interface reports give the same locked values; and
// the job prints them. A control that showed another value would tell the user one setting while
// the printer gets another.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The locks as the administrator-limit page and the device sheet store them: "vdmLock000InfoBit"
// with the tray (bit 1), media (bit 2), N-up (bit 3), duplex (bit 5), print type (bit 6) and
// resolution (bit 7) locks, "vdmLock001InfoBit" with the colour lock (bit 0), and each lock's value
// "as a little-endian 32-bit number" ("LockResolutionBoth", a resolution id, in two bytes):
//   tray 1          IDS_SOURCE_TRAY1 ("TRAY1"; the model's default is IDS_SOURCE_AUTO)
//   media 260       IDS_MEDIATYPE_RECYCLED ("RECYCLED"; default IDS_MEDIATYPE_AUTO)
//   print type 8    IDS_PRINTTYPE_HOLD ("HOLD"; default IDS_PRINTTYPE_NORMAL)
//   colour 1        IDS_MONO, DMCOLOR_MONOCHROME ("MONO"; default IDS_COLOR)
//   N-up kind 2     IDS_NUP_4IN1, with the layout 33, IDB_E_LAY_4A_P ("4IN1P1"); N-up is off by default
//   duplex type 1   IDB_E_DUP_T_P ("TOP"; 2-sided printing is off by default, bound at IDB_E_DUP_L_P)
//   resolution 4    IDS_RESOLUTION_1200X1200, 1,200 x 1,200 dpi (default 600 x 600)
// The kept print types need the printer's hard disk ("IDS_PRINTTYPE_HOLD NoHardDisk"): the printer
// has one ("HDD", its installed options).
const char* const kLockData[] = {
    "vdmLock000InfoBit binary ee",
    "vdmLock001InfoBit binary 01",
    "LockTrayData binary 01000000",
    "LockMediaData binary 04010000",
    "LockPrnMethodData binary 08000000",
    "LockColorData binary 01000000",
    "LockNUPPOSTKindData binary 02000000",
    "LockNUPTypeData binary 21000000",
    "LockDuplexTypeData binary 01000000",
    "LockResolutionBoth binary 0400",
    "HDD binary 01000000",
};

// Each control of a locked setting on the pages of the document sheet (tab, page), with what it
// shows under the lock: the locked option's text and the option it stands for, a check box's
// mark, greyed, with the lock mark.
const struct LockedControl {
    const char* lock;
    int tab;
    int page, control;
    const char* shows;
} kLockedControls[] = {
    {"tray", 0, 1001, 2007, "\"Tray 1\" option IDS_SOURCE_TRAY1"},
    {"tray", 1, 1002, 2007, "\"Tray 1\" option IDS_SOURCE_TRAY1"},
    {"media", 0, 1001, 2009, "\"Recycled\" option IDS_MEDIATYPE_RECYCLED"},
    {"media", 1, 1002, 2064, "\"Recycled\" option IDS_MEDIATYPE_RECYCLED"},
    {"print type", 0, 1001, 2028, "\"Hold Print\" option IDS_PRINTTYPE_HOLD"},
    {"print type", 1, 1002, 2041, "\"Hold Print\" option IDS_PRINTTYPE_HOLD"},
    {"colour", 0, 1001, 2032, "\"Black and White\" option IDS_MONO"},
    {"colour", 1, 1002, 2050, "\"Black and White\" option IDS_MONO"},
    {"N-up", 2, 1003, 2082, "\"Print several pages per sheet\", checked"},
    {"N-up kind", 2, 1003, 2083, "\"4 in 1\" option IDS_NUP_4IN1"},
    {"N-up layout", 2, 1003, 2085, "\"\" option IDB_E_LAY_4A_P"},
    {"duplex", 2, 1003, 2136, "\"2-sided printing\", checked"},
    {"binding", 2, 1003, 2087, "\"\" option IDB_E_DUP_T_P"},
};

class ShippedLockedValuesToolTest : public ToolRootTest {
protected:
    ShippedLockedValuesToolTest() : ToolRootTest("shipped-locked-values") {}
    void SetUp() override
    {
        ToolRootTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* value : kLockData) {
            ToolRun r = Run("vplxctl", std::string("--root ./r data set 'VPLX Sample' ") + value);
            ASSERT_EQ(r.rc, 0) << r.err;
        }
    }
    // The document sheet played by the script, closed with Cancel.
    ToolRun Sheet(const std::string& script)
    {
        ToolWrite(dir_ / "sheet.txt", script + "cancel\n");
        return Run("vplxprops", "sheet --printer 'VPLX Sample' --doc --script sheet.txt");
    }
    static std::string StateLine(int page, int control, const std::string& shows)
    {
        return "state: page " + std::to_string(page) + " control " + std::to_string(control) + " " + shows + "\n";
    }
    // The value fields of a status record read through the application interface (version 16),
    // after the steps before it.
    ToolRun Status(const std::string& before, int id)
    {
        return Run("vplxapp",
                   "api --printer 'VPLX Sample' checkver init 16 enable " + before + " get-status " + std::to_string(id));
    }
    // The PJL lines of the job a one-page print gives.
    std::string PrintedHeader()
    {
        ToolRun p = Run("vplxprint", "--printer 'VPLX Sample' --pages 1 --name locked");
        EXPECT_EQ(p.rc, 0) << p.err;
        size_t open = p.out.rfind('('), close = p.out.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
        ToolRun s = Run("vplxstream", "'" + p.out.substr(open + 1, close - open - 1) + "'");
        EXPECT_EQ(s.rc, 0) << s.err;
        return s.out;
    }
};

// "controls show the lock mark" with the locked value: each control of every lock on the
// Favourites, Basic and Layout pages, in one sheet as the user goes through its tabs.
TEST_F(ShippedLockedValuesToolTest, EveryLockedControlShowsTheLockedValueGreyedWithTheLockMark)
{
    std::string script;
    for (const auto& c : kLockedControls)
        script += "tab " + std::to_string(c.tab) + "\nstate " + std::to_string(c.control) + "\n";
    ToolRun r = Sheet(script);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const auto& c : kLockedControls) {
        SCOPED_TRACE(c.lock);
        EXPECT_TRUE(Has(r.out, StateLine(c.page, c.control, std::string(c.shows) + ", greyed, lock mark"))) << r.out;
    }

    // In landscape the Layout page shows the landscape lists of the N-up layout and the binding
    // (2135, 2138): the locked layout and edge of the landscape list, IDB_E_LAY_4A_L ("4IN1P1")
    // and IDB_E_DUP_T_L ("TOP"), greyed with the lock mark. The orientation is no lock's.
    r = Sheet("tab 1\nclick 2027\ntab 2\nstate 2135\nstate 2138\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, StateLine(1003, 2135, "\"\" option IDB_E_LAY_4A_L, greyed, lock mark"))) << r.out;
    EXPECT_TRUE(Has(r.out, StateLine(1003, 2138, "\"\" option IDB_E_DUP_T_L, greyed, lock mark"))) << r.out;

    // The quality dialog's resolution: the locked 1,200 x 1,200 dpi, not the 600 x 600 dpi the
    // user's settings hold.
    r = Run("vplxprops", "page --printer 'VPLX Sample' --page 1021 --script 'state 2464'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, StateLine(1021, 2464, "\"1200 x 1200 dpi\" option IDS_RESOLUTION_1200X1200, greyed, lock mark")))
        << r.out;
}

// The lock mark is the lock's: with the lock bits cleared (the values stay stored) none of these
// controls carries it, and the Basic page's choices show the model's defaults again.
TEST_F(ShippedLockedValuesToolTest, WithoutTheLocksNoControlCarriesTheLockMark)
{
    for (const char* value : {"vdmLock000InfoBit binary 00", "vdmLock001InfoBit binary 00"}) {
        ToolRun r = Run("vplxctl", std::string("--root ./r data set 'VPLX Sample' ") + value);
        ASSERT_EQ(r.rc, 0) << r.err;
    }
    std::string script;
    for (const auto& c : kLockedControls)
        script += "tab " + std::to_string(c.tab) + "\nstate " + std::to_string(c.control) + "\n";
    ToolRun r = Sheet(script);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const auto& c : kLockedControls) {
        SCOPED_TRACE(c.lock);
        std::string head = "state: page " + std::to_string(c.page) + " control " + std::to_string(c.control) + " ";
        size_t at = r.out.find(head);
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_TRUE(Has(line, ", no lock mark")) << line;
    }
    const struct {
        int control;
        const char* shows;
    } defaults[] = {{2007, "\"Auto Select\" option IDS_SOURCE_AUTO, enabled"},
                    {2064, "\"Auto\" option IDS_MEDIATYPE_AUTO, enabled"},
                    {2041, "\"Normal Print\" option IDS_PRINTTYPE_NORMAL, enabled"},
                    {2050, "\"Colour\" option IDS_COLOR, enabled"}};
    for (const auto& d : defaults)
        EXPECT_TRUE(Has(r.out, StateLine(1002, d.control, std::string(d.shows) + ", no lock mark"))) << r.out;
}

// The settings summaries list the locked values, a line each (the summary's lines end in CR LF):
// the locked settings page (4032) and the favourites' status list (1007) the tray, media, print
// type, colour and N-up kind, the quality summary (1020) the resolution. The application interface
// reports them, before any devmode call and after the printer's settings are reloaded ("the
// resolution id (16 bits used)", the N-up "vdmNUPType ... vdmFuncSelectNup", the duplex
// "vdmDuplexType ... vdmFuncSelectDuplex"). And the job's header prints them.
TEST_F(ShippedLockedValuesToolTest, SummariesApplicationAndJobGiveTheLockedValues)
{
    const struct {
        const char* page;
        std::vector<const char*> lines;
    } summaries[] = {
        {"4032",
         {"Paper source: Tray 1\r\n", "Paper type: Recycled\r\n", "Colour: Black and White\r\n",
          "Print type: Hold Print\r\n", "N-up: On\r\n  4 in 1\r\n", "Resolution: 1200 x 1200 dpi\r\n"}},
        {"1007",
         {"Paper source: Tray 1\r\n", "Paper type: Recycled\r\n", "Print type: Hold Print\r\n",
          "Colour: Black and White\r\n", "N-up: On\r\n  4 in 1\r\n"}},
        {"1020", {"Resolution: 1200 x 1200 dpi\r\n"}},
    };
    for (const auto& s : summaries) {
        SCOPED_TRACE(s.page);
        ToolRun r = Run("vplxctx", std::string("--printer 'VPLX Sample' --summary ") + s.page);
        ASSERT_EQ(r.rc, 0) << r.err;
        for (const char* line : s.lines) EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    }

    const struct {
        const char* lock;
        int id;
        std::vector<const char*> fields;
    } statuses[] = {
        {"tray", 2, {"  value=1\n"}},
        {"media", 3, {"  value=260\n"}},
        {"colour", 5, {"  value=1\n"}},
        {"print type", 10, {"  type=8\n"}},
        {"N-up", 14, {"  value=33\n", "  switch=1\n"}},
        {"duplex", 15, {"  value=1\n", "  switch=1\n"}},
        {"resolution", 34, {"  value=4\n"}},
    };
    for (const char* before : {"", "devmode reload reloaded.bin"}) {
        for (const auto& s : statuses) {
            SCOPED_TRACE(std::string(s.lock) + (before[0] ? " after the reload" : ""));
            ToolRun r = Status(before, s.id);
            ASSERT_EQ(r.rc, 0) << r.err;
            for (const char* field : s.fields) EXPECT_TRUE(Has(r.out, field)) << r.out;
        }
    }

    std::string header = PrintedHeader();
    for (const char* line :
         {"@PJL SET JOBTYPE = HOLD", "@PJL SET TRAY = TRAY1", "@PJL SET MEDIATYPE = RECYCLED", "@PJL SET COLORSELECT = MONO",
          "@PJL SET NUP = 4IN1P1", "@PJL SET DUPLEX = ON", "@PJL SET BINDING = TOP", "@PJL SET RESOLUTION = 1200"})
        EXPECT_TRUE(Has(header, line)) << line << "\n" << header;
}

}  // namespace
