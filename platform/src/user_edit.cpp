// The EDIT class: single-line and multi-line edits with a text limit, a password character,
// a selection, read-only and digits-only modes, case conversion, the clipboard commands and a
// one-step undo. A change the user makes (typing, deleting, pasting, EM_REPLACESEL) sends
// EN_UPDATE and then EN_CHANGE; text beyond the limit is refused with EN_MAXTEXT. WM_SETTEXT is
// not limited and sends both notifications for a single-line edit only.
#include "user_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
struct EditState : UserControl {
    // The selection runs between these two offsets, counted in UTF-16 units. The anchor stays put
    // while the caret moves, so either can be the larger. SelStart and SelEnd put them in order.
    size_t anchor = 0, caret = 0;
    // Read by Replace when it inserts limited text. Describe reports it only once it differs from
    // this default.
    size_t limit = 32767;
    // Zero means the text is shown as it is. A nonzero value masks the text when painting and also
    // blocks copy and cut.
    WCHAR password = 0;
    bool modified = false, focused = false;
    bool canUndo = false;
    // Holds the whole text from before the last change, not just the replaced piece. It counts
    // only while canUndo is set.
    std::u16string undoText;
    HBRUSH brush = NULL;
    std::string Describe() const override
    {
        std::string s = "sel=" + std::to_string(std::min(anchor, caret)) + "-" + std::to_string(std::max(anchor, caret));
        if (limit != 32767) s += " limit=" + std::to_string(limit);
        return s;
    }
    WCHAR PasswordChar() const override { return password; }
};

struct Edit {
    HWND h;
    UserWnd* w;
    EditState* e;
};

// Fails both for a window that is gone and for one whose control is not an edit. Code that has
// notified the parent must look the state up again, because the parent's handler may have
// destroyed the window and the state with it.
bool Get(HWND h, Edit* out)
{
    out->h = h;
    out->w = UserFind(h);
    out->e = out->w ? dynamic_cast<EditState*>(out->w->control) : nullptr;
    return out->e != nullptr;
}

size_t SelStart(const EditState* e) { return std::min(e->anchor, e->caret); }
size_t SelEnd(const EditState* e) { return std::max(e->anchor, e->caret); }

// Only the ASCII letters change. With ES_UPPERCASE 'a' (97) becomes 'A' (65), while an accented
// letter passes through untouched.
std::u16string Convert(DWORD style, std::u16string s)
{
    for (char16_t& c : s) {
        if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = (char16_t)(c - 32);
        if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = (char16_t)(c + 32);
    }
    return s;
}

// Replaces the selection with text as the user's change. Returns false when nothing changed.
bool Replace(HWND h, std::u16string text, bool byUser, bool limited)
{
    Edit x;
    if (!Get(h, &x)) return false;
    EditState* e = x.e;
    std::u16string& cur = x.w->text;
    // Both ends are clamped to the text, so that an offset past its end cannot make substr throw.
    size_t a = std::min(SelStart(e), cur.size()), b = std::min(SelEnd(e), cur.size());
    if (!(x.w->style & ES_MULTILINE)) {
        // A single line keeps what comes before the first line break.
        size_t nl = text.find_first_of(u"\r\n");
        if (nl != std::u16string::npos) text.resize(nl);
    }
    text = Convert(x.w->style, text);
    bool truncated = false;
    if (limited) {
        // The selected text makes room for the new. With a limit of 10 and 8 units of which 3 are
        // selected, keep is 5 and room is 5, so 7 pasted units are cut to 5 and EN_MAXTEXT is
        // sent.
        size_t keep = cur.size() - (b - a);
        // The sizes are unsigned. When the kept text already exceeds the limit, a plain
        // subtraction would wrap to a huge room, so the room is zero instead.
        size_t room = e->limit > keep ? e->limit - keep : 0;
        if (text.size() > room) {
            text.resize(room);
            truncated = true;
        }
    }
    if (truncated) {
        UserNotifyParent(h, EN_MAXTEXT);
        // The parent has just run its EN_MAXTEXT handler, so the window and its state are fetched
        // afresh before they are used.
        if (!Get(h, &x)) return false;
        e = x.e;
    }
    // With nothing to insert and nothing selected, the undo text and the modified flag must stay
    // as they were and no change is announced. An empty text over a selection does go on, which is
    // how deletion works.
    if (text.empty() && a == b) return false;
    e->undoText = x.w->text;
    e->canUndo = true;
    x.w->text = x.w->text.substr(0, a) + text + x.w->text.substr(b);
    // The caret lands after the inserted text with nothing selected. Replacing units 1 to 3 of
    // "hello" with "X" gives "hXlo" and a caret at 2.
    e->anchor = e->caret = a + text.size();
    if (byUser) e->modified = true;
    InvalidateRect(h, NULL, TRUE);
    UserNotifyParent(h, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the window, in which case there is nothing left to
    // report on. All the state was written before the first notification, so e is not touched from
    // here on.
    if (IsWindow(h)) UserNotifyParent(h, EN_CHANGE);
    return true;
}

bool ReadOnly(UserWnd* w) { return (w->style & ES_READONLY) != 0; }

void CopySelection(UserWnd* w, EditState* e)
{
    if (e->password) return;  // a password is never copied out
    size_t a = std::min(SelStart(e), w->text.size()), b = std::min(SelEnd(e), w->text.size());
    // Leaves the clipboard's present content alone when nothing is selected.
    if (a == b) return;
    std::u16string sel = w->text.substr(a, b - a);
    if (!OpenClipboard(w->handle)) return;
    EmptyClipboard();
    // Two bytes for each UTF-16 unit, plus one unit for the terminator that CF_UNICODETEXT
    // requires.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (sel.size() + 1) * 2);
    if (mem) {
        WCHAR* p = (WCHAR*)GlobalLock(mem);
        memcpy(p, sel.c_str(), (sel.size() + 1) * 2);
        GlobalUnlock(mem);
        // On success the clipboard owns the memory and it must not be freed here. Only a refused
        // block still belongs to this function.
        if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
    }
    CloseClipboard();
}

// Moving without extending brings the anchor along and so drops the selection. Extending leaves
// the anchor behind, and the selection grows or shrinks around it.
void MoveCaret(EditState* e, size_t to, bool extend)
{
    e->caret = to;
    if (!extend) e->anchor = to;
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* w = UserFind(h);
    if (!w) return 0;
    EditState* e = dynamic_cast<EditState*>(w->control);
    // Messages can arrive before WM_NCCREATE has attached the state. They get the default
    // handling, so the cases below can use e freely.
    if (!e && msg != WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    bool multi = (w->style & ES_MULTILINE) != 0;
    switch (msg) {
    case WM_NCCREATE:
        // The window owns its control state, so any earlier state is released before the new one
        // takes its place.
        delete w->control;
        e = new EditState;
        if (w->style & ES_PASSWORD) e->password = '*';
        w->control = e;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Asks the dialog for all keys only when Enter is to make a line break. Otherwise Enter
        // stays with the dialog's default button.
        if (multi && (w->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        // Sets the text directly instead of through Replace, so the limit does not apply and no
        // undo step is kept. A null lParam clears the text.
        w->text = lp ? Convert(w->style, std::u16string((const char16_t*)lp)) : std::u16string();
        if (!multi) {
            size_t nl = w->text.find_first_of(u"\r\n");
            if (nl != std::u16string::npos) w->text.resize(nl);
        }
        e->anchor = e->caret = 0;
        e->modified = false;
        e->canUndo = false;
        InvalidateRect(h, NULL, TRUE);
        if (!multi) {
            UserNotifyParent(h, EN_UPDATE);
            if (IsWindow(h)) UserNotifyParent(h, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_CHAR: {
        WCHAR c = (WCHAR)wp;
        // Control characters are the letter's place in the alphabet, so Ctrl+C arrives as 3 and
        // Ctrl+V as 22. They are handled before the read-only test so that select all and copy
        // still work there, while paste, cut and undo make that test in their own cases.
        if (c == 1) {  // Ctrl+A
            e->anchor = 0;
            e->caret = w->text.size();
            return 0;
        }
        if (c == 3) return SendMessageW(h, WM_COPY, 0, 0);
        if (c == 22) return SendMessageW(h, WM_PASTE, 0, 0);
        if (c == 24) return SendMessageW(h, WM_CUT, 0, 0);
        if (c == 26) return SendMessageW(h, EM_UNDO, 0, 0);
        if (ReadOnly(w)) return 0;
        if (c == 8) {
            // With nothing selected, Backspace first selects the unit before the caret and then
            // lets Replace delete the selection.
            if (SelStart(e) == SelEnd(e)) {
                if (!e->caret) return 0;
                e->anchor = e->caret - 1;
                // A CR LF pair goes as one. In "a\r\n" with the caret at 3 the anchor first
                // becomes 2, then 1, and both units are deleted.
                if (e->anchor > 0 && w->text[e->anchor] == '\n' && w->text[e->anchor - 1] == '\r') e->anchor--;
            }
            Replace(h, std::u16string(), true, false);
            return 0;
        }
        if (c == '\r' || c == '\n') {
            // Multi-line text stores a line break as CR LF. In other edits the key is swallowed
            // without effect.
            if (multi && (w->style & ES_WANTRETURN)) Replace(h, u"\r\n", true, true);
            return 0;
        }
        if (c == '\t' && multi) {
            Replace(h, u"\t", true, true);
            return 0;
        }
        if (c < 32) return 0;
        if ((w->style & ES_NUMBER) && (c < '0' || c > '9')) return 0;
        Replace(h, std::u16string(1, (char16_t)c), true, true);
        return 0;
    }
    case WM_KEYDOWN: {
        bool shift = UserKeyDown(VK_SHIFT);
        size_t len = w->text.size();
        switch (wp) {
        case VK_LEFT: MoveCaret(e, e->caret ? e->caret - 1 : 0, shift); return 0;
        case VK_RIGHT: MoveCaret(e, std::min(len, e->caret + 1), shift); return 0;
        case VK_HOME: MoveCaret(e, 0, shift); return 0;
        case VK_END: MoveCaret(e, len, shift); return 0;
        case VK_DELETE:
            if (ReadOnly(w)) return 0;
            if (SelStart(e) == SelEnd(e)) {
                if (e->caret >= len) return 0;
                // Selects the unit after the caret so that Replace deletes it. The caret was
                // checked against the text's end just before.
                e->anchor = e->caret + 1;
            }
            Replace(h, std::u16string(), true, false);
            return 0;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(h);
        // SetFocus sends messages whose handlers may destroy this window, so the state is looked
        // up again. A double click selects the whole text.
        if ((e = UserControlOf<EditState>(h)) && msg == WM_LBUTTONDBLCLK) {
            e->anchor = 0;
            e->caret = UserFind(h)->text.size();
        }
        return 0;
    case WM_SETFOCUS:
        // Set before the parent is told, since e may be gone afterwards. WM_PAINT passes the flag
        // on to the drawing code.
        e->focused = true;
        UserNotifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        UserNotifyParent(h, EN_KILLFOCUS);
        return 0;
    case WM_COPY: CopySelection(w, e); return 0;
    case WM_CUT:
        // CopySelection copies nothing from a password edit, so cutting there would delete the
        // text without keeping it anywhere.
        if (ReadOnly(w) || e->password) return 0;
        CopySelection(w, e);
        Replace(h, std::u16string(), true, false);
        return 0;
    case WM_CLEAR:
        if (ReadOnly(w)) return 0;
        Replace(h, std::u16string(), true, false);
        return 0;
    case WM_PASTE: {
        if (ReadOnly(w)) return 0;
        std::u16string clip = UserClipboardText();
        if (!clip.empty()) Replace(h, clip, true, true);
        return 0;
    }
    case EM_GETSEL: {
        DWORD a = (DWORD)SelStart(e), b = (DWORD)SelEnd(e);
        if (wp) *(DWORD*)wp = a;
        if (lp) *(DWORD*)lp = b;
        // The pointers receive full 32-bit offsets, but the return value has only 16 bits for
        // each. A selection of 10 to 70000 returns 10 and 65535.
        return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
        // The casts through int turn a 32-bit 0xFFFFFFFF into -1, whatever the width of wParam.
        long start = (long)(int)wp, end = (long)(int)lp;
        size_t len = w->text.size();
        if (start == -1) {
            e->anchor = e->caret;  // deselects, the caret stays
            return 0;
        }
        size_t a = start < 0 ? 0 : std::min((size_t)start, len);
        // A negative end means the end of the text, so 0 and -1 select everything. A start beyond
        // the end is kept that way round, leaving the caret at the front of the selection.
        size_t b = end < 0 ? len : std::min((size_t)end, len);
        e->anchor = a;
        e->caret = b;
        return 0;
    }
    case EM_REPLACESEL:
        if (!lp) return 0;
        // The limit applies, but the modified flag is left alone because the program made the
        // change, not the user.
        Replace(h, std::u16string((const char16_t*)lp), false, true);
        // A zero wParam says the change cannot be undone. The state is fetched again because the
        // notifications may have destroyed the window.
        if ((e = UserControlOf<EditState>(h)) && !wp) e->canUndo = false;
        return 0;
    // Zero asks for the largest limit of the edit's kind. Text already longer than a new limit is
    // not cut; the limit only matters to later insertions.
    case EM_LIMITTEXT: e->limit = wp ? (size_t)wp : (multi ? 0xFFFFFFFFu : 0x7FFFFFFEu); return 0;
    case EM_GETLIMITTEXT: return (LRESULT)e->limit;
    case EM_SETPASSWORDCHAR:
        e->password = (WCHAR)wp;
        // The style bit is kept in step with the character, as the style is also passed to the
        // painting code.
        if (wp) w->style |= ES_PASSWORD;
        else w->style &= ~ES_PASSWORD;
        InvalidateRect(h, NULL, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR: return e->password;
    case EM_SETREADONLY:
        if (wp) w->style |= ES_READONLY;
        else w->style &= ~ES_READONLY;
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_CANUNDO: return e->canUndo;
    case EM_EMPTYUNDOBUFFER: e->canUndo = false; return 0;
    case EM_UNDO: {
        if (!e->canUndo || ReadOnly(w)) return FALSE;
        // A copy is needed because Replace overwrites undoText with the present text. Selecting
        // everything makes Replace swap the whole text, and the limit is off so that the old text
        // returns uncut.
        std::u16string back = e->undoText;
        e->anchor = 0;
        e->caret = w->text.size();
        Replace(h, back, true, false);
        if ((e = UserControlOf<EditState>(h))) e->undoText = back, e->canUndo = true;
        return TRUE;
    }
    case EM_GETLINECOUNT: {
        if (!multi) return 1;
        // Counts line feeds, so empty text has one line and "a\r\nb" has two. Long lines are not
        // counted as wrapped.
        LRESULT n = 1;
        for (char16_t c : w->text) n += c == '\n';
        return n;
    }
    case EM_GETLINE: {
        // wParam: line index; lParam: buffer whose first word is its size in units. Not terminated.
        WCHAR* buf = (WCHAR*)lp;
        if (!buf) return 0;
        // The capacity must be read before the copy, which overwrites the same word.
        WORD cap = *(WORD*)buf;
        size_t line = multi ? (size_t)wp : 0, start = 0;
        for (size_t i = 0; i < line; i++) {
            size_t nl = w->text.find(u'\n', start);
            if (nl == std::u16string::npos) return 0;
            start = nl + 1;
        }
        size_t end = w->text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = w->text.size();
        size_t n = std::min<size_t>(end - start, cap);
        memcpy(buf, w->text.data() + start, n * 2);
        return (LRESULT)n;
    }
    case EM_SCROLLCARET: return TRUE;
    case WM_ENABLE: InvalidateRect(h, NULL, TRUE); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // A read-only or disabled edit is coloured as a static.
        UINT ask = (ReadOnly(w) || !IsWindowEnabled(h)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        HBRUSH brush = (HBRUSH)UserSendToParent(h, ask, (WPARAM)dc, (LPARAM)h);
        // The parent ran its own code while choosing the brush, so both pointers are fetched again
        // and drawing is skipped if the window is gone. The mask has as many units as the text,
        // which keeps the selection offsets valid for it.
        if ((e = UserControlOf<EditState>(h)) && (w = UserFind(h))) {
            e->brush = brush;
            // A password edit shows its character in place of each of the text's.
            std::u16string shown = e->password ? std::u16string(w->text.size(), e->password) : w->text;
            RECT c;
            GetClientRect(h, &c);
            GdiPaintEdit(dc, &c, w->style, (LPCWSTR)shown.c_str(), std::min(e->anchor, e->caret),
                         std::max(e->anchor, e->caret), e->focused, IsWindowEnabled(h) != FALSE, w->font, brush);
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// CS_DBLCLKS is what makes a second quick press arrive as WM_LBUTTONDBLCLK, on which EditProc
// selects the whole text.
void UserRegisterEdit(void) { UserRegisterSystemClass(u"Edit", CS_DBLCLKS | CS_PARENTDC, EditProc, 0, NULL, NULL); }
