// The swatch rows and their lookup.
#include "controls/tbl_swatches.h"

namespace {

// Columns: control, option, picture, picture when greyed, tip string.
const SwatchRow kSwatches[] = {
    {2937, 13137, 7447, 7451, 0},
    {2937, 13138, 7446, 7450, 0},
    {2937, 13139, 7445, 7449, 0},
    {2937, 13140, 7448, 7452, 0},
    {0, 0, 0, 0, 0},
};

}  // namespace

UINT16 TblGetControlPictureId(const ControlRow* control, UINT16 optionCode)
{
    if (!control || !optionCode) return 0;
    for (const SwatchRow* r = kSwatches; r->optionCode; r++) {
        if (r->controlId != control->controlId || r->optionCode != optionCode) continue;
        bool greyed = (control->state & CONTROL_STATE_GREY_MASK) != 0;
        return greyed && r->greyedPictureId ? r->greyedPictureId : r->pictureId;
    }
    return 0;
}
