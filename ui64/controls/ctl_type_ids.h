// The control types of the property pages, by number: the key a control row names and the
// control-type table binds to its handlers. Every file that tests a control's type takes the
// number from here. Several types share the static text's handlers; they keep their numbers.
#pragma once

enum {
    CTL_TYPE_STATIC_TEXT = 1,
    CTL_TYPE_PICTURE = 2,
    CTL_TYPE_ICON = 3,
    CTL_TYPE_GROUP_BOX = 4,
    CTL_TYPE_STATIC_TEXT_5 = 5,
    CTL_TYPE_STATIC_TEXT_6 = 6,
    CTL_TYPE_BUTTON = 21,  // owner-drawn push button
    CTL_TYPE_CHECK_BOX = 22,
    CTL_TYPE_SPIN = 23,          // spin (vertical scroll bar)
    CTL_TYPE_LABEL_BUTTON = 24,  // push button with a two-part label
    CTL_TYPE_RADIO = 41,
    CTL_TYPE_LIST_BOX = 42,
    CTL_TYPE_COMBO = 43,  // drop-down combo box
    CTL_TYPE_STATIC_TEXT_44 = 44,
    CTL_TYPE_STATIC_TEXT_45 = 45,
    CTL_TYPE_STATIC_TEXT_46 = 46,
    CTL_TYPE_PICTURE_LIST = 47,  // owner-drawn picture list
    CTL_TYPE_DRAWN_COMBO = 48,   // owner-drawn combo box
    CTL_TYPE_CHECK_LIST = 49,    // owner-drawn check list
    CTL_TYPE_PRESET_LIST = 50,
    CTL_TYPE_EDIT = 61,
    CTL_TYPE_EDIT_62 = 62,
    CTL_TYPE_NUM_EDIT = 63,  // numeric edit box
    CTL_TYPE_STATIC_TEXT_64 = 64,
    CTL_TYPE_STATIC_TEXT_65 = 65,
    CTL_TYPE_SPIN_81 = 81,     // spin (vertical scroll bar)
    CTL_TYPE_SCROLL_BAR = 82,  // horizontal scroll bar
    CTL_TYPE_STATIC_TEXT_83 = 83,
    CTL_TYPE_SLIDER = 84,  // slider with minus and plus buttons
    CTL_TYPE_TRACKBAR = 85,
    CTL_TYPE_STATIC_TEXT_101 = 101,
    CTL_TYPE_STATIC_TEXT_102 = 102,
    CTL_TYPE_TAB = 104,
    CTL_TYPE_TREE = 105,  // tree view
};
