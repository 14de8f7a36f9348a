// The control-type table: its rows in table order, the lookup of every type with a row and of
// types without one, the slots each type fills and the handlers types share.
#include "controls/ctl_types.h"
#include "controls/ctl_type_ids.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The table's order, as the control-type table is given.
const UINT16 kTableOrder[CTL_TYPE_COUNT] = {
    CTL_TYPE_STATIC_TEXT,
    CTL_TYPE_PICTURE,
    CTL_TYPE_ICON,
    CTL_TYPE_GROUP_BOX,
    CTL_TYPE_STATIC_TEXT_5,
    CTL_TYPE_STATIC_TEXT_6,
    CTL_TYPE_BUTTON,
    CTL_TYPE_LABEL_BUTTON,
    CTL_TYPE_CHECK_BOX,
    CTL_TYPE_RADIO,
    CTL_TYPE_LIST_BOX,
    CTL_TYPE_COMBO,
    CTL_TYPE_STATIC_TEXT_44,
    CTL_TYPE_STATIC_TEXT_45,
    CTL_TYPE_STATIC_TEXT_46,
    CTL_TYPE_PICTURE_LIST,
    CTL_TYPE_DRAWN_COMBO,
    CTL_TYPE_CHECK_LIST,
    CTL_TYPE_PRESET_LIST,
    CTL_TYPE_EDIT,
    CTL_TYPE_EDIT_62,
    CTL_TYPE_NUM_EDIT,
    CTL_TYPE_SPIN,
    CTL_TYPE_STATIC_TEXT_64,
    CTL_TYPE_STATIC_TEXT_65,
    CTL_TYPE_SPIN_81,
    CTL_TYPE_SCROLL_BAR,
    CTL_TYPE_STATIC_TEXT_83,
    CTL_TYPE_SLIDER,
    CTL_TYPE_TRACKBAR,
    CTL_TYPE_STATIC_TEXT_101,
    CTL_TYPE_STATIC_TEXT_102,
    CTL_TYPE_TAB,
    CTL_TYPE_TREE,
};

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
    {CTL_TYPE_STATIC_TEXT, "RW"},     {CTL_TYPE_PICTURE, "ARW"},        {CTL_TYPE_ICON, "ARW"},
    {CTL_TYPE_GROUP_BOX, "RW"},       {CTL_TYPE_STATIC_TEXT_5, "RW"},   {CTL_TYPE_STATIC_TEXT_6, "RW"},
    {CTL_TYPE_BUTTON, "IRCMW"},       {CTL_TYPE_LABEL_BUTTON, "IRCMW"}, {CTL_TYPE_CHECK_BOX, "ARCW"},
    {CTL_TYPE_RADIO, "ARCW"},         {CTL_TYPE_LIST_BOX, "IRCW"},      {CTL_TYPE_COMBO, "IRCW"},
    {CTL_TYPE_STATIC_TEXT_44, "RW"},  {CTL_TYPE_STATIC_TEXT_45, "RW"},  {CTL_TYPE_STATIC_TEXT_46, "RW"},
    {CTL_TYPE_PICTURE_LIST, "ICMW"},  {CTL_TYPE_DRAWN_COMBO, "IRCMW"},  {CTL_TYPE_CHECK_LIST, "ICMW"},
    {CTL_TYPE_PRESET_LIST, "ICMW"},   {CTL_TYPE_EDIT, "IRCW"},          {CTL_TYPE_EDIT_62, "IRCW"},
    {CTL_TYPE_NUM_EDIT, "IRCMW"},     {CTL_TYPE_SPIN, "IRMW"},          {CTL_TYPE_STATIC_TEXT_64, "RW"},
    {CTL_TYPE_STATIC_TEXT_65, "RW"},  {CTL_TYPE_SPIN_81, "IRMW"},       {CTL_TYPE_SCROLL_BAR, "IRMW"},
    {CTL_TYPE_STATIC_TEXT_83, "RW"},  {CTL_TYPE_SLIDER, "IRMW"},        {CTL_TYPE_TRACKBAR, "IRMW"},
    {CTL_TYPE_STATIC_TEXT_101, "RW"}, {CTL_TYPE_STATIC_TEXT_102, "RW"}, {CTL_TYPE_TAB, "IMW"},
    {CTL_TYPE_TREE, "IMW"},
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
    for (UINT16 t :
         {CTL_TYPE_GROUP_BOX, CTL_TYPE_STATIC_TEXT_5, CTL_TYPE_STATIC_TEXT_6, CTL_TYPE_BUTTON, CTL_TYPE_LABEL_BUTTON,
          CTL_TYPE_STATIC_TEXT_44, CTL_TYPE_STATIC_TEXT_45, CTL_TYPE_STATIC_TEXT_46, CTL_TYPE_STATIC_TEXT_64,
          CTL_TYPE_STATIC_TEXT_65, CTL_TYPE_STATIC_TEXT_83, CTL_TYPE_STATIC_TEXT_101, CTL_TYPE_STATIC_TEXT_102})
        EXPECT_EQ(row(t)->refresh, row(CTL_TYPE_STATIC_TEXT)->refresh) << "static text refresh, type " << t;
    EXPECT_EQ(row(CTL_TYPE_LABEL_BUTTON)->command, row(CTL_TYPE_BUTTON)->command);
    EXPECT_EQ(row(CTL_TYPE_LABEL_BUTTON)->message, row(CTL_TYPE_BUTTON)->message);
    EXPECT_EQ(row(CTL_TYPE_LABEL_BUTTON)->windowProc, row(CTL_TYPE_BUTTON)->windowProc);
    EXPECT_EQ(row(CTL_TYPE_PICTURE_LIST)->command, row(CTL_TYPE_LIST_BOX)->command);
    EXPECT_EQ(row(CTL_TYPE_CHECK_LIST)->command, row(CTL_TYPE_LIST_BOX)->command);
    EXPECT_EQ(row(CTL_TYPE_CHECK_LIST)->init, row(CTL_TYPE_PICTURE_LIST)->init);
    EXPECT_EQ(row(CTL_TYPE_DRAWN_COMBO)->init, row(CTL_TYPE_COMBO)->init);
    EXPECT_EQ(row(CTL_TYPE_DRAWN_COMBO)->command, row(CTL_TYPE_COMBO)->command);
    EXPECT_EQ(row(CTL_TYPE_SLIDER)->init, row(CTL_TYPE_SCROLL_BAR)->init);
    EXPECT_EQ(row(CTL_TYPE_SLIDER)->message, row(CTL_TYPE_SCROLL_BAR)->message);
    EXPECT_EQ(row(CTL_TYPE_ICON)->activate, row(CTL_TYPE_PICTURE)->activate);
    for (const SlotRow& s : kSlots)
        if (s.type != CTL_TYPE_BUTTON && s.type != CTL_TYPE_LABEL_BUTTON) {
            EXPECT_EQ(row(s.type)->windowProc, row(CTL_TYPE_STATIC_TEXT)->windowProc)
                << "the common procedure, type " << s.type;
        }
    EXPECT_NE(row(CTL_TYPE_BUTTON)->windowProc, row(CTL_TYPE_STATIC_TEXT)->windowProc) << "the buttons' own procedure";
}

}  // namespace
