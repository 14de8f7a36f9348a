// The static record of the document-start texts: which text of the printer's text library
// goes under which key of the graphics library's table.
#include "ui_tables.h"

static const DocStartTextRow kDocStartTexts[DOC_TEXT_ROWS] = {
    {731, 15000, {0}},
    {733, 15001, {0}},
    {735, 15002, {0}},
    {0, 0, {0}},
};

const DocStartTextRow* DocGetStartTextTable(void) { return kDocStartTexts; }
