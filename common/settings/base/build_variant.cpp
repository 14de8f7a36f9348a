// The per-build decisions of build_variant.h.
#include "build_variant.h"
#include "settings/tables/item_ids.h"

// The graphics library's flag is only defined in its build.
#if defined(VPLX_BUILD_GR) && VPLX_BUILD_GR
#define BUILD_GRAPHICS 1
#else
#define BUILD_GRAPHICS 0
#endif

// The values applications may always choose in the builds without user interface.
#define BUILD_API_QUALITY_SLOT 160
#define BUILD_COLOR_AS_BEFORE 255

BOOL BuildIsValueAlwaysAllowed(UINT16 id, LONG_PTR value)
{
#if VPLX_BUILD_UI
    (void)id;
    (void)value;
    return FALSE;
#else
    return (id == ITEM_vdmUserPrintMacro && value == BUILD_API_QUALITY_SLOT) ||
           (id == ITEM_vdmColorMode && value == BUILD_COLOR_AS_BEFORE);
#endif
}

BOOL BuildMarksCommonBlock(void) { return VPLX_BUILD_UI ? TRUE : FALSE; }

BOOL BuildAsksCompanionPrograms(void) { return VPLX_BUILD_UI ? TRUE : FALSE; }

BOOL BuildChecksChapterKinds(void) { return VPLX_BUILD_UI ? FALSE : TRUE; }

UINT32 BuildSilentBidiMode(void)
{
#if !VPLX_BUILD_UI && !BUILD_GRAPHICS
    return 8;
#else
    return 4;
#endif
}

// The application library: no user interface and not the graphics library.
static BOOL IsApplicationLibrary(void) { return !VPLX_BUILD_UI && !BUILD_GRAPHICS; }

BOOL BuildKeepsLockedItemsAtDefaults(void) { return IsApplicationLibrary(); }
BOOL BuildLoadsWithoutAdjustMode(void) { return IsApplicationLibrary(); }
BOOL BuildStampTakesLineItems(void) { return VPLX_BUILD_UI ? FALSE : TRUE; }

// The application library applies a preset without the property sheet's repairs: no snapshot
// restored first, no fallback to the first preset, no entry unlinked, no warning, and the
// preset's name and comment stay as they were.
BOOL BuildAppliesPresetsSilently(void) { return IsApplicationLibrary(); }
// The property sheet and the graphics library also load the quality file of the API's slot
// (vdmUserPrintMacro 160, list entry 128) for a user quality set.
BOOL BuildLoadsApiQualitySlot(void) { return !IsApplicationLibrary(); }
// In the application library a devmode's own custom paper size stays as stored: landscape does
// not exchange its length and width.
BOOL BuildSwapsDevmodePaperSize(void) { return !IsApplicationLibrary(); }
// The application library cuts a setting's text that replaces a string in ANSI, never inside a
// double-byte character.
BOOL BuildCutsSettingTextAsAnsi(void) { return IsApplicationLibrary(); }
// Only the property sheet deletes the earlier font-table rows before it writes a new table.
BOOL BuildDeletesOldFontTableRows(void) { return VPLX_BUILD_UI ? TRUE : FALSE; }
BOOL BuildWritesMachineValues(void) { return !BUILD_GRAPHICS; }
