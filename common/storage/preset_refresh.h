// The one-time refresh of the user's preset list.
#pragma once
#include "settings/context/context.h"

// Modes: the document sheets open (0), after the device sheets were applied and other forced
// calls (1), the device sheets open (2).
enum { PRESET_REFRESH_MODE_DOCUMENT = 0, PRESET_REFRESH_MODE_APPLIED = 1, PRESET_REFRESH_MODE_DEVICE = 2 };
// What the user-interface library adds: the installed-options page opened modally after its
// notice (1 when closed with OK), the notice alone, and the question before entries are
// dropped (1 to go on). A NULL entry: the page is never confirmed, no notice, no question.
typedef struct _PresetRefreshUi {
    INT32 (*optionsPage)(DriverContext* ctx);
    void (*notice)(DriverContext* ctx);
    INT32 (*askDrop)(DriverContext* ctx);
} PresetRefreshUi;

VPLX_BEGIN_DECLS
PresetRefreshUi PresetSetRefreshUi(const PresetRefreshUi* ui);
// TRUE while the one-time preset refresh shows the installed-options page (optionsPage above).
BOOL PresetRefreshShowsOptions(DriverContext* ctx);
// 1 when the preset file, loaded silently into the settings (put back afterwards), leaves no
// alert of the preset control's rule; 0 when it does or memory fails.
INT32 PresetCheckNoConflict(LPCWSTR file, DriverContext* ctx);
// Checks the user's list against the default setting file's shipped presets ("DefaultVsu" of
// the printer section): user copies whose conditions now fail and own files that now conflict
// are dropped (with the question when the mode's low byte asks), the rest keep their order, and
// the shipped presets that now apply are appended. 0 when the default file, its list or an
// entry is missing, or the user declines; the list is then unchanged.
INT32 PresetRefreshRun(DriverContext* ctx, INT32 mode);
// The refresh once per printer (the preset refresh handler of the settings library): after it
// ran, "PresetRefresh" is 1 in the printer section and as printer data. Always 1.
INT32 PresetRefreshStep(DriverContext* ctx, INT32 mode);
VPLX_END_DECLS
