// The PJL queries: which lines each flag asks for, byte for byte, and the device-id request.
#include "status_fixture.h"

namespace {
// The escape sequence is the universal exit of PJL: the printer leaves its current language and
// reads the lines that follow as PJL commands.
const std::string kStart = "\x1b%-12345X@PJL\r\n";
const std::string kEnd = "\x1b%-12345X";
// The order of these lines is part of the check, since the tests compare the whole query text.
const std::string kTray1 =
    "@PJL INQUIRE INTRAY1SIZE\r\n@PJL INQUIRE INTRAY1QUANT\r\n@PJL INQUIRE INTRAY1MEDIA\r\n@PJL INQUIRE INTRAY1\r\n";
const std::string kTray2 =
    "@PJL INQUIRE INTRAY2SIZE\r\n@PJL INQUIRE INTRAY2QUANT\r\n@PJL INQUIRE INTRAY2MEDIA\r\n@PJL INQUIRE INTRAY2\r\n";
// The bypass tray is not asked for a quantity, unlike the numbered trays.
const std::string kBypass = "@PJL INQUIRE INTRAYMSIZE\r\n@PJL INQUIRE INTRAYMMEDIA\r\n@PJL INQUIRE INTRAYMULTI\r\n";
// Sent once, ahead of the tray lines, however many trays follow.
const std::string kFront = "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\n";

class QueryTest : public StatusTest {};

struct QueryCase {
    const char* name;
    DWORD flags;
    std::vector<WORD> trays;  // the record's tray list
    bool deviceId;
    const char* text;  // nullptr: no child 1000
};

TEST_F(QueryTest, FlagsAskForTheirLines)
{
    const std::string config = "@PJL INFO CONFIG\r\n", bins = "@PJL INFO OUTBINSTATUS\r\n";
    // The cases below keep pointers into these strings, so the vector must stay unchanged while
    // they are in use.
    std::vector<std::string> texts = {
        kStart + config + kEnd,
        kStart + kFront + kTray1 + kBypass + kEnd,
        kStart + kFront + kTray2 + kTray1 + kEnd,
        kStart + bins + kEnd,
        kStart + config + kFront + kTray1 + kBypass + bins + kEnd,
    };
    // A tray list of {4, 9, 3} asks for tray 2 and then tray 1, because id 4 is tray 2 and id 3 is
    // tray 1; id 9 adds no lines. Flags 2, 0x400 and 0x80000 ask only for the device id, which is
    // a child node of its own and not part of the text.
    const QueryCase cases[] = {
        {"configuration by flag 4", 4, {}, false, texts[0].c_str()},
        {"configuration by flag 0x100", 0x100, {}, false, texts[0].c_str()},
        {"configuration by flag 0x20000", 0x20000, {}, false, texts[0].c_str()},
        {"trays without a tray list: tray 1 and bypass", 8, {}, false, texts[1].c_str()},
        {"trays of the list in list order, unknown tray 9 skipped", 8, {4, 9, 3}, false, texts[2].c_str()},
        {"output bins", 0x10, {}, false, texts[3].c_str()},
        {"everything", 4 | 8 | 0x10, {}, false, texts[4].c_str()},
        {"device id alone: no query text", 2, {}, true, nullptr},
        {"device id by 0x80000", 0x80000, {}, true, nullptr},
        {"device id by 0x400", 0x400, {}, true, nullptr},
        {"device id with configuration", 2 | 4, {}, true, texts[0].c_str()},
        {"no flags: an empty query", 0, {}, false, nullptr},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record rec;
        for (WORD t : c.trays) rec.AddTray(t);
        QueryInfo* q = PatCreateQueryInfo(rec.get(), 2, c.flags);
        ASSERT_NE(q, nullptr);
        // Success must leave the last error at 0, and this includes the query without flags, which
        // is a node with neither child.
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(q->id, (DWORD)PAT_ID_QUERY);
        EXPECT_EQ(q->length, 0u);
        EXPECT_EQ(Child(q, PAT_ID_DEVICE_ID) != nullptr, c.deviceId);
        const PatNode* text = Child(q, PAT_ID_PJL_TEXT);
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(NodeText(text), c.text);
            // The text is stored with its terminator.
            EXPECT_EQ(text->length, strlen(c.text) + 1);
            EXPECT_EQ(text->parent, q);
        } else {
            EXPECT_EQ(text, nullptr);
        }
        FreeTree(q);
    }
}

TEST_F(QueryTest, EmulationUniqueQuery)
{
    Record rec;
    // Emulation 15 is asked about with a VPLX line. Emulations 18 and 1 are refused in the next
    // test.
    QueryInfo* q = PatCreateEmulUniqQueryInfo(rec.get(), 2, 15, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(NodeText(Child(q, PAT_ID_PJL_TEXT)), "\x1b%-12345X@PJL\r\n@PJL INFO VPLX\r\n\x1b%-12345X");
    EXPECT_EQ(Child(q, PAT_ID_DEVICE_ID), nullptr);
    FreeTree(q);
}

TEST_F(QueryTest, BadArgumentsAreRefused)
{
    Record rec, small;
    small->size = 403;
    // The calls run while this table is being filled, so by the time of the loop only the last
    // error code is left. The loop therefore checks the null results, and the error code is
    // checked by a call of its own below.
    struct {
        const char* name;
        QueryInfo* q;
    } cases[] = {
        {"no record", PatCreateQueryInfo(nullptr, 2, 4)},
        {"version 1", PatCreateQueryInfo(rec.get(), 1, 4)},
        {"version 3", PatCreateQueryInfo(rec.get(), 3, 4)},
        {"record of 403 bytes", PatCreateQueryInfo(small.get(), 2, 4)},
        {"emulation query without record", PatCreateEmulUniqQueryInfo(nullptr, 2, 15, 0)},
        {"emulation query of version 1", PatCreateEmulUniqQueryInfo(rec.get(), 1, 15, 0)},
        {"emulation query for PCL", PatCreateEmulUniqQueryInfo(rec.get(), 2, 18, 0)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.q, nullptr);
    }
    SetLastError(0);
    EXPECT_EQ(PatCreateEmulUniqQueryInfo(rec.get(), 2, 1, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(QueryTest, OutOfMemoryLeavesNothingBehind)
{
    Record rec;
    // The flags ask for the device id and for text of each sort, so the query needs at least four
    // allocations. Letting 0, 1, 2 and then 3 succeed makes each of the first four fail once, and
    // each time the result must be null.
    for (DWORD after = 0; after < 4; after++) {
        SCOPED_TRACE(after);
        PlatSetTestAllocFailure(after, 0xFFFFFFFF);
        QueryInfo* q = PatCreateQueryInfo(rec.get(), 2, 2 | 4 | 8 | 0x10);
        // Taken before the hook is reset, which could change the last error.
        DWORD err = GetLastError();
        PlatSetTestAllocFailure(0, 0);
        EXPECT_EQ(q, nullptr);
        EXPECT_EQ(err, (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    }
}
}
