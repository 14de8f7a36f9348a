// Settings bundles read back: the settings, custom sizes and watermarks of a bundle set.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Reading a bundle's lists the way the user settings file's are read, the section name lent to
// the context's printer-name field for each load. The counts of the bundle's language section
// ("FreeSizeCount", at most 10; "StampCount", at most USET_STAMP_MAX; 0 when absent).
INT32 BundleGetFreeSizeCount(LPCWSTR bundle, LPCWSTR language);
INT32 BundleGetStampCount(LPCWSTR bundle, LPCWSTR language);
// The custom-size items of one section (VSU_CUSTOM_SIZE); the index form first clears items
// 915-919 and loads "FreeSize<slot><language>".
INT32 BundleLoadFreeSizeSection(DriverContext* ctx, LPCWSTR bundle, LPCWSTR section);
INT32 BundleLoadFreeSizeIndex(DriverContext* ctx, LPCWSTR bundle, LPCWSTR language, UINT16 slot);
// The watermark items of one section (VSU_STAMP); the index form loads
// "Stamp<index><language>" and then sets vdmWmID to the index.
INT32 BundleLoadStampSection(DriverContext* ctx, LPCWSTR bundle, LPCWSTR section);
INT32 BundleLoadStampIndex(DriverContext* ctx, LPCWSTR bundle, LPCWSTR language, INT32 index);
// The bundle's language section as settings and printer items; vdmPresentUIMode follows
// vdmUIModeChange. 1.
INT32 BundleLoadSettings(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);
// The bundle's custom sizes and watermarks into the user settings file; 1.
INT32 BundleImportFreeSizes(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);
INT32 BundleImportStamps(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);
VPLX_END_DECLS
