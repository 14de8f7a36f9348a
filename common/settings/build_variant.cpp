// The per-build decisions of build_variant.h.
#include "build_variant.h"
#include "settings/tables/item_ids.h"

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

UINT32 BuildSilentBidiMode(void)
{
#if !VPLX_BUILD_UI && !VPLX_BUILD_GR
    return 8;
#else
    return 4;
#endif
}

BOOL BuildKeepsLockedItemsAtDefaults(void) { return BuildSilentBidiMode() == 8; }
