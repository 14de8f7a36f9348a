// The capability handlers that are not shared by kind: each answers one id (or a pair) from its
// own rule. The rows of api_caps_rows.cpp name them.
#pragma once
#include "api_caps.h"

#define API_CAPS_HANDLER(name) INT32 name(DriverContext* ctx, ApiHandle h, const ApiCapsRow* row, void* buffer)

VPLX_BEGIN_DECLS
API_CAPS_HANDLER(ApiCapsOne);
API_CAPS_HANDLER(ApiCapsColorDevice);   // 8
API_CAPS_HANDLER(ApiCapsLandscape);     // 9
API_CAPS_HANDLER(ApiCapsPaperCodes);    // 10
API_CAPS_HANDLER(ApiCapsPaperNames);    // 11
API_CAPS_HANDLER(ApiCapsPaperSizes);    // 12
API_CAPS_HANDLER(ApiCapsExtent16);      // 13, 14
API_CAPS_HANDLER(ApiCapsMaxCopies);     // 17
API_CAPS_HANDLER(ApiCapsPrintMethods);  // 18
API_CAPS_HANDLER(ApiCapsScaleKind);     // 19
API_CAPS_HANDLER(ApiCapsScaleRange);    // 20, 21
API_CAPS_HANDLER(ApiCapsCollate);       // 22
API_CAPS_HANDLER(ApiCapsMark);          // 23
API_CAPS_HANDLER(ApiCapsDuplex);        // 25
API_CAPS_HANDLER(ApiCapsStampKinds);    // 30
API_CAPS_HANDLER(ApiCapsStampIds);      // 32
API_CAPS_HANDLER(ApiCapsStampNames);    // 33
API_CAPS_HANDLER(ApiCapsHasRange);      // 34
API_CAPS_HANDLER(ApiCapsEmulations);    // 45
API_CAPS_HANDLER(ApiCapsCompanion);     // 49
API_CAPS_HANDLER(ApiCapsHardDisk);      // 50, 51
API_CAPS_HANDLER(ApiCapsResolutions);   // 54
// The ids of the offered resolutions (CapsEnumResolutions in its id form) into the buffer (NULL
// counts): the count.
INT32 CapsResolutionIds(DriverContext* ctx, INT32* buffer);
API_CAPS_HANDLER(ApiCapsMarkPaperTypes);     // 56
API_CAPS_HANDLER(ApiCapsFuncBit2);           // 57
API_CAPS_HANDLER(ApiCapsColorModes);         // 61
API_CAPS_HANDLER(ApiCapsEnabledIfCap);       // 66, 67, 109 (arg: the capability that must be nonzero)
API_CAPS_HANDLER(ApiCapsSelectableIfCap);    // 107
API_CAPS_HANDLER(ApiCapsFoldKinds);          // 75
API_CAPS_HANDLER(ApiCapsSeparationCycle);    // 76
API_CAPS_HANDLER(ApiCapsTwoPlaneStamp);      // 77
API_CAPS_HANDLER(ApiCapsAuthentication);     // 82
API_CAPS_HANDLER(ApiCapsPresetNumbers);      // 85
API_CAPS_HANDLER(ApiCapsPresetNames);        // 86
API_CAPS_HANDLER(ApiCapsAuthModeValue);      // 89
API_CAPS_HANDLER(ApiCapsAuthModes);          // 92
API_CAPS_HANDLER(ApiCapsLoadShareGroups);    // 93
API_CAPS_HANDLER(ApiCapsVersionAbove);       // 74, 95 (arg: the version it must exceed)
API_CAPS_HANDLER(ApiCapsAnyMediaOffered);    // 98
API_CAPS_HANDLER(ApiCapsChapterMax);         // 100
API_CAPS_HANDLER(ApiCapsDuplexTypes);        // 103, 104
API_CAPS_HANDLER(ApiCapsNupTypes);           // 105
API_CAPS_HANDLER(ApiCapsNupTypesAllKinds);   // 106
API_CAPS_HANDLER(ApiCapsOfferedIfCap);       // 110
API_CAPS_HANDLER(ApiCapsFuncBit9);           // 118
API_CAPS_HANDLER(ApiCapsExtent32);           // 124, 125
API_CAPS_HANDLER(ApiCapsFolding);            // 126
API_CAPS_HANDLER(ApiCapsUserMacros);         // 271
API_CAPS_HANDLER(ApiCapsUserMacroNames);     // 272
API_CAPS_HANDLER(ApiCapsTonerSavePage);      // 274
API_CAPS_HANDLER(ApiCapsTonerSaveValues);    // 275
API_CAPS_HANDLER(ApiCapsColorMatching);      // 276
API_CAPS_HANDLER(ApiCapsIcmIfMatching);      // 277, 278, 279
API_CAPS_HANDLER(ApiCapsMatchingModes);      // 281
API_CAPS_HANDLER(ApiCapsMatchingModeNames);  // 282
API_CAPS_HANDLER(ApiCapsStoredValue);        // 0x30000 (the row's item, stored)
// The largest copy count: the maximum of dmCopies' numeric record when its node is numeric,
// else the model record's maximum.
VPLX_END_DECLS
