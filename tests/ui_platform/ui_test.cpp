/*
 * Implements the fixture, message log, window helpers and template builder that the window-layer
 * tests share. Windows made by MakeLogged send their messages through LoggingProc, which appends a
 * line to the one list behind Log(), and LogOf picks lines out of it again. That list outlives a
 * single test, so the fixture empties it before and after each one. RegisterLoggingClass has to
 * run before MakeLogged, and a template needs Begin before its first Control.
 */
#include "ui_test.h"
#include <algorithm>

// Built on first use and handed out by reference, so callers append to and clear the same list.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

std::string MessageName(UINT msg)
{
    static const struct {
        UINT msg;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_DELETEITEM, "WM_DELETEITEM"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_USER, "WM_USER"},
        {WM_USER + 1, "WM_USER+1"},
        {WM_USER + 2, "WM_USER+2"},
        {WM_APP, "WM_APP"},
    };
    for (auto& n : names)
        if (n.msg == msg) return n.name;
    char buf[16];
    // A message outside the table appears as hex, for example WM_USER + 3 as "0x0403". Even eight
    // digits with prefix and terminator fit the 16 bytes.
    snprintf(buf, sizeof buf, "0x%04X", msg);
    return buf;
}

std::vector<std::string> LogOf(std::initializer_list<const char*> messages)
{
    // A line is taken when one of its words is one of the given names.
    std::vector<std::string> out;
    for (const std::string& line : Log()) {
        bool take = false;
        size_t i = 0;
        // Whole words are compared, so WM_USER does not match a WM_USER+1 line. In "owner WM_SIZE"
        // the words span 0 to 5 and 6 to 13; i then becomes 14 and ends the loop.
        while (!take && i < line.size()) {
            size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            std::string word = line.substr(i, end - i);
            for (const char* m : messages) take = take || word == m;
            i = end + 1;
        }
        if (take) out.push_back(line);
    }
    return out;
}

void UiTest::SetUp()
{
    RootTest::SetUp();
    PlatUiReset();
    Log().clear();
}

// Mirrors SetUp: the window layer is reset while the root still exists, and the log is cleared
// afterwards so that lines written during the reset go too.
void UiTest::TearDown()
{
    PlatUiReset();
    Log().clear();
    RootTest::TearDown();
}

// Learns the window's name at WM_NCCREATE and keeps it as a window property, so later changes of
// the text do not alter the log. A message that arrives before that is logged under "?".
static LRESULT CALLBACK LoggingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    std::string name;
    if (msg == WM_NCCREATE) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        name = U8(cs->lpszName);
        // The property owns this string until WM_NCDESTROY, the last message of a window, frees
        // it.
        SetPropW(h, u"name", (HANDLE) new std::string(name));
    } else {
        auto* p = static_cast<std::string*>(GetPropW(h, u"name"));
        name = p ? *p : "?";
    }
    Log().push_back(name + " " + MessageName(msg));
    if (msg == WM_NCDESTROY) delete static_cast<std::string*>(RemovePropW(h, u"name"));
    return DefWindowProcW(h, msg, wp, lp);
}

// The result is ignored on purpose of repeated use: registering the name again fails and leaves
// the first class in place.
void RegisterLoggingClass(void)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = u"Logging";
    wc.cbWndExtra = 16;
    RegisterClassExW(&wc);
}

// The id travels in the menu parameter, which is a control id only for child windows; pass 0 for a
// top-level window.
HWND MakeLogged(const char* name, DWORD style, HWND parent, int id, int x, int y, int w, int h)
{
    std::u16string n = U16(name);
    return CreateWindowExW(0, u"Logging", n.c_str(), style, x, y, w, h, parent, (HMENU)(UINT_PTR)id, NULL, NULL);
}

// Low byte first, the order in which Windows reads the template: 0x1234 is stored as 34 12.
void DialogTemplate::U16(WORD v)
{
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
}

void DialogTemplate::U32(DWORD v)
{
    U16(static_cast<WORD>(v));
    U16(static_cast<WORD>(v >> 16));
}

void DialogTemplate::Text(const char16_t* s)
{
    for (; *s; s++) U16(*s);
    U16(0);
}

void DialogTemplate::Begin(DWORD style, short x, short y, short cx, short cy, const char16_t* title, WORD pointSize,
                           const char16_t* face)
{
    bytes.clear();
    // These two words mark the extended template form; a plain template would start with its
    // style.
    U16(1);
    U16(0xFFFF);
    U32(0);  // help id
    U32(0);  // extended style
    // The font fields below are written every time, so the bit must be set, or a reader would take
    // them for the first control.
    U32(style | DS_SETFONT);
    // Remembers where the control count sits, at byte 16, because the number is known only as
    // Control adds entries.
    countAt = bytes.size();
    U16(0);
    U16(static_cast<WORD>(x));
    U16(static_cast<WORD>(y));
    U16(static_cast<WORD>(cx));
    U16(static_cast<WORD>(cy));
    U16(0);  // no menu
    U16(0);  // the dialog class
    Text(title);
    U16(pointSize);
    U16(400);
    bytes.push_back(0);
    bytes.push_back(1);
    Text(face);
}

// Every control entry must start on a multiple of four. With the default face and an empty title
// the header is 64 bytes and needs no padding; a one-letter title makes it 66, and two zero bytes
// follow.
void DialogTemplate::Control(WORD classOrdinal, DWORD id, DWORD style, short x, short y, short cx, short cy,
                             const char16_t* text)
{
    while (bytes.size() % 4) bytes.push_back(0);
    U32(0);
    U32(0);
    U32(style | WS_CHILD | WS_VISIBLE);
    U16(static_cast<WORD>(x));
    U16(static_cast<WORD>(y));
    U16(static_cast<WORD>(cx));
    U16(static_cast<WORD>(cy));
    U32(id);
    // Announces that the class is given as an ordinal, not as a string.
    U16(0xFFFF);
    U16(classOrdinal);
    Text(text);
    U16(0);
    count++;
    // Rewrites the count after each control, so the template is complete whenever Get is called.
    bytes[countAt] = static_cast<BYTE>(count);
    bytes[countAt + 1] = static_cast<BYTE>(count >> 8);
}

// A class name keeps the procedure of its first registration, because a repeated one fails
// unnoticed; use a new name for a different proc.
HWND MakeTopWindow(const char16_t* className, WNDPROC proc, DWORD style, int w, int h)
{
    WNDCLASSEXW wc = {sizeof wc};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, u"", style, 0, 0, w, h, NULL, NULL, NULL, NULL);
}
