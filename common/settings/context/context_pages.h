// What the settings library uses of the property-sheet user interface: the page and control
// records whose copies every context carries, the generic page handler, a control's text, the
// release of a context's pages record and the install flag.
#pragma once
#include "context.h"

// One dialog control of a page.
struct _ControlRow {
    UINT16 symbolId;
    UINT16 controlId;  // dialog control id
    UINT16 controlType;
    UINT16 homeId;
    UINT16 helpContextId;
    UINT16 tipStringId;
    UINT16 messageStringId;
    UINT16 linkedControlId;
    UINT16 changeKind;
    FeatureNode* node;      // run time
    ItemDescriptor* item;   // run time
    void* savedWindowProc;  // run time
    void* extra;
    UINT32 flags;
    UINT32 state;  // bits 0-1 hidden/disabled, bits 2-3 grey/hide
    HWND window;   // run time
    UINT32 runtimeMarks;
    UINT16 lockMessageId;
    UINT16 lockItemId;
};

// One property page or dialog.
struct _PageRow {
    UINT16 pageId;  // dialog template id
    UINT16 symbolId;
    UINT32 flags;
    const char* name;  // "VPD_IDD_..."
    UINT64 helpContextId;
    ControlRow* controls;
    UINT16 controlCount;
    HWND window;        // run time
    INT32 openModally;  // run time
};

#define CONTROL_STATE_GREY_MASK 0xCu
#define CONTROL_STATE_GREY_SHIFT 2

// Generic page handler offered every page message before the feature modules.
typedef INT32 (*DlgPageHandler)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                LPARAM lParam);

VPLX_BEGIN_DECLS
// The static page table that contexts copy (installed by the user-interface pages; empty
// until then). Returns the previous table.
const PageTable* UiSetStaticPageTable(const PageTable* table);
const PageTable* UiGetStaticPageTable(void);

// The text of a control's window: the printer interface library installs its setter when it is
// loaded (ui64/ui_entry.cpp); the libraries without windows have none, and change no window.
typedef BOOL (*UiWindowTextSetter)(HWND window, LPCWSTR text);
UiWindowTextSetter UiSetWindowTextSetter(UiWindowTextSetter setter);  // returns the previous one
// Sets a window's text; FALSE for no window or without the engine's setter.
BOOL UiSetWindowText(HWND window, LPCWSTR text);

// The release of a context's dialog record (the property pages install it); the context's
// destruction calls UiReleaseDialogState, which does nothing without a release or a record.
typedef void (*UiDialogStateRelease)(DriverContext* ctx);
UiDialogStateRelease UiSetDialogStateRelease(UiDialogStateRelease release);  // returns the previous one
void UiReleaseDialogState(DriverContext* ctx);

// The generic page handler (the dialog engine installs it); 0 = not handled.
DlgPageHandler DlgSetPageHandler(DlgPageHandler handler);  // returns the previous one
INT32 DlgSetInitialPageTexts(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam);

// The process-wide install flag of the user-interface library.
BOOL UiInstallInProgress(void);

VPLX_END_DECLS
