// The extra data blocks of the control rows, in the binary layout their readers expect.
//
// Design: a control row's extra pointer names one block whose first u16 is its kind (the one
// exception is the check list of type 49, whose block is a plain array of item ids). The page
// table generator (ui64/pages/gen_pages.py) writes the static blocks with exactly these types,
// so the layouts live here, apart from the handlers that read them; CtlGetExtraData
// (pages/dlg_draw.h) returns a block only when its kind word matches. Blocks are read-only:
// code that needs its own variant points the row at a copy.
#pragma once
#include "settings/context/context_pages.h"

// The kind words.
enum {
    CTL_EXTRA_PICTURE_ADJUST = 1,  // PictureAdjustExtra
    CTL_EXTRA_SCROLL_STEPS = 3,    // ScrollStepExtra
    CTL_EXTRA_GREYED_INFO = 4,     // GreyedInfoExtra
    CTL_EXTRA_STEP_BUTTON = 5,     // StepButtonExtra
    CTL_EXTRA_TAB_PAGES = 6,       // TabPagesExtra
    CTL_EXTRA_PREVIEW_ITEMS = 8,   // PreviewItemsExtra
    CTL_EXTRA_BUTTON_LABEL = 9,    // ButtonLabelExtra
};

// Kind 1 of a picture: words 3-8 name the six colour adjustments (brightness, contrast,
// saturation, red, green and blue balance). In the static rows they are the control ids of
// the sliders that set them; the page setup turns them into item ids in its own copy.
typedef struct _PictureAdjustExtra {
    UINT16 kind;  // 1
    UINT16 reserved[2];
    UINT16 adjust[6];
} PictureAdjustExtra;
static_assert(sizeof(PictureAdjustExtra) == 18 && offsetof(PictureAdjustExtra, adjust) == 6, "PictureAdjustExtra");

// Kind 3: steps and track picture of a scroll bar, slider or spin. The steps count only when
// the track picture id is not 0.
typedef struct _ScrollStepExtra {
    UINT16 kind;  // 3
    INT16 lineStep;
    INT16 pageStep;
    UINT16 trackPictureId;  // 0: none
} ScrollStepExtra;
static_assert(sizeof(ScrollStepExtra) == 8, "ScrollStepExtra: 8 bytes");

// Kind 4 of a list, combo or edit: the greyed-information flag (choosing a greyed option shows
// the control's message) and the information picture drawn beside greyed options (0: none).
typedef struct _GreyedInfoExtra {
    UINT16 kind;  // 4
    UINT16 reserved;
    INT32 flag;
    UINT16 pictureId;
} GreyedInfoExtra;
static_assert(offsetof(GreyedInfoExtra, flag) == 4 && offsetof(GreyedInfoExtra, pictureId) == 8, "GreyedInfoExtra");

// One step row of an auto-repeat button: the control whose value moves and by how much.
typedef struct _StepButtonRow {
    UINT16 controlId;
    BYTE reserved1[14];
    INT16 step;
    BYTE reserved2[6];
} StepButtonRow;
static_assert(sizeof(StepButtonRow) == 24 && offsetof(StepButtonRow, step) == 16, "StepButtonRow: 24 bytes");

// Kind 5: the step rows of an auto-repeat push button.
typedef struct _StepButtonExtra {
    UINT16 kind;  // 5
    UINT16 rowCount;
    BYTE reserved[4];
    const StepButtonRow* rows;
} StepButtonExtra;
static_assert(sizeof(StepButtonExtra) == 16 && offsetof(StepButtonExtra, rows) == 8, "StepButtonExtra: 16 bytes");

// Kind 6 of a tab control: one row per tab, each naming its label string and the ids of the
// controls that tab shows.
typedef struct _TabPageRow {
    UINT16 labelStringId;
    INT16 controlCount;
    BYTE reserved[4];
    const UINT16* controlIds;
} TabPageRow;

typedef struct _TabPagesExtra {
    UINT16 kind;  // 6
    INT16 tabCount;
    BYTE reserved[4];
    const TabPageRow* tabs;
} TabPagesExtra;
static_assert(sizeof(TabPageRow) == 16 && offsetof(TabPageRow, controlIds) == 8, "TabPageRow");
static_assert(sizeof(TabPagesExtra) == 16 && offsetof(TabPagesExtra, tabs) == 8, "TabPagesExtra");

// Kind 8 of the page preview: fourteen words of the watermark preview by position (text, face,
// style, frame, colour, density, angle, points, image file, image scale, position, repeat,
// page kept, unused). In the static rows they are symbol ids; the page setup turns them into
// item ids in its own copy.
typedef struct _PreviewItemsExtra {
    UINT16 kind;  // 8
    UINT16 words[14];
} PreviewItemsExtra;
static_assert(sizeof(PreviewItemsExtra) == 30, "PreviewItemsExtra: 15 words");

// Kind 9: the two-part label of a type-24 button.
typedef struct _ButtonLabelExtra {
    UINT16 kind;          // 9
    UINT16 firstLabelId;  // string ids
    UINT16 secondLabelId;
    UINT16 reserved;
    INT32 separatorLine;  // non-zero: a line between the two labels
} ButtonLabelExtra;
static_assert(sizeof(ButtonLabelExtra) == 12, "ButtonLabelExtra: 12 bytes");
