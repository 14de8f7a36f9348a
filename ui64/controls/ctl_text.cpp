// The text, tab and tree types of the page controls. See ctl_text.h.
#include "controls/ctl_text.h"
#include "pages/dlg_draw.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/name_tables.h"
#include <commctrl.h>
#include "settings/base/vplxfmt.h"
#include "settings/resources/res_strings.h"
#include <string.h>
#include <strsafe.h>

namespace {

// Texts the label types build (characters with the terminator).
const INT32 kTextChars = 1025;
// Between a control's symbol name and its value in the settings tree.
const WCHAR kTreeSeparator = 0xFF1A;

// Formats value through a resource string: a format that takes one integer gets the value; a
// format without conversions is the text itself; anything else is refused (FALSE).
BOOL FormatOptionText(LPWSTR out, INT32 capacity, LPCWSTR format, LONG_PTR value)
{
    static const int kOneInteger[1] = {PLAT_FMT_INT};
    if (PlatFormatCheckW(format, kOneInteger, 1)) {
        PLAT_FMT_ARG arg = PLAT_FMT_ARG_INT((INT32)value);
        return PlatFormatCheckedW(out, (size_t)capacity, format, &arg, 1) >= 0;
    }
    if (PlatFormatCheckW(format, NULL, 0)) return PlatFormatCheckedW(out, (size_t)capacity, format, NULL, 0) >= 0;
    return FALSE;
}

// Appends text to out (capacity characters with the terminator); the length.
INT32 Append(LPWSTR out, INT32 length, INT32 capacity, LPCWSTR text)
{
    while (text && *text && length < capacity - 1) out[length++] = *text++;
    out[length] = 0;
    return length;
}

// A narrow name in the ANSI code page as wide text; empty when it does not convert.
void NarrowToWide(LPCSTR name, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    if (!name) return;
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, out, capacity) <= 0) out[0] = 0;
    out[capacity - 1] = 0;
}

HTREEITEM InsertTreeEntry(DriverContext* ctx, HWND tree, HTREEITEM parent, LPWSTR text)
{
    TVINSERTSTRUCTW insert;
    memset(&insert, 0, sizeof insert);
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = text;
    insert.item.lParam = (LPARAM)ctx;
    return (HTREEITEM)SendMessageW(tree, TVM_INSERTITEMW, 0, (LPARAM)&insert);
}

// The text of a control's entry in the settings tree.
void ControlEntryText(DriverContext* ctx, const ControlRow* control, LPWSTR out, INT32 capacity)
{
    const SymbolRow* symbol = CtxFindSymbolByCode(control->symbolId);
    if (!symbol || !symbol->name) {
        out[0] = 0;
        Append(out, 0, capacity, TEXT("none"));
        return;
    }
    NarrowToWide(symbol->name, out, capacity);
    WCHAR separator[2] = {kTreeSeparator, 0};
    INT32 n = Append(out, lstrlenW(out), capacity, separator);
    WCHAR number[24];
    StringCchPrintfW(number, ARRAYSIZE(number), TEXT("%ld"), (LONG)ItemGetControlOptionValue(ctx, control));
    Append(out, n, capacity, number);
}

const TabPagesExtra* TabBlock(const ControlRow* tab)
{
    const TabPagesExtra* block = (const TabPagesExtra*)CtlGetExtraData(tab, CTL_EXTRA_TAB_PAGES);
    return block && block->tabs && block->tabCount > 0 ? block : NULL;
}

void ShowTabControls(HWND page, const TabPageRow* row, int show)
{
    if (!row->controlIds) return;
    for (INT16 k = 0; k < row->controlCount; k++) {
        HWND child = GetDlgItem(page, row->controlIds[k]);
        if (child) ShowWindow(child, show);
    }
}

}  // namespace

void CtlRefreshStaticText(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!ctx || !ctx->work || !control || !control->window || !control->node) return;
    LPWSTR text = (LPWSTR)LocalAlloc(LPTR, kTextChars * sizeof(WCHAR));
    if (!text) return;
    FeatureNode* node = control->node;
    // A label of the description alone (a node without an item) formats 0: its options'
    // texts say what it shows.
    LONG_PTR value = ItemGetControlOptionValue(ctx, control);
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 code = ItemGetNodeValue(node, e);
        if (!code) break;
        if (RuleIsOptionDisabled(node, code, ctx)) continue;
        LPWSTR format = ctx->work->scratchText;
        if (ResLoadString(ctx, code, format, CTX_SCRATCH_CHARS, TRUE) <= 0 || !format[0]) continue;
        if (FormatOptionText(text, kTextChars, format, value)) SetWindowTextW(control->window, text);
    }
    LocalFree(text);
}

void CtlShowTabPage(PageRow* page, ControlRow* tab, INT32 index)
{
    const TabPagesExtra* block = TabBlock(tab);
    if (!block || !page || !page->window) return;
    for (INT16 i = 0; i < block->tabCount; i++)
        if (i != index) ShowTabControls(page->window, &block->tabs[i], SW_HIDE);
    if (index >= 0 && index < block->tabCount) ShowTabControls(page->window, &block->tabs[index], SW_SHOW);
}

INT32 CtlInitTab(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    const TabPagesExtra* block = TabBlock(control);
    if (block && ctx && ctx->work && control->window) {
        for (INT16 i = 0; i < block->tabCount; i++) {
            LPWSTR label = ctx->work->scratchText;
            ResLoadString(ctx, block->tabs[i].labelStringId, label, CTX_SCRATCH_CHARS, TRUE);
            TCITEMW item;
            memset(&item, 0, sizeof item);
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = label;
            item.lParam = (LPARAM)ctx;
            SendMessageW(control->window, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&item);
        }
    }
    CtlShowTabPage(page, control, 0);
    return 0;
}

INT32 CtlTabMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (message != WM_NOTIFY || !header || !control || header->code != (UINT)TCN_SELCHANGE) return 0;
    INT32 index = (INT32)SendMessageW(control->window, TCM_GETCURSEL, 0, 0);
    CtlShowTabPage(page, control, index);
    return 0;
}

INT32 CtlInitSettingsTree(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!ctx || !ctx->work || !control || !control->window) return 0;
    HWND tree = control->window;
    WCHAR cls[32];
    if (!GetClassNameW(tree, cls, 32) || lstrcmpiW(cls, WC_TREEVIEWW) != 0) return 0;
    SendMessageW(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    PageTable* t = ctx->pages;
    if (!t || !t->rows) return 0;
    LPWSTR text = ctx->work->scratchText;
    for (INT16 p = 0; p < t->count; p++) {
        PageRow* row = &t->rows[p];
        NarrowToWide(row->name, text, CTX_SCRATCH_CHARS);
        HTREEITEM parent = InsertTreeEntry(ctx, tree, TVI_ROOT, text);
        if (!parent) continue;
        for (UINT16 k = 0; row->controls && k < row->controlCount; k++) {
            ControlEntryText(ctx, &row->controls[k], text, CTX_SCRATCH_CHARS);
            InsertTreeEntry(ctx, tree, parent, text);
        }
    }
    return 0;
}

INT32 CtlTreeMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return 0;
}
