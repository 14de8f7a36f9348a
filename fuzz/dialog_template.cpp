// Fuzz target: dialog templates and menu templates of a language resource library, as the
// dialog manager reads them and builds the dialog: the template check, its caption and a
// control's text, the dialog with its controls (created, described, destroyed), and the same
// bytes read as a menu template.
#include <vplxui.h>
#include <cstdint>
#include <vector>

static INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> bytes(data, data + size);
    const BYTE* base = bytes.empty() ? nullptr : bytes.data();
    UINT controls = 0;
    char why[128];
    WCHAR text[16];
    PlatUiDialogTemplateText(base, bytes.size(), TRUE, 0, text, 16);
    PlatUiDialogTemplateText(base, bytes.size(), FALSE, size ? data[0] : 0, text, 16);
    if (PlatUiCheckDialogTemplate(base, bytes.size(), &controls, why, sizeof why)) {
        HWND dlg = PlatUiCreateDialogFromBytes(NULL, base, bytes.size(), NULL, Proc, 0);
        if (dlg) {
            char tree[512];
            PlatUiDescribeTree(dlg, tree, sizeof tree);
            DestroyWindow(dlg);
        }
    }
    HMENU menu = PlatUiMenuFromBytes(base, (DWORD)bytes.size());
    if (menu) {
        GetMenuItemCount(menu);
        DestroyMenu(menu);
    }
    PlatUiReset();
    return 0;
}
