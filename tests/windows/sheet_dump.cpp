// The control list and pictures of an open property sheet (sheet_dump.h).
#include "sheet_dump.h"
#include <commctrl.h>
#include <prsht.h>
#include <string>
#include <vector>
#ifndef _WIN32
#include <vplxgdi.h>
#endif

namespace {
// UTF-8 of a window's text, with quotes, backslashes and line ends escaped so that a line
// stays one line.
std::string Quoted(const WCHAR* s)
{
    std::string utf8;
    // With length -1 the count includes the terminator, so "OK" gives n = 3 and is cut back to 2
    // bytes below. A null or empty string and a failed conversion both give 0, which leaves utf8
    // empty and the result a bare pair of quotes.
    int n = s && *s ? WideCharToMultiByte(CP_UTF8, 0, s, -1, NULL, 0, NULL, NULL) : 0;
    if (n > 1) {
        utf8.resize((size_t)n);
        WideCharToMultiByte(CP_UTF8, 0, s, -1, &utf8[0], n, NULL, NULL);
        utf8.resize((size_t)n - 1);
    }
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

std::string ClassOf(HWND h)
{
    WCHAR name[128] = {0};
    GetClassNameW(h, name, 128);
    std::string s = Quoted(name);
    // Quoted puts a quote at each end, so s has at least two characters and the subtraction cannot
    // wrap.
    return s.substr(1, s.size() - 2);
}

std::string TextOf(HWND h)
{
    int n = GetWindowTextLengthW(h);
    // The extra places hold the terminator and keep the buffer non-empty for a window without
    // text; the zero fill ends the string even if nothing is copied.
    std::vector<WCHAR> text((size_t)(n > 0 ? n : 0) + 2, 0);
    GetWindowTextW(h, text.data(), (int)text.size());
    return Quoted(text.data());
}

// Walks the direct children of parent and recurses into each; page is passed down unchanged, so
// nested controls are also measured from the page and not from their own parent.
void DumpChildren(HWND page, HWND parent, int depth, FILE* out)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // Treats the rectangle as two points, its top left and bottom right corners, and moves
        // both from screen to page coordinates.
        MapWindowPoints(HWND_DESKTOP, page, (POINT*)&r, 2);
        LONG style = GetWindowLongW(c, GWL_STYLE);
        // These are the control's own style bits: a control whose parent is hidden still prints as
        // visible if its own WS_VISIBLE is set.
        fprintf(out, "control %d %s %d %s %s %s %ld %ld %ld %ld\n", depth, ClassOf(c).c_str(), GetDlgCtrlID(c),
                TextOf(c).c_str(), (style & WS_DISABLED) ? "disabled" : "enabled",
                (style & WS_VISIBLE) ? "visible" : "hidden", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
        DumpChildren(page, c, depth + 1, out);
    }
}

#ifdef _WIN32
// The sheet as the screen shows it, as a 24-bit bottom-up BMP file.
bool WritePicture(HWND sheet, const std::string& path)
{
    RECT r;
    if (!GetWindowRect(sheet, &r)) return false;
    int w = r.right - r.left, hgt = r.bottom - r.top;
    if (w <= 0 || hgt <= 0) return false;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, hgt);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, hgt, screen, r.left, r.top, SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = hgt;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 + 3 = 18, masked down to 16.
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    std::vector<BYTE> bits((size_t)stride * (size_t)hgt);
    int rows = GetDIBits(mem, bmp, 0, (UINT)hgt, bits.data(), (BITMAPINFO*)&bi, DIB_RGB_COLORS);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    // Checked only after the GDI objects are released, so this return leaks none of them.
    if (rows != hgt) return false;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi;
    fh.bfSize = fh.bfOffBits + (DWORD)bits.size();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi, sizeof bi, 1, f) == 1 &&
              fwrite(bits.data(), 1, bits.size(), f) == bits.size();
    // fclose comes first so that the file is closed even after a failed write, and an error in
    // flushing the buffered bytes counts as a failure too.
    return fclose(f) == 0 && ok;
}
const char kPictureExtension[] = ".bmp";
#else
bool WritePicture(HWND sheet, const std::string& path) { return PlatUiWriteWindowPng(sheet, path.c_str()) != FALSE; }
const char kPictureExtension[] = ".png";
#endif

// Lets the sheet and its page paint what the page change made them invalidate.
void Settle(HWND sheet)
{
    MSG msg;
    // The cap of 200 messages ends the loop even if the windows keep posting new ones.
    for (int i = 0; i < 200 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); i++) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RedrawWindow(sheet, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
}  // namespace

int SheetDumpPages(HWND sheet, FILE* out, const char* pictureBase)
{
    HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    int count = tab ? (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    fprintf(out, "sheet %d pages\n", count);
    for (int i = 0; i < count; i++) {
        // A property sheet may create a page's window only when the page is first selected, so the
        // selection must precede the request for its handle.
        SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)i, 0);
        HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        WCHAR title[256] = {0};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        item.cchTextMax = 256;
        SendMessageW(tab, TCM_GETITEMW, (WPARAM)i, (LPARAM)&item);
        // MapDialogRect turns 4 by 8 dialog units into one horizontal and one vertical base unit
        // in pixels. Without a page the line prints the unconverted 4 and 8.
        RECT base = {0, 0, 4, 8};
        if (page) MapDialogRect(page, &base);
        fprintf(out, "page %d %s base %ld %ld\n", i, Quoted(title).c_str(), (long)base.right, (long)base.bottom);
        // A page without a window keeps its "page" line and still counts in the return value, but
        // gets no controls or picture.
        if (!page) continue;
        DumpChildren(page, page, 0, out);
        if (pictureBase) {
            // Painting must finish before the picture is taken; the control list reads window
            // state, not pixels, and does without it.
            Settle(sheet);
            std::string path = std::string(pictureBase) + "-" + std::to_string(i) + kPictureExtension;
            if (!WritePicture(sheet, path)) fprintf(out, "no picture of page %d\n", i);
        }
    }
    if (count > 0) SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    fflush(out);
    return count;
}
