// The common property-sheet service (CommonPropertySheetUIW) and its ComPropSheet callback.
//
// Design: a tree of groups, each with its function (PFNPROPSHEETUI), its PROPSHEETUI_INFO and
// the pages it added, kept in the order they were added. The top group's function is called
// with INIT, then GET_INFO_HEADER; the pages of all groups (depth first, in order) go into one
// PropertySheetW; then every group gets DESTROY, children before parents. A page's result
// (CPSFUNC_SET_RESULT) climbs from the group that added the page up to the top until a function
// answers less than 1. Group handles are the records; they stay valid only during the call.
#include "comctl_internal.h"
#include <compstui.h>
#include <set>

namespace {
struct Group {
    PFNPROPSHEETUI fn;
    PROPSHEETUI_INFO info;
    Group* parent;
    std::vector<Group*> kids;
    std::vector<HPROPSHEETPAGE> pages;
    bool inited;
};

std::set<Group*>& Groups()
{
    static auto* s = new std::set<Group*>;
    return *s;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE h, UINT function, LPARAM lParam1, LPARAM lParam2);

Group* FindGroup(HANDLE h)
{
    Group* g = (Group*)h;
    return Groups().count(g) ? g : nullptr;
}

Group* NewGroup(PFNPROPSHEETUI fn, Group* parent, LPARAM lParam)
{
    Group* g = new Group{};
    g->fn = fn;
    g->parent = parent;
    g->info.cbSize = sizeof(PROPSHEETUI_INFO);
    g->info.Version = PROPSHEETUI_INFO_VERSION;
    g->info.Flags = PSUIINFO_UNICODE;
    g->info.hComPropSheet = (HANDLE)g;
    g->info.pfnComPropSheet = ComPropSheet;
    g->info.lParamInit = lParam;
    Groups().insert(g);
    if (parent) parent->kids.push_back(g);
    return g;
}

LONG Call(Group* g, WORD reason, LPARAM lParam)
{
    g->info.Reason = reason;
    return g->fn(&g->info, lParam);
}

// Every page of a group and its children, in order.
void Collect(Group* g, std::vector<HPROPSHEETPAGE>& out)
{
    for (HPROPSHEETPAGE p : g->pages) out.push_back(p);
    for (Group* k : g->kids) Collect(k, out);
}

// DESTROY to the group's children, then to the group; the records go. The group's Result as
// DESTROY left it into *result when given (a function may set its result there).
void Destroy(Group* g, LPARAM closed, ULONG_PTR* result = nullptr)
{
    std::vector<Group*> kids = g->kids;
    for (Group* k : kids) Destroy(k, closed);
    if (g->inited) Call(g, PROPSHEETUI_REASON_DESTROY, closed);
    if (result) *result = g->info.Result;
    Groups().erase(g);
    delete g;
}

// The group that added a page (or the group itself for a group handle).
Group* Owner(HANDLE h)
{
    if (Group* g = FindGroup(h)) return g;
    for (Group* g : Groups())
        for (HPROPSHEETPAGE p : g->pages)
            if ((HANDLE)p == h) return g;
    return nullptr;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE h, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    Group* g = FindGroup(h);
    if (!g) return ERR_CPSUI_INVALID_PDATA;
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
        HPROPSHEETPAGE p = (HPROPSHEETPAGE)lParam1;
        if (!p) return ERR_CPSUI_INVALID_LPARAM;
        g->pages.push_back(p);
        return (LONG_PTR)p;
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
        HPROPSHEETPAGE p = CreatePropertySheetPageW((LPCPROPSHEETPAGEW)lParam1);
        if (!p) return ERR_CPSUI_CREATEPROPPAGE_FAILED;
        g->pages.push_back(p);
        return (LONG_PTR)p;
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW: {
        PFNPROPSHEETUI fn = (PFNPROPSHEETUI)lParam1;
        if (!fn) return ERR_CPSUI_INVALID_LPARAM;
        Group* child = NewGroup(fn, g, lParam2);
        child->inited = true;
        if (Call(child, PROPSHEETUI_REASON_INIT, lParam2) < 1) {
            // A child that refuses goes again, with what it added.
            std::vector<HPROPSHEETPAGE> pages;
            Collect(child, pages);
            g->kids.pop_back();
            Destroy(child, 0);
            for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
            return 0;
        }
        return (LONG_PTR)child;
    }
    case CPSFUNC_GET_PAGECOUNT: {
        std::vector<HPROPSHEETPAGE> pages;
        Collect(g, pages);
        return (LONG_PTR)pages.size();
    }
    case CPSFUNC_SET_RESULT: {
        // From the page's group up through its parents, until one answers less than 1; the
        // count of functions called. No page handle: the calling group's own result.
        Group* at = lParam1 ? Owner((HANDLE)lParam1) : g;
        if (!at) return ERR_CPSUI_INVALID_LPARAM;
        SETRESULT_INFO sr = {};
        sr.cbSize = sizeof sr;
        sr.hSetResult = (HANDLE)lParam1;
        sr.Result = (LRESULT)lParam2;
        LONG_PTR called = 0;
        for (; at; at = at->parent) {
            called++;
            if (Call(at, PROPSHEETUI_REASON_SET_RESULT, (LPARAM)&sr) < 1) break;
        }
        return called;
    }
    }
    return ERR_CPSUI_INVALID_LPARAM;
}
// The sheet's title from the header: the title (a text, or a string id of hInst when its high
// word is 0) as it is with PSUIHDRF_EXACT_PTITLE; else followed by " Default" with
// PSUIHDRF_DEFTITLE and then by " Properties" with PSUIHDRF_PROPTITLE.
std::u16string SheetTitle(const PROPSHEETUI_INFO_HEADER& header)
{
    std::u16string title;
    if (header.pTitle && IS_INTRESOURCE(header.pTitle)) {
        WCHAR text[256] = {0};
        if (LoadStringW(header.hInst, (UINT)(ULONG_PTR)header.pTitle, text, 256) > 0) title = (const char16_t*)text;
    } else if (header.pTitle) {
        title = (const char16_t*)header.pTitle;
    }
    if (header.Flags & PSUIHDRF_EXACT_PTITLE) return title;
    if (header.Flags & PSUIHDRF_DEFTITLE) title += u" Default";
    if (header.Flags & PSUIHDRF_PROPTITLE) title += u" Properties";
    return title;
}
}  // namespace

PLAT_EXPORT LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI fn, LPARAM lParam, LPDWORD pResult)
{
    if (pResult) *pResult = 0;
    if (!fn) return ERR_CPSUI_INVALID_PDATA;
    Group* top = NewGroup(fn, nullptr, lParam);
    top->inited = true;
    std::vector<HPROPSHEETPAGE> pages;
    auto fail = [&](LONG code) {
        Collect(top, pages);
        Destroy(top, 0);
        for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
        return code;
    };
    if (Call(top, PROPSHEETUI_REASON_INIT, lParam) < 1) return fail(ERR_CPSUI_GETLASTERROR);
    PROPSHEETUI_INFO_HEADER header = {};
    header.cbSize = sizeof header;
    header.hWndParent = owner;
    // The service asks for " Properties" after the title unless the function says otherwise.
    header.Flags = PSUIHDRF_PROPTITLE;
    if (Call(top, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&header) < 1) return fail(ERR_CPSUI_GETLASTERROR);
    Collect(top, pages);
    if (pages.empty()) {
        pages.clear();
        return fail(ERR_CPSUI_NO_PROPSHEETPAGE);
    }
    if (pages.size() > 99) {
        pages.clear();
        return fail(ERR_CPSUI_TOO_MANY_PROPSHEETPAGES);
    }
    PROPSHEETHEADERW psh = {};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_NOCONTEXTHELP;
    if (header.Flags & PSUIHDRF_NOAPPLYNOW) psh.dwFlags |= PSH_NOAPPLYNOW;
    std::u16string title = SheetTitle(header);
    psh.hwndParent = header.hWndParent ? header.hWndParent : owner;
    psh.hInstance = header.hInst;
    psh.pszCaption = title.c_str();
    psh.nPages = (UINT)pages.size();
    psh.phpage = pages.data();
    // The sheet owns the pages from here on.
    INT_PTR r = PropertySheetW(&psh);
    LONG answer = r < 0 ? ERR_CPSUI_GETLASTERROR
                        : (r == ID_PSREBOOTSYSTEM
                               ? CPSUI_REBOOTSYSTEM
                               : (r == ID_PSRESTARTWINDOWS ? CPSUI_RESTARTWINDOWS : (r ? CPSUI_OK : CPSUI_CANCEL)));
    for (Group* g : Groups()) g->pages.clear();
    ULONG_PTR result = 0;
    Destroy(top, r >= 0 ? 1 : 0, &result);
    if (pResult) *pResult = (DWORD)result;
    return answer;
}
