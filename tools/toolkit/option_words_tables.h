// The tables of vplxprint's words (option_words_tables.cpp): which string of the language
// library labels a setting, which text item names the pictures of a picture setting, which
// public fields a print dialog offers without a description node, and the units numbers are
// stored in.
#pragma once
#include <windows.h>

struct OptionLabelRow {
    UINT16 item;
    UINT16 heading;   // the string of the group the label belongs to (0: none)
    UINT16 label;     // the label's string (ends with its separator, which is cut)
};
struct OptionPictureRow {
    UINT16 item;      // a setting whose choices are pictures
    UINT16 textItem;  // the item whose values, the same numbers, are named by strings
};
struct OptionUnitRow {
    UINT16 item;
    const char* unit;
};

// The row of the item, or NULL.
const OptionLabelRow* OptionFindLabelRow(UINT16 item);
const OptionPictureRow* OptionFindPictureRow(UINT16 item);
const OptionUnitRow* OptionFindUnitRow(UINT16 item);
