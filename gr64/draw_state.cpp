// The drawing-state senders: the raster operation, background mode, brush pattern and colour
// records, each written only when its value differs from the one last sent on the page, and
// the clip rectangle record.
#include "gr_draw.h"
#include <string.h>
#include "cmd_encoders.h"
#include "stream_records.h"

void DrawResetPageState(PDEV* device)
{
    device->ropSent = 0;
    device->bgModeSent = 0;
    device->patternSent = 0;
    device->colorSent = 0;
    device->lineValid = 0;
    device->fontSelected = 0;
    if (device->clipCache) ClipCacheReset(device->clipCache);
}

BOOL DrawSetRop(PDEV* device, BYTE rop3)
{
    if (device->ropSent && device->lastRop == rop3) return TRUE;
    if (!CmdPutRop(&device->writer, rop3)) return FALSE;
    device->lastRop = rop3;
    device->ropSent = 1;
    return TRUE;
}

BOOL DrawSetBackgroundMode(PDEV* device, BYTE mode)
{
    if (device->bgModeSent && device->lastBgMode == mode) return TRUE;
    if (!CmdPutBkMode(&device->writer, mode)) return FALSE;
    device->lastBgMode = mode;
    device->bgModeSent = 1;
    return TRUE;
}

BOOL DrawSetPattern(PDEV* device, const RealizedBrush* brush)
{
    if (!brush) return FALSE;
    CommandWriter* w = &device->writer;
    BOOL send = !device->patternSent || brush->kind != BRUSH_KIND_SOLID || device->lastPatternKind != BRUSH_KIND_SOLID;
    if (send) {
        if (!CmdPutBrushPattern(w, brush)) return FALSE;
        device->lastPatternKind = brush->kind;
    }
    if (!device->patternSent || device->lastPatternOrigin[0] != (INT16)brush->originX ||
        device->lastPatternOrigin[1] != (INT16)brush->originY) {
        CmdPutBrushOrigin(w, brush->originX, brush->originY);
        device->lastPatternOrigin[0] = (INT16)brush->originX;
        device->lastPatternOrigin[1] = (INT16)brush->originY;
    }
    device->patternSent = 1;
    return TRUE;
}

// The fields of a colour state that decide whether a new colour record is due.
static BOOL SameColor(const ColorState* a, const ColorState* b)
{
    if (a->usage != b->usage || a->bkMode != b->bkMode || a->thirdColorFlag != b->thirdColorFlag || a->color != b->color ||
        a->secondColor != b->secondColor)
        return FALSE;
    return !a->thirdColorFlag || a->thirdColor == b->thirdColor;
}

BOOL DrawSetColor(PDEV* device, const ColorState* state)
{
    if (!state) return FALSE;
    if (!device->colorSent || !SameColor(&device->lastColor, state)) {
        if (!CmdPutColor(&device->writer, state)) return FALSE;
        device->colorSent = 1;
    }
    device->lastColor = *state;
    return TRUE;
}

BYTE* DrawClipRectRecord(PDEV* device, const RECTL* rect)
{
    return CmdPutRect(&device->writer, rect, NULL, CMD_RECT_KIND_CLIP);
}
