// Modal loops and the scripted user: the dialog loop with its iteration cap, the test script
// that acts when the queue runs dry, message boxes answered by the script or by their default
// button and recorded, beeps and help calls recorded.
#include "user_internal.h"
#include <mutex>

namespace {
// Guards the recorded boxes, beeps and help calls and the failure count and text. It is not
// recursive and is not held while script callbacks run.
std::mutex g_recordLock;
PLAT_UI_SCRIPT g_script;
bool g_haveScript;
// Never 0: PlatUiSetLoopCap turns 0 into the default.
UINT g_cap = PLAT_UI_DEFAULT_LOOP_CAP;
UINT g_failures;
std::string g_lastFailure;
// Counts running modal loops as well as menu and message box callbacks in progress, so a script
// can tell how deeply it is nested.
UINT g_depth;
std::vector<PLAT_UI_MSGBOX>& Boxes()
{
    static auto* v = new std::vector<PLAT_UI_MSGBOX>;
    return *v;
}
std::vector<UINT>& Beeps()
{
    static auto* v = new std::vector<UINT>;
    return *v;
}
std::vector<PLAT_UI_HELPCALL>& HelpCalls()
{
    static auto* v = new std::vector<PLAT_UI_HELPCALL>;
    return *v;
}

// Truncates to cap - 1 characters and always terminates: cap 4 turns "hello" into "hel". A null
// input gives an empty string; cap must be at least 1.
void CopyText(WCHAR* out, size_t cap, LPCWSTR in)
{
    size_t n = 0;
    for (; in && in[n] && n + 1 < cap; n++) out[n] = in[n];
    out[n] = 0;
}

// The buttons of a message box type, left to right; 0 entries for an unknown type.
int Buttons(UINT type, int* out)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: out[0] = IDOK; return 1;
    case MB_OKCANCEL: out[0] = IDOK, out[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: out[0] = IDABORT, out[1] = IDRETRY, out[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: out[0] = IDYES, out[1] = IDNO, out[2] = IDCANCEL; return 3;
    case MB_YESNO: out[0] = IDYES, out[1] = IDNO; return 2;
    case MB_RETRYCANCEL: out[0] = IDRETRY, out[1] = IDCANCEL; return 2;
    case MB_CANCELTRYCONTINUE: out[0] = IDCANCEL, out[1] = IDTRYAGAIN, out[2] = IDCONTINUE; return 3;
    }
    return 0;
}
}  // namespace

UINT UserLoopCap(void) { return g_cap; }

// Takes g_recordLock, so callers must not hold it. Only the latest reason is kept, while the count
// covers them all.
void UserLoopFailed(const char* reason)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_failures++;
    g_lastFailure = reason;
}

// Returns true if the dialog ended or was destroyed, and false if the loop gave up, in which case
// the reason has been passed to UserLoopFailed. Each round handles one message, else lets the
// script act, else jumps to the next timer.
bool UserRunModalLoop(HWND dlg)
{
    g_depth++;
    UINT scriptTurn = 0;
    bool ok = false;
    char why[160];
    for (UINT i = 0;; i++) {
        // Looked up afresh each round, because the message or script action of the previous round
        // may have destroyed the dialog.
        UserWnd* d = UserFind(dlg);
        if (!d) {
            ok = true;  // destroyed from inside: the loop ends with whatever EndDialog gave
            break;
        }
        if (d->ended) {
            ok = true;
            break;
        }
        // Tested after the end conditions, so a dialog that ends in its last permitted round still
        // succeeds. With a cap of 3, rounds 0, 1 and 2 do work and round 3 only checks.
        if (i >= g_cap) {
            snprintf(why, sizeof why, "a modal loop ran %u iterations without ending", g_cap);
            UserLoopFailed(why);
            break;
        }
        MSG m;
        if (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // WM_QUIT ends the loop and stays for the outer loop.
                PostQuitMessage((int)m.wParam);
                UserLoopFailed("WM_QUIT ended a modal loop");
                break;
            }
            // The message may belong to a different dialog than the one being run, so keyboard
            // handling goes to the dialog that owns the target window.
            HWND owning = m.hwnd ? UserOwningDialog(m.hwnd) : NULL;
            // A true result means the message has already been processed; dispatching it as well
            // would handle it twice.
            if (!(owning && IsDialogMessageW(owning, &m))) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            continue;
        }
        if (g_haveScript && g_script.onModal) {
            // A copy is used because the callback may itself install or remove the script.
            PLAT_UI_SCRIPT s = g_script;
            // scriptTurn starts at 0 for each loop and counts the calls. A nonzero return means
            // the script acted, so the queue is examined again before the clock moves.
            if (s.onModal(s.context, dlg, scriptTurn++)) continue;
        }
        if (UserJumpToNextTimer(GetCurrentThreadId())) continue;
        UserLoopFailed("a modal loop has nothing left to do: no message, no timer, and the script did not act");
        break;
    }
    g_depth--;
    return ok;
}

// The structure is copied, but its context pointer is passed on as it is, so what it points to
// must stay valid while the script is installed.
PLAT_EXPORT void PlatUiSetScript(const PLAT_UI_SCRIPT* script)
{
    g_haveScript = script != NULL;
    g_script = script ? *script : PLAT_UI_SCRIPT{};
}

PLAT_EXPORT void PlatUiSetLoopCap(UINT iterations) { g_cap = iterations ? iterations : PLAT_UI_DEFAULT_LOOP_CAP; }

PLAT_EXPORT UINT PlatUiGetLoopFailures(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return g_failures;
}

PLAT_EXPORT const char* PlatUiGetLastLoopFailure(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    // The text is copied per thread so that the returned pointer does not refer to a string
    // another thread may change. It is good until the same thread calls this again.
    static thread_local std::string copy;
    copy = g_lastFailure;
    return copy.c_str();
}

PLAT_EXPORT UINT PlatUiGetModalDepth(void) { return g_depth; }

// Returns 0 when there is no script to choose an item.
UINT UserScriptMenu(HMENU menu, HWND owner)
{
    if (!g_haveScript || !g_script.onMenu) return 0;
    PLAT_UI_SCRIPT s = g_script;
    g_depth++;
    UINT r = s.onMenu(s.context, menu, owner);
    g_depth--;
    return r;
}

// --- message boxes ---------------------------------------------------------------------------------

PLAT_EXPORT int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language)
{
    (void)language;
    int buttons[3];
    int count = Buttons(type, buttons);
    if (!count || (owner && !IsWindow(owner))) {
        SetLastError(count ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    PLAT_UI_MSGBOX box = {};
    box.owner = owner;
    CopyText(box.text, PLAT_UI_MAX_BOX_TEXT, text);
    CopyText(box.caption, PLAT_UI_MAX_BOX_CAPTION, caption ? caption : (LPCWSTR)u"Error");
    box.flags = type;
    // The default button's number sits in bits 8 to 11. MB_YESNOCANCEL with MB_DEFBUTTON2 (0x100)
    // gives index 1, so IDNO; an index beyond the last button falls back to the first.
    int index = (int)((type & MB_DEFMASK) >> 8);
    int answer = buttons[index < count ? index : 0];
    if (g_haveScript && g_script.onMessageBox) {
        PLAT_UI_SCRIPT s = g_script;
        g_depth++;
        int chosen = s.onMessageBox(s.context, &box);
        g_depth--;
        // 0 means the script does not choose, so the default button stands.
        if (chosen) {
            bool valid = false;
            for (int i = 0; i < count; i++) valid = valid || buttons[i] == chosen;
            if (!valid) {
                // The script pressed a button the box does not have: a fault of the test.
                UserLoopFailed("the script answered a message box with a button it does not have");
                answer = 0;
            } else {
                answer = chosen;
            }
        }
    }
    box.answer = answer;
    {
        // Locked only after the callback has returned, so the script may read the records or open
        // another box itself. Such a nested box is recorded before this one.
        std::lock_guard<std::mutex> lock(g_recordLock);
        Boxes().push_back(box);
    }
    if (!answer) SetLastError(ERROR_INVALID_PARAMETER);
    return answer;
}

PLAT_EXPORT int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxExW(owner, text, caption, type, 0);
}

PLAT_EXPORT BOOL WINAPI MessageBeep(UINT type)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    Beeps().push_back(type);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI WinHelpW(HWND window, LPCWSTR file, UINT command, ULONG_PTR data)
{
    // A help file is named for every command but HELP_QUIT.
    if (command != HELP_QUIT && (!file || !file[0])) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PLAT_UI_HELPCALL call = {};
    call.window = window;
    // HELP_QUIT may come with a null file, which is recorded as an empty name.
    CopyText(call.file, MAX_PATH, file);
    call.command = command;
    call.data = data;
    std::lock_guard<std::mutex> lock(g_recordLock);
    HelpCalls().push_back(call);
    return TRUE;
}

// --- records -------------------------------------------------------------------------------------

PLAT_EXPORT UINT PlatUiGetMessageBoxCount(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return (UINT)Boxes().size();
}

PLAT_EXPORT BOOL PlatUiGetMessageBox(UINT index, PLAT_UI_MSGBOX* box)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    if (index >= Boxes().size() || !box) return FALSE;
    *box = Boxes()[index];
    return TRUE;
}

PLAT_EXPORT UINT PlatUiGetBeepCount(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return (UINT)Beeps().size();
}

PLAT_EXPORT UINT PlatUiGetBeep(UINT index)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    // 0 is also the value of MB_OK, so use PlatUiGetBeepCount to tell a recorded beep from an
    // index out of range.
    return index < Beeps().size() ? Beeps()[index] : 0;
}

PLAT_EXPORT UINT PlatUiGetHelpCallCount(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return (UINT)HelpCalls().size();
}

PLAT_EXPORT BOOL PlatUiGetHelpCall(UINT index, PLAT_UI_HELPCALL* call)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    if (index >= HelpCalls().size() || !call) return FALSE;
    *call = HelpCalls()[index];
    return TRUE;
}

// Clears results only; the installed script and the loop cap stay in force, unlike in
// UserResetRecords.
PLAT_EXPORT void PlatUiClearRecords(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    Boxes().clear();
    Beeps().clear();
    HelpCalls().clear();
    g_failures = 0;
    g_lastFailure.clear();
}

void UserResetRecords(void)
{
    // Takes g_recordLock itself, so this function must not hold it here.
    PlatUiClearRecords();
    g_haveScript = false;
    g_script = PLAT_UI_SCRIPT{};
    g_cap = PLAT_UI_DEFAULT_LOOP_CAP;
    g_depth = 0;
}
