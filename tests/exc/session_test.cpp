// Scripted PJL command sessions: a command base, updates one variable at a time, the change
// blocks and the rebuilt base, on the default model's rules.
#include "exc_fixture.h"
#include "admin_locks.h"
#include <string.h>
#include <fstream>
#include <sstream>
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "vplxplat_test.h"

namespace {

const char* kPlain = "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL";

struct Step {
    const char* line;  // compact "NAME=VALUE", or a raw text when it starts with '@' or ' '
    int result;
    const char* change;  // compact
};

struct Script {
    const char* what;
    const char* base;  // compact, or raw
    int setResult;
    const char* setChange;
    std::vector<Step> steps;
    const char* finalBase;  // compact; "" no base
};

std::string Text(const char* s)
{
    if (!s || !*s) return "";
    if (s[0] == '@' || s[0] == ' ' || s[0] == '\t' || s[0] == '#') return s[0] == '#' ? std::string(s + 1) : s;
    return ExcTest::Lines(s);
}

const std::vector<Script>& Scripts()
{
    static const std::vector<Script> scripts = {
        {"the four required variables", kPlain, 0, "", {}, kPlain},
        {"spacing is normalised and unknown variables are dropped",
         "  @PJL   SET   APLPAGESIZE  =  A4\r\n@PJLSET APLPAGELAYOUT = PORTRAIT\t\r\n@PJL SET FOO = 1 \r\n"
         "@PJL SET PAPER = SAME \r\n@PJL SET TRAY = ALL \r\n",
         0,
         "",
         {},
         kPlain},
        {"a missing required variable", "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;TRAY=ALL", -2, "", {}, ""},
        {"blanks only", "  \t ", -2, "", {}, ""},
        {"a line ended by LF alone", "#@PJL SET APLPAGESIZE = A4 \n", -1, "", {}, ""},
        {"\"=\" without a blank after the name", "#@PJL SET APLPAGESIZE= A4 \r\n", -1, "", {}, ""},
        {"a custom paper feeds from the bypass tray",
         "APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=ALL",
         1,
         "TRAY=MULTI",
         {},
         "APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=MULTI"},
        {"an update the rules undo reports the value that stays",
         "APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=MULTI",
         0,
         "",
         {{"TRAY=ALL", 1, "TRAY=MULTI"}},
         "APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=MULTI"},
        {"an update that moves another variable",
         kPlain,
         0,
         "",
         {{"APLPAGESIZE=CUSTOM", 1, "TRAY=MULTI"}},
         "APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=MULTI"},
        {"updates that change nothing else",
         kPlain,
         0,
         "",
         {{"TRAY=TRAY1", 0, ""}, {"APLPAGELAYOUT=LANDSCAPE", 0, ""}, {"PAPER=A5", 0, ""}},
         "APLPAGESIZE=A4;APLPAGELAYOUT=LANDSCAPE;PAPER=A5;TRAY=TRAY1"},
        {"refused updates: not in the base, unknown, blanks only, syntax error",
         kPlain,
         0,
         "",
         {{"COPIES=3", 0, ""},
          {"NOSUCH=1", 0, ""},
          {"   ", 0, ""},
          {"#@PJL SET TRAY = TRAY1\n", -1, ""},
          {"#@PJL SET TRAY=TRAY1\r\n", -1, ""}},
         kPlain},
        {"a numeric variable",
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COPIES=5",
         0,
         "",
         {{"COPIES=7", 0, ""}},
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COPIES=7"},
        {"a value the list does not know changes nothing",
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;MEDIATYPE=THICK",
         0,
         "",
         {{"MEDIATYPE=CARDBOARD", 1, "MEDIATYPE=THICK"}},
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;MEDIATYPE=THICK"},
        {"collation through the sort switch",
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COLLATE=SORT",
         0,
         "",
         {{"COLLATE=OFF", 0, ""}, {"COLLATE=SORT", 0, ""}},
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COLLATE=SORT"},
        {"booklet and binding",
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;DUPLEX=ON;BINDING=LEFT;BOOKLET=OFF",
         0,
         "",
         {{"BOOKLET=BOOKLETF", 0, ""}, {"BINDING=TOP", 0, ""}, {"BOOKLET=OFF", 0, ""}},
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;DUPLEX=ON;BINDING=TOP;BOOKLET=OFF"},
        {"a base variable that the engine does not regenerate is dropped",
         "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;FORCEFEED=ALL",
         0,
         "",
         {},
         kPlain},
    };
    return scripts;
}

TEST_F(ExcTest, ScriptedSessions)
{
    for (const Script& sc : Scripts()) {
        SCOPED_TRACE(sc.what);
        ExcSession* s = Open();
        ASSERT_NE(s, nullptr);
        INT32 length = -7;
        std::string base = Text(sc.base);
        EXPECT_EQ(ExcSessionSetBase(s, base.c_str(), &length), sc.setResult);
        std::string change = Text(sc.setChange);
        EXPECT_EQ(length, change.empty() ? 0 : (INT32)change.size() + 1);
        EXPECT_EQ(Change(s), change);
        for (const Step& st : sc.steps) {
            SCOPED_TRACE(st.line);
            std::string line = Text(st.line);
            std::string before = Base(s);
            INT32 len = -7;
            EXPECT_EQ(ExcSessionUpdate(s, line.c_str(), &len), st.result);
            EXPECT_EQ(Change(s), Text(st.change));
            if (st.result == -1) { EXPECT_EQ(Base(s), before); }
        }
        EXPECT_EQ(Base(s), Text(sc.finalBase));
        ExcSessionFree(s);
        sessions_.pop_back();
    }
}

// A refused update leaves everything as it was: the base, the recorded items and the settings.
TEST_F(ExcTest, RefusedUpdatesChangeNothing)
{
    ExcSession* s = Open();
    std::string base = Lines("APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COPIES=5");
    ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), NULL), 0);
    UINT size = DmGetExchangeSize();
    std::string devmode((const char*)s->context->values, size), stored = Base(s);
    std::string recorded((const char*)s->recorded, EXC_SESSION_ITEMS), values((const char*)s->values, EXC_SESSION_ITEMS * 4);
    for (const char* line : {"@PJL SET NOSUCH = 1 \r\n", "@PJL SET BINDING = LEFT \r\n", "@PJL SET TRAY = X Y \r\n",
                             "@PJL SET MEMORYSIZE = 512 \r\n", "@PJL SET TRAY = TRAY1\n", "\t \t"}) {
        SCOPED_TRACE(line);
        INT32 len = 0;
        EXPECT_LE(ExcSessionUpdate(s, line, &len), 0);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(std::string((const char*)s->context->values, size), devmode);
        EXPECT_EQ(std::string((const char*)s->recorded, EXC_SESSION_ITEMS), recorded);
        EXPECT_EQ(std::string((const char*)s->values, EXC_SESSION_ITEMS * 4), values);
        EXPECT_EQ(Base(s), stored);
    }
}

// An administrator's lock holds against the PJL interface: with monochrome, 2-sided printing
// bound on the right and 1,200 dpi locked, an update to colour, to 1-sided printing, to another
// binding or booklet kind (the duplex lock "fixes vdmFuncSelectDuplex (58), vdmDuplexType (94)",
// and BOOKLET converts the binding) or to 600 dpi (the resolution lock fixes the device
// resolution, "items 38 and 39 come from the resolution table", and the job's resolution follows
// it) does not take, and the change block gives the line that stays ("the request did not take,
// and the caller learns the value that stays"); the base keeps the locked lines. Unlocked, the
// same updates take.
TEST_F(ExcTest, LockedSettingsKeepTheirLockedValue)
{
    const std::string base = Lines(
        "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COLORSELECT=MONO;DUPLEX=ON;BINDING=RIGHT;"
        "BOOKLET=OFF;SRCRESOLUTIONW=1200;SRCRESOLUTIONH=1200;DSTRESOLUTIONW=1200;DSTRESOLUTIONH=1200");
    const struct {
        const char* line;
        const char* stays;
        const char* taken;
    } updates[] = {{"COLORSELECT=COLOR", "COLORSELECT=MONO", "COLORSELECT=COLOR"},
                   {"DUPLEX=OFF", "DUPLEX=ON", "DUPLEX=OFF"},
                   {"BINDING=LEFT", "BINDING=RIGHT", "BINDING=LEFT"},
                   {"BOOKLET=BOOKLETF", "BOOKLET=OFF", "BOOKLET=BOOKLETF"},
                   {"SRCRESOLUTIONW=600", "SRCRESOLUTIONW=1200", "SRCRESOLUTIONW=600"},
                   {"SRCRESOLUTIONH=600", "SRCRESOLUTIONH=1200", "SRCRESOLUTIONH=600"},
                   {"DSTRESOLUTIONW=600", "DSTRESOLUTIONW=1200", "DSTRESOLUTIONW=600"},
                   {"DSTRESOLUTIONH=600", "DSTRESOLUTIONH=1200", "DSTRESOLUTIONH=600"}};
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        // The duplex (0x20) and resolution (0x80) bits, the colour bit (0x01); monochrome 1,
        // the binding on the right 2, the resolution id 4 (1,200 x 1,200 dpi) in two bytes.
        if (locked) { ASSERT_TRUE(AdminLockMonoRightBound1200(u"VPLX Sample")); }
        for (const auto& u : updates) {
            SCOPED_TRACE(u.line);
            ExcSession* s = Open();
            ASSERT_NE(s, nullptr);
            ASSERT_GE(ExcSessionSetBase(s, base.c_str(), NULL), 0);
            Change(s);
            std::string line = Lines(u.line);
            INT32 len = -7;
            INT32 r = ExcSessionUpdate(s, line.c_str(), &len);
            std::string after = Base(s);
            if (locked) {
                EXPECT_EQ(r, 1);
                EXPECT_EQ(Change(s), Lines(u.stays));
                EXPECT_NE(after.find(Lines(u.stays)), std::string::npos) << after;
            } else {
                EXPECT_GE(r, 0);
                EXPECT_NE(after.find(Lines(u.taken)), std::string::npos) << after;
            }
            ExcSessionFree(s);
            sessions_.pop_back();
        }
    }
}

// A command base that names other values for settings the administrator locked is answered with
// the locked values: with tray 1, recycled paper, monochrome, 2-sided printing bound at the top
// and 4 in 1 locked, the base's lines for them do not take, the change block gives the locked
// lines ("TRAY1", "RECYCLED", "MONO", "ON", "TOP", "4IN1P1": "LockTrayData" into 13,
// "LockMediaData" into 54, "LockColorData" into 15, "LockDuplexTypeData" into 94 with 58 set to
// 1, "LockNUPPOSTKindData" and "LockNUPTypeData" into 91 and 92 with 56 set to 1) and the
// adjusted base holds them, as it does for a value the model's rules change; a later update of
// the tray or the N-up layout is refused in the same way, and so is a booklet kind. The variables
// no lock covers take.
TEST_F(ExcTest, BaseLinesOfLockedSettingsGiveTheLockedValues)
{
    HANDLE admin = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Sample", &admin, &all));
    // The tray (0x02), media (0x04), N-up (0x08) and duplex (0x20) bits, the colour bit (0x01).
    const struct {
        const char16_t* name;
        UINT32 value;
        DWORD bytes;
    } lock[] = {{u"vdmLock000InfoBit", 0x2E, 1}, {u"vdmLock001InfoBit", 0x01, 1}, {u"LockTrayData", 1, 4},
                {u"LockMediaData", 260, 4},      {u"LockColorData", 1, 4},        {u"LockDuplexTypeData", 1, 4},
                {u"LockNUPPOSTKindData", 2, 4},  {u"LockNUPTypeData", 33, 4}};
    for (const auto& l : lock)
        ASSERT_EQ(SetPrinterDataW(admin, (LPWSTR)l.name, REG_BINARY, (BYTE*)&l.value, l.bytes), (DWORD)ERROR_SUCCESS);
    ClosePrinter(admin);
    const std::string base = Lines("APLPAGESIZE=A5;APLPAGELAYOUT=LANDSCAPE;PAPER=SAME;TRAY=ALL;COLORSELECT=COLOR;"
                                   "MEDIATYPE=PLAIN;DUPLEX=OFF;BINDING=LEFT;NUP=OFF;COPIES=3");
    ExcSession* s = Open();
    ASSERT_NE(s, nullptr);
    INT32 length = -7;
    EXPECT_EQ(ExcSessionSetBase(s, base.c_str(), &length), 1);
    const std::string change = Change(s), adjusted = Base(s);
    EXPECT_EQ(length, (INT32)change.size() + 1);
    const char* const locked[] = {"TRAY=TRAY1", "COLORSELECT=MONO", "MEDIATYPE=RECYCLED",
                                  "DUPLEX=ON",  "BINDING=TOP",      "NUP=4IN1P1"};
    for (const char* line : locked) {
        SCOPED_TRACE(line);
        EXPECT_NE(change.find(Lines(line)), std::string::npos) << change;
        EXPECT_NE(adjusted.find(Lines(line)), std::string::npos) << adjusted;
    }
    for (const char* line : {"APLPAGESIZE=A5", "APLPAGELAYOUT=LANDSCAPE", "PAPER=SAME", "COPIES=3"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(change.find(Lines(line)), std::string::npos) << change;
        EXPECT_NE(adjusted.find(Lines(line)), std::string::npos) << adjusted;
    }
    const struct {
        const char* line;
        const char* stays;
    } updates[] = {{"TRAY=TRAY2", "TRAY=TRAY1"}, {"NUP=2IN1P1", "NUP=4IN1P1"}, {"NUP=OFF", "NUP=4IN1P1"}};
    for (const auto& u : updates) {
        SCOPED_TRACE(u.line);
        EXPECT_EQ(ExcSessionUpdate(s, Lines(u.line).c_str(), NULL), 1);
        EXPECT_EQ(Change(s), Lines(u.stays));
        const std::string after = Base(s);
        EXPECT_NE(after.find(Lines(u.stays)), std::string::npos) << after;
    }
    // A booklet kind is a binding of its own ("the duplex types of the two booklet modes", 17-22):
    // under the binding locked at the top (duplex type 1) a base's BOOKLETF does not take, and the
    // booklet line that stays is OFF, with the locked binding.
    ExcSession* b = Open();
    ASSERT_NE(b, nullptr);
    const std::string booklet = Lines(
        "APLPAGESIZE=A5;APLPAGELAYOUT=LANDSCAPE;PAPER=SAME;TRAY=TRAY1;DUPLEX=ON;BINDING=TOP;BOOKLET=BOOKLETF");
    EXPECT_EQ(ExcSessionSetBase(b, booklet.c_str(), NULL), 1);
    EXPECT_EQ(Change(b), Lines("BOOKLET=OFF"));
    EXPECT_EQ(Base(b),
              Lines("APLPAGESIZE=A5;APLPAGELAYOUT=LANDSCAPE;PAPER=SAME;TRAY=TRAY1;DUPLEX=ON;BINDING=TOP;BOOKLET=OFF"));
}

// A resolution lock whose locked id names no row of the resolution table cannot be applied ("no
// row ends with 0": the resolution items stay as they are): it holds no resolution against the
// PJL interface, whose resolution updates take.
TEST_F(ExcTest, ResolutionLockWithoutAResolutionHoldsNothing)
{
    // The resolution bit (0x80) with the id 7 in two bytes, which the resolution table does not list.
    ASSERT_TRUE(AdminSetPrinterData(u"VPLX Sample", {{u"vdmLock000InfoBit", 0x80, 1}, {u"LockResolutionBoth", 7, 2}}));
    const std::string base = Lines(
        "APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;SRCRESOLUTIONW=600;DSTRESOLUTIONW=600");
    for (const char* update : {"SRCRESOLUTIONW=1200", "DSTRESOLUTIONW=1200"}) {
        SCOPED_TRACE(update);
        ExcSession* s = Open();
        ASSERT_NE(s, nullptr);
        ASSERT_GE(ExcSessionSetBase(s, base.c_str(), NULL), 0);
        Change(s);
        EXPECT_GE(ExcSessionUpdate(s, Lines(update).c_str(), NULL), 0);
        std::string after = Base(s);
        EXPECT_NE(after.find(Lines(update)), std::string::npos) << after;
        ExcSessionFree(s);
        sessions_.pop_back();
    }
}

// The booklet mode chooses the duplex types of its own block: BOOKLETF puts LEFT at 22, TOP at 20.
TEST_F(ExcTest, BookletMovesTheDuplexType)
{
    ExcSession* s = Open();
    std::string base = Lines("APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;DUPLEX=ON;BINDING=LEFT;BOOKLET=OFF");
    ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(s->context, ITEM_vdmDuplexType, NULL), 3);
    struct {
        const char* line;
        LONG_PTR duplexType;
        INT32 booklet;
    } steps[] = {
        {"BOOKLET=BOOKLETF", 22, 2}, {"BINDING=TOP", 20, 2}, {"BOOKLET=BOOKLETC", 17, 1},
        {"BINDING=RIGHT", 18, 1},    {"BOOKLET=OFF", 2, 0},
    };
    for (auto& st : steps) {
        SCOPED_TRACE(st.line);
        ASSERT_GE(ExcSessionUpdate(s, Lines(st.line).c_str(), NULL), 0);
        EXPECT_EQ(ItemGetStoredValueById(s->context, ITEM_vdmDuplexType, NULL), st.duplexType);
        EXPECT_EQ(ExcSessionValue(s, EXC_ITEM_BOOKLET), st.booklet);
    }
}

TEST_F(ExcTest, ChangeBlockIsHandedOutOnce)
{
    ExcSession* s = Open();
    std::string base = Lines("APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=ALL");
    INT32 length = 0;
    ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), &length), 1);
    std::string block = Lines("TRAY=MULTI");
    ASSERT_EQ(length, (INT32)block.size() + 1);
    char small[8];
    INT32 got = 0;
    EXPECT_EQ(ExcSessionGetChange(s, sizeof small, small, &got), 1);
    EXPECT_EQ(got, length);
    // A NULL update keeps the waiting block.
    EXPECT_EQ(ExcSessionUpdate(s, NULL, &got), 0);
    std::vector<char> buf((size_t)length);
    EXPECT_EQ(ExcSessionGetChange(s, length, buf.data(), &got), 0);
    EXPECT_EQ(std::string(buf.data()), block);
    EXPECT_EQ(ExcSessionGetChange(s, length, buf.data(), &got), 0);
    EXPECT_EQ(got, 0);
    // The base: too small, then whole.
    EXPECT_EQ(ExcSessionGetBase(s, 4, small, &got), 1);
    EXPECT_EQ(got, (INT32)Base(s).size() + 1);
}

TEST_F(ExcTest, ValueLists)
{
    ExcSession* s = Open();
    std::string base = Lines("APLPAGESIZE=A4;APLPAGELAYOUT=PORTRAIT;PAPER=SAME;TRAY=ALL;COPIES=2;DUPLEX=OFF");
    ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), NULL), 0);
    struct {
        const char* name;
        int only;
        const char* list;
    } cases[] = {
        // The free sizes are aliases of CUSTOM and are not listed again.
        {"PAPER", 0, "SAME|A4|A5|A6|JPOST|JPOSTD|JISB5|JISB6|LETTER|LEGAL|HALFLETTER|CUSTOM||"},
        // The description's minimum, maximum and step.
        {"COPIES", 0, "1|999|1||"},
        {"COPIES", 1, "1|999|1||"},
        // Trays 2 and 3 need paper feed units the printer does not have.
        {"TRAY", 1, "ALL|TRAY1|MULTI||"},
        // A printer option's values pass their conditions also without the flag.
        {"TRAY", 0, "ALL|TRAY1|MULTI||"},
        {"DUPLEX", 1, "ON|OFF||"},
        {"FORCEFEED", 0, "SEF|LEF|ALL||"},
        {"FORCEFEED", 1, ""},  // no staple or punch recorded: not changeable
        {"BINDING", 1, ""},    // not in the base
        {"NOSUCH", 0, ""},
        {"MEMORYSIZE", 0, ""},  // a printer-side value, not a job variable
    };
    for (auto& c : cases) EXPECT_EQ(Values(s, c.name, c.only), c.list) << c.name << " " << c.only;
}

TEST_F(ExcTest, PrinterOptionsAndValues)
{
    ExcSession* s = Open();
    struct {
        const char* name;
        const char* list;
    } options[] = {
        {"TRAY", "ALL|TRAY1|MULTI||"},
        {"COPIES", ""},
        {"NOSUCH", ""},
        {"MEMORYSIZE", ""},
    };
    for (auto& c : options) {
        INT32 length = -1;
        INT32 r = ExcSessionGetPrinterOption(s, c.name, 0, NULL, &length);
        if (!c.list[0]) {
            EXPECT_EQ(r, 0) << c.name;
            EXPECT_EQ(length, 0) << c.name;
            continue;
        }
        ASSERT_EQ(r, 1) << c.name;
        std::vector<char> buf((size_t)length);
        ASSERT_EQ(ExcSessionGetPrinterOption(s, c.name, length, buf.data(), &length), 0);
        EXPECT_EQ(ShowList(buf.data(), length), c.list) << c.name;
    }
    char buf[64];
    INT32 length = -1;
    EXPECT_EQ(ExcSessionGetPrinterValue(s, "MEMORYSIZE", sizeof buf, buf, &length), 0);
    EXPECT_STREQ(buf, "256");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ExcSessionGetPrinterValue(s, "MEMORYSIZE", 3, buf, &length), 1);
    EXPECT_EQ(ExcSessionGetPrinterValue(s, "TRAYPAPER1", sizeof buf, buf, &length), 0);
    EXPECT_GT(length, 0);
    EXPECT_EQ(ExcSessionGetPrinterValue(s, "COPIES", sizeof buf, buf, &length), 0);  // not a printer value
    EXPECT_EQ(length, 0);
}

// A freed or made-up handle is refused by every call and never followed.
TEST_F(ExcTest, DeadHandlesAreRefused)
{
    ExcSession* s = ExcSessionOpen("VPLX Sample");
    ASSERT_NE(s, nullptr);
    ExcSessionFree(s);
    ExcSession fake = {};
    char buf[16];
    INT32 len = 0;
    for (ExcSession* h : {s, &fake, (ExcSession*)NULL}) {
        EXPECT_EQ(ExcSessionSetBase(h, "", &len), -1);
        EXPECT_EQ(ExcSessionGetBase(h, sizeof buf, buf, &len), -1);
        EXPECT_EQ(ExcSessionUpdate(h, "@PJL SET TRAY = ALL \r\n", &len), -1);
        EXPECT_EQ(ExcSessionGetChange(h, sizeof buf, buf, &len), -1);
        EXPECT_EQ(ExcSessionGetValues(h, "TRAY", 0, sizeof buf, buf, &len), -1);
        EXPECT_EQ(ExcSessionGetPrinterOption(h, "TRAY", sizeof buf, buf, &len), -1);
        EXPECT_EQ(ExcSessionGetPrinterValue(h, "MEMORYSIZE", sizeof buf, buf, &len), -1);
        ExcSessionFree(h);
    }
    EXPECT_EQ(ExcSessionOpen("No Such Printer"), nullptr);
    EXPECT_EQ(ExcSessionOpen(""), nullptr);
    EXPECT_EQ(ExcSessionOpen(NULL), nullptr);
}

// Process detach "removes the locks" that attach created: the shared library's two cache locks
// and the lock of the library's session list; a cycle of attach, a session and detach leaves
// no critical section behind.
TEST_F(ExcTest, DetachDeletesTheLocksAttachMade)
{
    ExcSession* warm = ExcSessionOpen("VPLX Sample");
    ASSERT_NE(warm, nullptr);
    ExcSessionFree(warm);
    ExcLibraryDetach();
    DWORD detached = PlatGetLiveCriticalSectionCount();
    ExcLibraryAttach();
    EXPECT_EQ(PlatGetLiveCriticalSectionCount(), detached + 3);
    ExcSession* s = ExcSessionOpen("VPLX Sample");
    EXPECT_NE(s, nullptr);
    ExcSessionFree(s);
    ExcLibraryDetach();
    EXPECT_EQ(PlatGetLiveCriticalSectionCount(), detached);
    ExcLibraryAttach();
}

// Memory runs out at every allocation of a base in turn: the call fails with -1 ("Out of
// memory: -1") and no change block, or succeeds whole; a failed call leaks nothing (the next
// good base brings the block count back to what it was) and leaves the session usable.
TEST_F(ExcTest, OutOfMemoryDuringABase)
{
    ExcSession* s = Open();
    std::string base = Lines("APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=ALL");
    ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), NULL), 1);
    ASSERT_EQ(Change(s), Lines("TRAY=MULTI"));
    const DWORD blocks = PlatGetGlobalBlockCount();  // a session with its base, no block waiting
    int failures = 0;
    for (DWORD after = 0; after < 400; after++) {
        PlatSetTestAllocFailure(after, 1);
        INT32 len = -7;
        INT32 r = ExcSessionSetBase(s, base.c_str(), &len);
        PlatSetTestAllocFailure(0, 0);
        if (r == 1) {
            EXPECT_EQ(Change(s), Lines("TRAY=MULTI")) << after;
            EXPECT_LE(PlatGetGlobalBlockCount(), blocks) << after;
            if (failures) break;
            continue;
        }
        failures++;
        EXPECT_EQ(r, -1) << after;
        EXPECT_EQ(len, 0) << after;
        EXPECT_EQ(s->changeLength, 0) << after;
        ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), &len), 1) << after;
        EXPECT_EQ(Change(s), Lines("TRAY=MULTI")) << after;
        EXPECT_EQ(Base(s), Lines("APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=MULTI")) << after;
        // A context rebuilt after the failure may hold fewer of its lazily made lists, never more.
        EXPECT_LE(PlatGetGlobalBlockCount(), blocks) << after;
    }
    EXPECT_GT(failures, 0);
}

// Every line the engine writes reads "@PJL SET " name " = " value " \r\n": a scale factor comes
// back in that form and the lines after it stay in the base, and an update of it is taken.
void ExpectScaleLineRoundTrips(ExcTest& t)
{
    ExcSession* s = t.Open();
    ASSERT_NE(s, nullptr);
    std::string base = ExcTest::Lines(std::string(kPlain) + ";PAPERSCALEW=50;NUP=2IN1P1");
    INT32 length = -7;
    EXPECT_EQ(ExcSessionSetBase(s, base.c_str(), &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ExcTest::Base(s), base);
    EXPECT_EQ(ExcSessionUpdate(s, ExcTest::Lines("PAPERSCALEW=60").c_str(), &length), 0);
    EXPECT_EQ(ExcTest::Change(s), "");
    EXPECT_EQ(ExcTest::Base(s), ExcTest::Lines(std::string(kPlain) + ";PAPERSCALEW=60;NUP=2IN1P1"));
}

TEST_F(ExcTest, ScaleLineRoundTrips) { ExpectScaleLineRoundTrips(*this); }

// The default model with no command pair on any node of the scale factors.
std::string ModelWithoutScaleCommands()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), out, line, open;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        if (line.rfind("*OpenUI *", 0) == 0) open = line.substr(9, line.find(':') - 9);
        if (line.rfind("*CloseUI", 0) == 0) open.clear();
        if (open.find("EDIT_SCALE") != std::string::npos && line.rfind("*OptionCommand", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

class ExcScaleWithoutCommandsTest : public ExcTest {
public:
    void SetUp() override
    {
        description_ = ModelWithoutScaleCommands();
        ExcTest::SetUp();
    }
};

// A described variable whose node has no command pair is still written as a whole set line.
TEST_F(ExcScaleWithoutCommandsTest, ScaleLineRoundTrips) { ExpectScaleLineRoundTrips(*this); }

// A thousand sessions, each with a base, updates and change blocks, give back every block.
TEST_F(ExcTest, NoLeakOverManySessions)
{
    std::string base = Lines("APLPAGESIZE=CUSTOM;APLPAGELAYOUT=PORTRAIT;PAPER=CUSTOM;TRAY=ALL;COPIES=3");
    auto cycle = [&] {
        ExcSession* s = ExcSessionOpen("VPLX Sample");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(ExcSessionSetBase(s, base.c_str(), NULL), 1);
        ExcSessionUpdate(s, "@PJL SET TRAY = ALL \r\n", NULL);
        ExcSessionUpdate(s, "@PJL SET COPIES = 4 \r\n", NULL);
        char buf[4096];
        INT32 len;
        ExcSessionGetValues(s, "TRAY", 1, sizeof buf, buf, &len);
        ExcSessionFree(s);
    };
    cycle();
    DWORD blocks = PlatGetGlobalBlockCount();
    for (int i = 0; i < 1000; i++) cycle();
    EXPECT_EQ(PlatGetGlobalBlockCount(), blocks);
}

}  // namespace
