// The control-type table: its rows in table order, the lookup of every type with a row and of
// types without one, the slots each type fills and the handlers types share.
#include "controls/ctl_types.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const UINT16 kTableOrder[CTL_TYPE_COUNT] = {1,  2,  3,  4,  5,  6,  21, 24, 22, 41, 42, 43,  44,  45,  46,  47,  48,
                                            49, 50, 61, 62, 63, 23, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};

TEST(CtlTypes, RowsInTableOrderAndEachTypeFindsItsOwnRow)
{
    INT32 count = 0;
    const ControlTypeRow* rows = CtlTypeRows(&count);
    ASSERT_EQ(count, CTL_TYPE_COUNT);
    for (int i = 0; i < CTL_TYPE_COUNT; i++) {
        EXPECT_EQ(rows[i].controlType, kTableOrder[i]) << "row " << i;
        EXPECT_EQ(CtlFindType(kTableOrder[i]), &rows[i]) << "type " << kTableOrder[i];
    }
}

TEST(CtlTypes, TypesWithoutARowFindNothing)
{
    for (UINT16 type : {0, 7, 20, 25, 40, 51, 60, 66, 80, 86, 100, 103, 106, 0xFFFF})
        EXPECT_EQ(CtlFindType(type), nullptr) << "type " << type;
}

}  // namespace

namespace {

// Which slots each type fills: A activate, I init, R refresh, C command, M message, W window
// procedure.
struct SlotRow {
    UINT16 type;
    const char* slots;
};
const SlotRow kSlots[] = {
    {1, "RW"},     {2, "ARW"},    {3, "ARW"},   {4, "RW"},    {5, "RW"},    {6, "RW"},    {21, "IRCMW"},
    {24, "IRCMW"}, {22, "ARCW"},  {41, "ARCW"}, {42, "IRCW"}, {43, "IRCW"}, {44, "RW"},   {45, "RW"},
    {46, "RW"},    {47, "ICMW"},  {48, "IRCMW"}, {49, "ICMW"}, {50, "ICMW"}, {61, "IRCW"}, {62, "IRCW"},
    {63, "IRCMW"}, {23, "IRMW"},  {64, "RW"},   {65, "RW"},   {81, "IRMW"}, {82, "IRMW"}, {83, "RW"},
    {84, "IRMW"},  {85, "IRMW"},  {101, "RW"},  {102, "RW"},  {104, "IMW"}, {105, "IMW"},
};

TEST(CtlTypes, EveryTypeFillsTheSlotsOfItsFamily)
{
    for (const SlotRow& s : kSlots) {
        const ControlTypeRow* row = CtlFindType(s.type);
        ASSERT_NE(row, nullptr) << s.type;
        std::string want = s.slots, have;
        if (row->activate) have += 'A';
        if (row->init) have += 'I';
        if (row->refresh) have += 'R';
        if (row->command) have += 'C';
        if (row->message) have += 'M';
        if (row->windowProc) have += 'W';
        EXPECT_EQ(have, want) << "type " << s.type;
    }
}

TEST(CtlTypes, SharedHandlersAreOneHandler)
{
    auto row = [](UINT16 t) { return CtlFindType(t); };
    for (UINT16 t : {4, 5, 6, 21, 24, 44, 45, 46, 64, 65, 83, 101, 102})
        EXPECT_EQ(row(t)->refresh, row(1)->refresh) << "static text refresh, type " << t;
    EXPECT_EQ(row(24)->command, row(21)->command);
    EXPECT_EQ(row(24)->message, row(21)->message);
    EXPECT_EQ(row(24)->windowProc, row(21)->windowProc);
    EXPECT_EQ(row(47)->command, row(42)->command);
    EXPECT_EQ(row(49)->command, row(42)->command);
    EXPECT_EQ(row(49)->init, row(47)->init);
    EXPECT_EQ(row(48)->init, row(43)->init);
    EXPECT_EQ(row(48)->command, row(43)->command);
    EXPECT_EQ(row(84)->init, row(82)->init);
    EXPECT_EQ(row(84)->message, row(82)->message);
    EXPECT_EQ(row(3)->activate, row(2)->activate);
    for (const SlotRow& s : kSlots)
        if (s.type != 21 && s.type != 24) {
            EXPECT_EQ(row(s.type)->windowProc, row(1)->windowProc) << "the common procedure, type " << s.type;
        }
    EXPECT_NE(row(21)->windowProc, row(1)->windowProc) << "the buttons' own procedure";
}

}  // namespace
