// The swatch table: small pictures that some combo boxes show beside the texts of certain
// options (the colours of the copy-protection colour list), with a second picture for a greyed
// control and the option's tip string.
#pragma once
#include "settings/context/context_pages.h"

typedef struct _SwatchRow {
    UINT16 controlId;
    UINT16 optionCode;  // 0 ends the table
    UINT16 pictureId;
    UINT16 greyedPictureId;  // 0: the normal picture serves a greyed control too
    UINT16 tipStringId;
} SwatchRow;

VPLX_BEGIN_DECLS
// The picture beside option optionCode of the control: the greyed picture when the control's
// grey state is set and the row has one, else the normal picture; 0 when no row matches.
UINT16 TblGetControlPictureId(const ControlRow* control, UINT16 optionCode);
VPLX_END_DECLS
