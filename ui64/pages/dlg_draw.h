// Small drawing, measuring and hit-test helpers the page procedure and the control types
// share: the notification code of a command, text measuring, a control's DC during custom
// painting, the face of owner-drawn buttons, solid rectangles, owner-drawn item sizes, the
// clickable regions of the printer pictures, and the extra data of a control row.
#pragma once
#include "pages/dlg_state.h"
#include "settings/base/static_tables.h"
#include "settings/resources/res_pictures.h"

// Button face styles (low nibble).
enum { DLG_FACE_EDGE = 2, DLG_FACE_ARROWS = 4 };
// Pictures of the arrow halves of a spin face.
enum { DLG_ARROW_PICTURE_1 = 220, DLG_ARROW_PICTURE_2 = 221, DLG_ARROW_PICTURE_3 = 222 };

VPLX_BEGIN_DECLS
// The high word of a WM_COMMAND's wParam.
UINT DlgGetCommandNotifyCode(WPARAM wParam, LPARAM ignored);
// 1 when value equals other, else 0.
INT32 DlgValueEquals(void* ignored, LONG_PTR value, LONG_PTR other);
// The extent of text in the DC's font; without text the average character width and the
// character height. FALSE without DC or size.
BOOL DlgMeasureText(HDC dc, LPCWSTR text, SIZE* size);
// The DC to paint a control with: the paint DC in progress, else the window's DC clipped to
// its client rectangle. DlgReleaseControlDC gives back what DlgGetControlDC took.
HDC DlgGetControlDC(DriverContext* ctx, HWND window);
void DlgReleaseControlDC(DriverContext* ctx, HWND window, HDC dc);
// Paints an owner-drawn button face into rect of dc: button-face fill, a raised or pressed 3-D
// edge (style DLG_FACE_EDGE), themed arrow halves (DLG_FACE_ARROWS, bits 0x30 and 0xC0 choose
// them), then, with a window, the text of the dialog state's button text id ("..." for 0,
// nothing for 0xFFFF; "<" and ">" as triangles), and a focus rectangle when focused. Returns
// the width of the drawn text, 0 when none was drawn.
INT32 DlgDrawButtonFace(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, HDC dc, const RECT* rect,
                        UINT32 style, BOOL pressed, BOOL focused);
// Fills rect, outline included, in one colour.
void DlgFillRectSolid(HDC dc, const RECT* rect, COLORREF colour);
// The item-size row of an owner-drawn control, or NULL.
const ControlItemSizeRow* DlgFindItemSize(UINT16 controlId);
// The first region of the table that applies (its condition item's option value is 1 and its
// compare item's value equals the compare value, where given) and holds the point after its
// shifts; its moved rectangle in *out. Regions measured from the right edge have a negative
// left edge and are hit in [right, left). NULL when none.
const PictureRegion* DlgFindPictureRegion(DriverContext* ctx, RECT* out, POINT point, const PictureRegion* table);
// The control's extra data when its first word is kind, else NULL.
const void* CtlGetExtraData(const ControlRow* control, UINT16 kind);
VPLX_END_DECLS
