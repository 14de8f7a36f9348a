// Settings bundles: the names of a bundle set, its export from a printer's settings and lists,
// and its deletion by the list file beside the saved setting file.
#pragma once
#include "settings/context/context.h"

#define BUNDLE_CODE_CHARS 6

VPLX_BEGIN_DECLS
// ((((year - 1970) x 372 + (month - 1) x 31 + day - 1) x 24 + hour) x 60 + minute) x 60 +
// second, in 32-bit arithmetic.
UINT32 BundleTimeValue(const SYSTEMTIME* time);
// The six lowest base-36 digits ('0'-'9', 'A'-'Z', most significant first) and a terminator
// into code (at least BUNDLE_CODE_CHARS + 1 characters).
void BundleEncodeBase36(UINT32 value, LPWSTR code);
// The six code characters raised or lowered by one in base 36 in place; a carry or borrow out
// of the first digit is lost (ZZZZZZ + 1 = 000000).
void BundleIncrementBase36(LPWSTR code);
void BundleDecrementBase36(LPWSTR code);
// '0'-'9' for entries 0-9, then 'A' + (index - 10) up to 'Z'; 0 for an index outside 0-35.
WCHAR BundleEntryDigit(INT32 index);
// Creates the bundle folder (data directory "\vplx\" + local time + the saved file's base name,
// "_n" added while a folder of that name exists) and writes the bundle file path into out
// (MAX_PATH characters). FALSE, out empty, when the data directory is unknown or so long that
// the names would not fit, or a folder cannot be created. The folder holds the mark
// "~export.tmp" (naming the list file) until BundleExport has written it whole and the list
// file names it; first the folders that exports killed before that left behind are mended: a
// marked folder loses its mark when its list file names it and is removed otherwise, an empty
// folder is removed. The caller holds the named
// mutex from here to the end of the export, so that no marked folder it finds is in use.
BOOL BundleMakeExportPath(LPCWSTR savedPath, LPWSTR out, DriverContext* ctx);
// Writes the bundle file's lists and sections and the preset and quality members, writes the
// list file (whole under a private name, then renamed into place) and takes the folder's work
// mark away; 0 at the first failing step (the caller deletes the folder). Its steps follow.
INT32 BundleExport(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx);
// [ScenarioInstallData] of the file: "DriverType" VPLX, "VsuFileOSVersion" 1, "DriverVersion"
// (the driver version text), "DrvInst" (the printer's driver name) and, when defaultVsuName is
// not NULL, "DefaultVsuName"; 0 when a write fails.
INT32 BundleWriteScenarioHeader(LPCWSTR file, LPCWSTR defaultVsuName, DriverContext* ctx);
// The bundle file's language section: "NumDeficonfiles"/"Deficonfiles%u" and
// "NumDefqualityfiles"/"Defqualityfiles%u" ("%sysdir%" and the member's name), the setting-file
// header, the printer-property items, "FreeSizeCount" 10 with the custom-size sections the user
// saved and "StampCount" with every watermark section below it (each copied whole from the user
// settings file; a missing watermark section fails), then the scenario header with
// "DefaultVsuName" = savedPath. 0 at the first failure.
INT32 BundleWriteMain(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx);
// One member per preset entry below "Count" ("V<code><digit>.vsd"): the entry file's printer
// section as the language section with "setname" and "setcomment", its [condition] and
// [disable] when it has them, the scenario header. 0 at the first entry whose file gives no
// section or whose copy fails.
INT32 BundleWritePresets(LPCWSTR bundlePath, DriverContext* ctx);
// The same for the quality entries below "QualityCount" ("V<next code><digit>.vsq", with
// "qualityname").
INT32 BundleWriteQualities(LPCWSTR bundlePath, DriverContext* ctx);
// The list file beside the saved file: "ZANDOVPLXDriverFileList" 1, "DefaultVsu" = the bundle
// file, "OtherFiles%d" the preset members then the quality members, the scenario header.
INT32 BundleWriteFileList(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx);
// The list file beside the saved file (the three characters after the name's last '.' become
// "lst"; a name without '.' gets ".lst"); FALSE when it does not fit.
BOOL BundleListFilePath(LPCWSTR savedPath, LPWSTR out);
// Deletes every file of the folder of the given file and then the folder; the removal's result,
// 0 when nothing was deleted.
INT32 BundleDeleteFolder(LPCWSTR fileInFolder);
// When the list file exists: deletes the bundle folder it names (only a folder that lies in a
// "vplx" folder and holds a bundle file "V<code>1.vsb"), then the list file; 1.
INT32 BundleDeleteByList(LPCWSTR savedPath);
VPLX_END_DECLS
