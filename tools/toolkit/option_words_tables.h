// The tables of the tools' words (option_words_tables.cpp): which summary lists give the
// settings their labels, which item lends its label to a setting the summaries do not show,
// which text item names the pictures of a picture setting, and the units numbers are stored in.
#pragma once
#include <windows.h>

struct OptionLabelRow {
    UINT16 item;
    UINT16 labelItem;  // the item whose label the setting shows: the same setting as it stands
                       // in the summaries (the private item behind a public field)
};
struct OptionSummaryRow {
    UINT16 pageId, controlId;  // a summary list, searched in the order of the rows
};
struct OptionPictureRow {
    UINT16 item;      // a setting whose choices are pictures
    UINT16 textItem;  // the item whose values, the same numbers, are named by strings
};
struct OptionUnitRow {
    UINT16 item;
    const char* unit;
};

// The summary lists whose labels name the settings, in the order they are searched, and their
// number.
const OptionSummaryRow* OptionSummaryRows(size_t* count);
// The row of the item, or NULL.
const OptionLabelRow* OptionFindLabelRow(UINT16 item);
const OptionPictureRow* OptionFindPictureRow(UINT16 item);
const OptionUnitRow* OptionFindUnitRow(UINT16 item);
