// What the settings library uses of the property-sheet user interface: the page and control
// records whose copies every context carries, resource strings of the language library, the
// generic page handler, the install flag and the device-capability resolution lookups.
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

// Provider of resource strings: fills buf (capacity in characters) with string id of the
// context's language library; returns the length, 0 when the string is missing.
typedef INT32 (*ResStringProvider)(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity);
// Generic page handler offered every page message before the feature modules.
typedef INT32 (*DlgPageHandler)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                LPARAM lParam);

typedef struct _ResolutionRow {
    UINT16 id;
    UINT16 xdpi;
    UINT16 ydpi;
} ResolutionRow;

VPLX_BEGIN_DECLS
// The static page table that contexts copy (installed by the user-interface pages; empty
// until then). Returns the previous table.
const PageTable* UiSetStaticPageTable(const PageTable* table);
const PageTable* UiGetStaticPageTable(void);

// Resource strings. ResLoadString empties the buffer and fills it from the installed provider,
// else from the context's language resource library (res_strings.h); without the library the
// buffer stays empty. Returns the length.
ResStringProvider ResSetStringProvider(ResStringProvider provider);  // Test seam.
INT32 ResLoadString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate);
void ResFreeModules(DriverContext* ctx);
LPWSTR ResUseDecimalComma(LPWSTR text);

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
void DlgPropagateValueChange(DriverContext* ctx, UINT16 changeKind);

// The process-wide install flag of the user-interface library.
BOOL UiInstallInProgress(void);

// Device capabilities: the static resolution table.
const ResolutionRow* CapsFindResolutionRow(UINT16 id);
UINT16 CapsResolutionIdByDpi(UINT dpi);
UINT16 CapsNextResolutionIdByDpi(UINT dpi, UINT16 previousId);
BOOL CapsIsDuplexUnitInstalled(DriverContext* ctx);
// The resolutions the device capabilities offer (the DC_ENUMRESOLUTIONS answer): their count,
// and with out one {x, y} pair of i32 per resolution (out must hold twice the count). The
// options of the destination-resolution feature (vdmDstResolutionW, or vdmDstResolutionBoth
// behind a numeric one) that the rules do not disable, unless a feature module asks for every
// option (event 30); when the feature cannot answer, the model's default resolution alone.
INT32 CapsResolutions(DriverContext* ctx, INT32* out);
// The same list with out bounded (at most capacity entries are written, all are counted):
// mode CAPS_RESOLUTION_PAIRS writes the {x, y} pairs of dpi (two i32 per resolution),
// CAPS_RESOLUTION_IDS one resolution id per resolution (the first row of the resolution table
// with that horizontal dpi). -1 for another mode or without a context.
enum { CAPS_RESOLUTION_PAIRS = 0, CAPS_RESOLUTION_IDS = 1 };
INT32 CapsEnumResolutions(DriverContext* ctx, INT32* out, INT32 capacity, INT32 mode);
VPLX_END_DECLS
