// The user's quality list: its entries, saves and re-saves.
#pragma once
#include "settings/context/context.h"
#include "storage/list_edit.h"

VPLX_BEGIN_DECLS
// "QualityCount" of the list section (default 0).
INT32 UsetGetQualityCount(DriverContext* ctx);
// The key of quality entry n: "QualityList%d" for its file (LIST_KEY_FILE), "Name" appended for
// LIST_KEY_NAME; returns buf (at least USET_QUALITY_LIST_KEY_CHARS characters).
#define USET_QUALITY_LIST_KEY_CHARS 32
LPWSTR UsetFormatQualityListKey(LPWSTR buf, INT32 n, INT32 kind);
// A quality entry named `name` with a new quality file of the current settings
// (ListSaveNewEntry with VSU_QUALITY); its index, or -1 with nothing written.
INT32 UsetSaveNewQualityEntry(DriverContext* ctx, LPCWSTR name);
// Entry n = "QualityCount": file and "Name", then "QualityCount" = n + 1 (the user settings file
// of the context's printer and driver records), in one list edit. 1 when written.
INT32 UsetAppendQualityEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name);
// UsetAppendQualityEntry with "NoName" for a missing or empty name; 1.
INT32 QualityAppendEntry(void* ignored, LPCWSTR file, LPCWSTR name, void* ignored2, DriverContext* ctx);
// "QualityCount" = 0; 1 when written.
INT32 UsetClearQualityList(DriverContext* ctx);
// Saves the current settings into the entry's file (VsuSaveFile with VSU_QUALITY), then item 927
// as the entry's "Name" (only when the file was written); the save's result.
INT32 UsetSaveQualityIndex(DriverContext* ctx, INT32 index);
INT32 UsetSaveQualitySettingsIndex(DriverContext* ctx, INT32 index);
// The installed copy of the entry's file (the user-copy directory, extension "vsq"): its language
// section loaded (VSU_LANGUAGE | VSU_QUALITY), then the entry's "Name" into item 927; the load's
// result (0 without a copy).
INT32 UsetReloadQualityFromVsq(DriverContext* ctx, INT32 index);
// Item 927 := "qualityname" of the installed copy's language section (empty when missing); 1.
INT32 UsetReloadQualityName(DriverContext* ctx, INT32 index);
// Every entry below "QualityCount": installed copy, the user's file on top, saved again. The
// settings are as before. 1, or 0 when the history cannot be pushed.
INT32 UsetResaveQualityList(DriverContext* ctx);
// A refused quality file: the data directory's copy (extension "vsq") copied over it and its
// quality settings read again. FALSE when there is no copy.
BOOL UsetRestoreQualityFile(DriverContext* ctx, LPCWSTR file);
VPLX_END_DECLS
