// The swatch pictures beside combo-box options: by control and option, greyed or not.
#include "controls/tbl_swatches.h"
#include <gtest/gtest.h>

namespace {

TEST(TblSwatches, PictureByControlOptionAndGreyState)
{
    struct Case {
        UINT16 control, option;
        UINT32 state;
        UINT16 picture;
    } cases[] = {
        {2937, 13137, 0, 7447},   {2937, 13138, 0, 7446},   {2937, 13139, 0, 7445},   {2937, 13140, 0, 7448},
        {2937, 13137, 0x4, 7451}, {2937, 13140, 0x8, 7452}, {2937, 13139, 0x1, 7445},  // hide bits are not grey
        {2937, 13141, 0, 0},      {2937, 0, 0, 0},          {2936, 13137, 0, 0},
    };
    for (const Case& c : cases) {
        ControlRow row = {};
        row.controlId = c.control;
        row.state = c.state;
        EXPECT_EQ(TblGetControlPictureId(&row, c.option), c.picture) << c.control << "/" << c.option;
    }
    EXPECT_EQ(TblGetControlPictureId(nullptr, 13137), 0);
}

}  // namespace
