// The control-type table: its rows in table order, and the lookup of every type with a row
// and of types without one.
#include "controls/ctl_types.h"
#include <gtest/gtest.h>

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
