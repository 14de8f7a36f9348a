// A script step on one control, as the user's input. See play_input.h.
#include "play_input.h"
#include <vplxui.h>
#include "tool_text.h"
#include "settings/context/context_pages.h"
#include "settings/tables/name_tables.h"

namespace {
// The text of entry i of a list or combo box ("" for an entry beyond reason).
std::u16string EntryText(HWND control, bool combo, int i)
{
    LRESULT len = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)i, 0);
    if (len < 0 || len > 1024) return std::u16string();
    std::u16string entry((size_t)len + 1, u'\0');
    SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)&entry[0]);
    entry.resize((size_t)len);
    return entry;
}

// The first entry whose text is text (prefix: begins with text), or -1.
int FindEntry(HWND control, bool combo, const std::u16string& text, bool prefix)
{
    int count = (int)SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count && !text.empty(); i++) {
        std::u16string entry = EntryText(control, combo, i);
        if (prefix && entry.size() >= text.size()) entry.resize(text.size());
        if (lstrcmpiW((LPCWSTR)entry.c_str(), (LPCWSTR)text.c_str()) == 0) return i;
    }
    return -1;
}
}  // namespace

std::string PropsShownText(HWND control)
{
    WCHAR cls[32] = {0};
    GetClassNameW(control, cls, 32);
    bool combo = lstrcmpiW(cls, TEXT("ComboBox")) == 0, list = lstrcmpiW(cls, TEXT("ListBox")) == 0;
    std::u16string text;
    if (combo || list) {
        LRESULT sel = SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        if (sel >= 0) text = EntryText(control, combo, (int)sel);
    } else {
        int len = GetWindowTextLengthW(control);
        if (len > 0 && len <= 4096) {
            text.assign((size_t)len + 1, u'\0');
            text.resize((size_t)GetWindowTextW(control, (LPWSTR)&text[0], len + 1));
        }
    }
    return ToolUtf8((LPCWSTR)text.c_str());
}

namespace {
// The control row of the context's pages that the window belongs to, or NULL.
ControlRow* RowOf(DriverContext* ctx, HWND control)
{
    for (INT16 p = 0; ctx && ctx->pages && p < ctx->pages->count; p++) {
        PageRow* page = &ctx->pages->rows[p];
        for (UINT16 c = 0; page->controls && c < page->controlCount; c++)
            if (page->controls[c].window == control) return &page->controls[c];
    }
    return NULL;
}

// Whether a window beside the control carries its row without being it: its lock mark.
bool HasLockMark(HWND control, const ControlRow* row)
{
    HWND page = row ? GetParent(control) : NULL;
    for (HWND w = page ? GetWindow(page, GW_CHILD) : NULL; w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != control && (const ControlRow*)GetWindowLongPtrW(w, GWLP_USERDATA) == row) return true;
    return false;
}
}  // namespace

std::string PropsShownState(DriverContext* ctx, HWND control)
{
    std::string out = "\"" + ToolVisible(PropsShownText(control)) + "\"";
    WCHAR cls[32] = {0};
    GetClassNameW(control, cls, 32);
    bool combo = lstrcmpiW(cls, TEXT("ComboBox")) == 0, list = lstrcmpiW(cls, TEXT("ListBox")) == 0;
    ControlRow* row = RowOf(ctx, control);
    if (combo || list) {
        LRESULT sel = SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        if (sel >= 0) {
            LRESULT code = SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)sel, 0);
            const ValueNameRow* name = row && row->item ? CtxFindValueSymbol((UINT16)row->item->id, (UINT16)code) : NULL;
            out += " option " + (name && name->name ? std::string(name->name) : std::to_string((long long)code));
        }
    } else if (lstrcmpiW(cls, TEXT("Button")) == 0) {
        LONG kind = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
            kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
            out += SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? ", checked" : ", not checked";
    }
    out += IsWindowEnabled(control) ? ", enabled" : ", greyed";
    out += HasLockMark(control, row) ? ", lock mark" : ", no lock mark";
    return out;
}

bool PropsPlayControlStep(HWND control, const PropsStep& step, std::string* note, std::string* why)
{
    std::u16string text = ToolWide(step.text.c_str());
    WCHAR cls[32] = {0};
    GetClassNameW(control, cls, 32);
    bool combo = lstrcmpiW(cls, TEXT("ComboBox")) == 0;
    bool dropList = combo && (GetWindowLongW(control, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
    bool ok = false;
    // A greyed control takes no input from the user: neither clicks nor typing reach it.
    if (!IsWindowEnabled(control)) {
        *why = "control " + std::to_string(step.id) + " is greyed: the user cannot change it";
        return false;
    }
    if (step.kind == PROPS_STEP_CLICK) {
        ok = PlatUiClick(control, NULL);
    } else if (step.kind == PROPS_STEP_TYPE && dropList) {
        SetFocus(control);
        int index = FindEntry(control, true, text, true);
        if (index < 0) {
            LRESULT sel = SendMessageW(control, CB_GETCURSEL, 0, 0);
            std::u16string shown = sel >= 0 ? EntryText(control, true, (int)sel) : std::u16string();
            *note = "control " + std::to_string(step.id) + ": no entry begins with \"" + ToolVisible(step.text) +
                    "\", the choice stays \"" + ToolVisible(ToolUtf8((LPCWSTR)shown.c_str())) + "\"";
            return true;
        }
        ok = PlatUiSelect(control, index);
    } else if (step.kind == PROPS_STEP_TYPE) {
        SetFocus(control);
        SendMessageW(control, EM_SETSEL, 0, (LPARAM)-1);
        SendMessageW(control, WM_CHAR, VK_BACK, 0);
        ok = PlatUiType(control, (LPCWSTR)text.c_str());
    } else if (step.kind == PROPS_STEP_SELECT) {
        int index = FindEntry(control, combo, text, false);
        if (index < 0) index = (int)step.number;
        if (index < 0) {
            *why = "control " + std::to_string(step.id) + " has no entry \"" + ToolVisible(step.text) + "\"";
            return false;
        }
        ok = PlatUiSelect(control, index);
    } else {
        *why = "the step does not act on a control";
        return false;
    }
    if (!ok) *why = "control " + std::to_string(step.id) + " refused the action: " + ToolErrorText(GetLastError());
    return ok;
}
