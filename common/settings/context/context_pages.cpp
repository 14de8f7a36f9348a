// The property-sheet records the settings library carries: the static page table contexts
// copy, the generic page handler, a control's text and the release of a context's pages record.
// The page rows and the handlers are the printer interface library's
// (ui64/pages/page_rows.txt; ui64/ui_entry.cpp and ui64/pages install them).
#include "context_pages.h"

static const PageTable* g_StaticPages;
static DlgPageHandler g_PageHandler;

const PageTable* UiSetStaticPageTable(const PageTable* table)
{
    const PageTable* old = g_StaticPages;
    g_StaticPages = table;
    return old;
}

const PageTable* UiGetStaticPageTable(void) { return g_StaticPages; }

static UiWindowTextSetter g_WindowTextSetter;

UiWindowTextSetter UiSetWindowTextSetter(UiWindowTextSetter setter)
{
    UiWindowTextSetter old = g_WindowTextSetter;
    g_WindowTextSetter = setter;
    return old;
}

BOOL UiSetWindowText(HWND window, LPCWSTR text)
{
    return window && g_WindowTextSetter ? g_WindowTextSetter(window, text ? text : TEXT("")) != 0 : FALSE;
}

static UiDialogStateRelease g_DialogStateRelease;

UiDialogStateRelease UiSetDialogStateRelease(UiDialogStateRelease release)
{
    UiDialogStateRelease old = g_DialogStateRelease;
    g_DialogStateRelease = release;
    return old;
}

void UiReleaseDialogState(DriverContext* ctx)
{
    if (ctx && ctx->work && ctx->work->dialog && g_DialogStateRelease) g_DialogStateRelease(ctx);
}

DlgPageHandler DlgSetPageHandler(DlgPageHandler handler)
{
    DlgPageHandler old = g_PageHandler;
    g_PageHandler = handler;
    return old;
}

INT32 DlgSetInitialPageTexts(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    return g_PageHandler ? g_PageHandler(ctx, page, control, message, wParam, lParam) : 0;
}
