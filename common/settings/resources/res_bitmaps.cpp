// Bitmap objects of the context's libraries. Apart from the string code, so that a library that
// never shows a picture does not link the window system's bitmap loader.
#include "res_bitmaps.h"

HBITMAP ResLoadBitmap(DriverContext* ctx, UINT id)
{
    HMODULE m = ResGetBitmapModule(ctx, id);
    return m ? LoadBitmapW(m, MAKEINTRESOURCEW(id)) : NULL;
}

HBITMAP ResLoadNamedBitmap(DriverContext* ctx, LPCWSTR name)
{
    HMODULE m = name ? ResGetPictureModule(ctx) : NULL;
    return m ? LoadBitmapW(m, name) : NULL;
}
