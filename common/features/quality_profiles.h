// Print quality and colour profiles without windows: the per-user list of up to 16 colour
// profiles in the user settings file, the profile-file check, the computed settings of the
// profile dialogs, the colour-matching values that name a profile, and the module's query and
// event callbacks of the builds without a user interface.
//
// The list lives in the display language's section of the user settings file ("CmmCount",
// "CmmDefault", "CmmMax") with one section "ColorMatching<n><language>" per entry holding its
// display name and file path. An entry is edited through the two settings of the profile
// dialogs (the profile name and path); every helper re-reads the file. "CmmMax" is clamped to
// PG_QUALITY_PROFILE_LIMIT, the number of user-profile values the matching settings have.
#pragma once
#include "settings/context/context.h"

#define PG_QUALITY_PROFILE_LIMIT 16
#define PG_QUALITY_PROFILE_FIRST_VALUE 200  // stored value of user profile 0
#define PG_QUALITY_PROFILE_TEXT_CHARS 261

// The remembered colour-matching values: slot 0 vdmColorMatchingMode, 1-3 the text, line-art
// and image settings; mask bits 1, 2, 4, 8 mark the filled slots.
typedef struct _PgQualityRemembered {
    BYTE values[4];
    BYTE mask;
} PgQualityRemembered;

// Event 56, asked by a picture preview: the shift of the picture's value. The module answers for
// the toner-save density preview (control 3039) and leaves shift as it is for other values.
typedef struct _PgQualityPictureEvent {
    ControlRow* control;
    UINT64 pictureId;
    INT64 shift;
} PgQualityPictureEvent;
// Event 58, asked by a slider: reverse 1 when its position runs opposite to its value (the
// three toner-save density sliders 3032, 3035, 3038).
typedef struct _PgQualitySliderEvent {
    ControlRow* control;
    UINT64 reverse;
} PgQualitySliderEvent;

VPLX_BEGIN_DECLS
// 1 when the file opens and its header carries the driver's profile signature (CMM "VXMS",
// class "prtr", colour space "RGB ", "acsp", maker "ZAND"); 0 otherwise, a file shorter than
// the 52 header bytes included.
BOOL PgQualityCheckProfileFile(LPCWSTR path);
// The same test on header bytes in memory.
BOOL PgQualityCheckProfileHeader(const BYTE* bytes, SIZE_T size);

// "CmmCount" (0 when absent, never above the maximum), "CmmDefault" (4), "CmmMax" (16, at most
// PG_QUALITY_PROFILE_LIMIT).
INT32 PgQualityProfileCount(DriverContext* ctx);
INT32 PgQualityProfileDefaultCount(DriverContext* ctx);
INT32 PgQualityProfileMax(DriverContext* ctx);
BOOL PgQualitySetProfileCount(DriverContext* ctx, INT32 count);
// "ColorMatching%d%s" of an entry and the language code, sanitised, into buf (at least
// PG_QUALITY_PROFILE_SECTION_CHARS).
#define PG_QUALITY_PROFILE_SECTION_CHARS 64
void PgQualityFormatProfileSection(DriverContext* ctx, INT32 index, LPWSTR buf);
// Entry index into the profile name and path settings (an index at or above the count loads
// entry 0; a negative one empties both). FALSE when the settings are missing.
BOOL PgQualityLoadProfileEntry(DriverContext* ctx, INT32 index);
// Removes entry index: the later entries move down one, the count drops by one.
void PgQualityDeleteProfileEntry(DriverContext* ctx, INT32 index);
// Adds an entry from the two settings when the list is not full. FALSE when it is.
BOOL PgQualityAddProfileEntry(DriverContext* ctx);
// The profile a colour-matching setting holds (value - 200 when below the count), else -1.
INT32 PgQualityProfileIndexOfSetting(DriverContext* ctx, UINT16 id);
// Remembers the active colour-matching value into the work area's slots.
void PgQualityRememberMatchingMode(DriverContext* ctx);
const PgQualityRemembered* PgQualityGetRemembered(DriverContext* ctx);
// Computed settings 1292-1307: 1292 the selected profile is a driver profile, 1293 the list is
// full, 1294 the profile file passes the check (checkFile FALSE: every file passes); 0 else.
INT32 PgQualityComputed(DriverContext* ctx, UINT16 id, BOOL checkFile);
// The property sheet's query callback: the re-binding codes 100-110 of the adjustment
// controls, 308 (no density type), 310 and 325 (apply or save the user quality set in use),
// 311 (its name again), then every code PgQualityQuery answers. The list selections and page
// refreshes that go with them are the pages' own.
INT32 PgQualityQuerySheet(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// The module's callbacks of the builds without a user interface.
INT32 PgQualityQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgQualityEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
