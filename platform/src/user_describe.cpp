// The window tree as text, for tests and for the host tools: one line per window, its class,
// id, rectangle in its parent's client coordinates, style bits, state, text (masked for a
// password edit) and its control's own state. And the sized entry points that tests and fuzz
// targets use to read templates from bytes of known size.
#include "user_internal.h"

namespace {
std::string Hex(DWORD v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", (unsigned)v);
    return buf;
}

std::string Quoted(const std::u16string& text)
{
    std::string utf8 = PlatWideToUtf8((LPCWSTR)text.c_str(), (ptrdiff_t)text.size());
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

void Describe(HWND h, int depth, std::string& out)
{
    UserWnd* w = UserFind(h);
    if (!w) return;
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += PlatWideToUtf8((LPCWSTR)w->cls->name.c_str());
    if (w->style & WS_CHILD) line += " #" + std::to_string((int)w->id);
    RECT r = w->rect;
    line += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
            std::to_string(r.bottom - r.top) + ")";
    line += " style=" + Hex(w->style);
    if (w->exStyle) line += " ex=" + Hex(w->exStyle);
    if (!(w->style & WS_VISIBLE)) line += " hidden";
    if (w->style & WS_DISABLED) line += " disabled";
    if (GetFocus() == h) line += " focus";
    std::u16string text = w->text;
    WCHAR mask = w->control ? w->control->PasswordChar() : 0;
    if (mask) text.assign(text.size(), (char16_t)mask);
    line += " " + Quoted(text);
    std::string state = w->control ? w->control->Describe() : std::string();
    if (!state.empty()) line += " [" + state + "]";
    out += line + "\n";
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) Describe(c, depth + 1, out);
}
}  // namespace

PLAT_EXPORT DWORD PlatUiDescribeTree(HWND root, char* out, DWORD size)
{
    std::string text;
    if (root) {
        if (!UserCheck(root)) return 0;
        Describe(root, 0, text);
    } else {
        for (HWND h : UserTopLevelWindows(GetCurrentThreadId())) Describe(h, 0, text);
    }
    if (out && size) {
        size_t n = std::min<size_t>(text.size(), size - 1);
        memcpy(out, text.data(), n);
        out[n] = 0;
    }
    return (DWORD)text.size() + 1;
}

PLAT_EXPORT BOOL PlatUiCheckDialogTemplate(const BYTE* bytes, SIZE_T size, UINT* controls, char* reason, DWORD reasonSize)
{
    UserDlgTemplate t;
    const char* why = nullptr;
    bool ok = UserParseDialogTemplate(bytes, size, &t, &why);
    if (controls) *controls = ok ? (UINT)t.items.size() : 0;
    if (reason && reasonSize) {
        std::string s = ok ? std::string() : std::string(why ? why : "malformed dialog template");
        size_t n = std::min<size_t>(s.size(), reasonSize - 1);
        memcpy(reason, s.data(), n);
        reason[n] = 0;
    }
    return ok;
}

PLAT_EXPORT INT PlatUiDialogTemplateText(const BYTE* bytes, SIZE_T size, BOOL caption, UINT controlId, LPWSTR buf,
                                         INT capacity)
{
    if (buf && capacity > 0) buf[0] = 0;
    UserDlgTemplate t;
    const char* why = nullptr;
    if (!UserParseDialogTemplate(bytes, size, &t, &why)) return -1;
    const std::u16string* text = caption ? &t.title : nullptr;
    for (size_t i = 0; !text && i < t.items.size(); i++)
        if (t.items[i].id == controlId) text = t.items[i].titleIsOrd ? nullptr : &t.items[i].title;
    if (!text) {
        // A control the template has with an ordinal for its text (a picture's) has no words.
        for (const UserDlgItem& item : t.items)
            if (!caption && item.id == controlId) return 0;
        return -1;
    }
    if (buf && capacity > 0) {
        INT n = (INT)std::min<size_t>(text->size(), (size_t)capacity - 1);
        memcpy(buf, text->data(), (size_t)n * sizeof(WCHAR));
        buf[n] = 0;
        return n;
    }
    return (INT)text->size();
}

PLAT_EXPORT HWND PlatUiCreateDialogFromBytes(HINSTANCE instance, const BYTE* bytes, SIZE_T size, HWND parent, DLGPROC proc,
                                             LPARAM param)
{
    UserDlgTemplate t;
    const char* why = nullptr;
    if (!UserParseDialogTemplate(bytes, size, &t, &why)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    // The template is whole: the indirect entry reads exactly what the check read.
    return CreateDialogIndirectParamW(instance, (LPCDLGTEMPLATEW)bytes, parent, proc, param);
}

PLAT_EXPORT HMENU PlatUiMenuFromBytes(const BYTE* bytes, DWORD size)
{
    HMENU m;
    return UserParseMenuTemplate(bytes, size, &m) ? m : NULL;
}
