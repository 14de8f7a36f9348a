// Bitmap objects of the language and picture libraries, for the windows that show them. Only the
// printer interface makes them: the graphics driver reads raw resources (ResLoadBitmapResource).
#pragma once
#include "res_strings.h"

VPLX_BEGIN_DECLS
// The bitmap of an id from the library ResGetBitmapModule names; NULL when none holds it.
HBITMAP ResLoadBitmap(DriverContext* ctx, UINT id);
// The bitmap of a name in the picture library; NULL when it has none.
HBITMAP ResLoadNamedBitmap(DriverContext* ctx, LPCWSTR name);
VPLX_END_DECLS
