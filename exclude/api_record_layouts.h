// The caller records of the status items: packed, little-endian, every offset and size part of
// the interface. The handlers read and write them through byte offsets (RecU32 and friends,
// api_status_int.h) taken from these layouts, so a record may lie anywhere in the caller's
// memory; the layouts are checked field by field below.
#pragma once
#include <stddef.h>
#include "windows.h"

#pragma pack(push, 1)

// Every status without a record of its own (32 bytes).
typedef struct _ApiStatusValueRecord {
    UINT32 version;
    UINT32 value;  // the main item
    UINT32 second;
    UINT32 third;
    UINT32 fourth;
    UINT32 reserved[2];
    UINT32 switchValue;  // the on/off item of the status's switch; 0 = off
} ApiStatusValueRecord;

// Statuses 39-43, 46, 267, 269 (32 bytes): signed 16-bit values from offset 8 (status 43: red,
// green, blue; a get writes the item and its three colour-object variants).
typedef struct _ApiStatusColorRecord {
    UINT32 version;
    UINT32 reserved;
    INT16 values[12];
} ApiStatusColorRecord;

// Statuses 1 (setting file) and 56 (preset), 824 bytes.
typedef struct _ApiSettingFileRecord {
    UINT32 version;
    char path[260];           // the setting file (status 1)
    char presetName[37];      // out
    char presetComment[513];  // out; backslash-n pairs become CR LF
    BYTE reserved1[2];
    INT32 presetNumber;  // 1-based (status 56); 0 on get = the current preset
    UINT32 reserved2;
} ApiSettingFileRecord;

// Status 10 (job type with its credentials) and 26 (the user id, same layout).
typedef struct _ApiJobRecord {
    UINT32 version;
    UINT32 jobType;  // vdmPrnMethod
    UINT32 flags;    // which fields are given
    char userId[9];
    char jobPassword4[5];
    char storedPassword4[5];
    char ownerName[17];
    char documentName[17];
    char mergeFileName[65];
    char overlayPath[260];
    char jobPassword8[9];     // from version 2
    char storedPassword8[9];  // from version 2
    char documentName8[17];   // version 3, get
    char documentName9[17];
    char storedPassword9[9];
    char documentName10[17];
    char storedPassword10[9];
    BYTE reserved[3];
    UINT32 sharedPrnData;  // from version 3
} ApiJobRecord;

// Status 16 (watermark).
typedef struct _ApiWatermarkRecord {
    UINT32 version;
    UINT32 kind;  // vdmWmKind
    UINT32 position;
    UINT32 opaque;
    UINT32 firstPageOnly;
    UINT32 fontStyle;
    UINT32 effect;
    UINT32 colorCode;
    UINT32 density;
    UINT32 size;  // font points for text, scale for images
    UINT32 angle;
    char text[33];
    char fontName[32];
    char imagePath[260];
    BYTE reserved1[3];
    UINT32 linePitch;  // from version 2
    UINT32 textPattern;
    UINT32 tilePattern;
    UINT32 tileColorCode;
    UINT32 tileDensity;
    UINT32 tileMask;
    UINT32 flags;  // bit 0: tile rotated
    UINT32 hiddenPattern;
    UINT32 reserved2[2];   // cleared by get
    UINT32 twoPlanePrint;  // from version 3
    UINT32 order;
} ApiWatermarkRecord;

// Status 47 (header and footer).
typedef struct _ApiHeaderFooterRecord {
    UINT32 version;
    UINT32 flags;  // bit 0 date, bit 1 page number, bit 2 string
    char fontName[32];
    UINT32 fontSize;
    UINT32 datePosition, dateForm;
    UINT32 pagePosition, pageForm;
    UINT32 stringPosition, stringForm;
    char text[33];
    BYTE reserved[3];
    UINT32 order;  // from version 2
} ApiHeaderFooterRecord;

// Status 50 (driver information), 300 bytes: the text at 8 and the values at 24 and 28 share
// their bytes (which one a sub-command uses is its own); the eight bytes at 32 carry a whole
// 64-bit buffer address for sub-command 248.
typedef struct _ApiDriverInfoRecord {
    UINT32 version;
    UINT32 subCommand;
    union {
        char text[32];
        struct {
            BYTE reserved[16];
            UINT32 value24;
            UINT32 value28;
            UINT64 address;
        } values;
    } u;
    char text40[21];
    BYTE reserved[239];
} ApiDriverInfoRecord;

// Status 55 (copy protection), 172 bytes.
typedef struct _ApiCopyProtectRecord {
    UINT32 version;
    UINT32 mode;
    UINT32 color;
    UINT32 density;
    UINT32 tileMask;
    UINT32 switchPattern;
    char text[65];
    char fontName[35];
    UINT32 fontSize;
    UINT32 fontStyle;
    UINT32 angle;
    UINT32 position;
    UINT32 linePitch;
    UINT32 reversed;
    UINT32 edge;  // 0 none, 3 outline, 255 white background
    BYTE reserved[20];
} ApiCopyProtectRecord;

// Status 59 (user authentication), 524 bytes.
typedef struct _ApiAuthRecord {
    UINT32 version;
    UINT32 mode;  // get
    char userName[257];
    char password[259];
} ApiAuthRecord;

// Status 60 (authentication mode and network key), 44 bytes.
typedef struct _ApiAuthKeyRecord {
    UINT32 version;
    UINT32 mode;  // 0 off, 1 on, 2 on with secure mode
    char networkKey[33];
    BYTE reserved[3];
} ApiAuthKeyRecord;

// Status 63 (a tray's settings), 56 bytes.
typedef struct _ApiTrayInfoRecord {
    UINT32 version;
    UINT32 trayId;  // in
    UINT32 paper;
    UINT32 orientation;
    UINT32 media;
    UINT32 lock;
    INT32 limits1[4];  // the tray's custom-size limits of kind 1, display units
    INT32 limits2[4];  // of the other kind
} ApiTrayInfoRecord;

// Status 67 (chapters).
typedef struct _ApiChapterRecord {
    UINT32 version;
    UINT32 chapterSwitch;
    UINT32 operation;  // 0 none, 1 add, 2 delete, 3 clear
    UINT32 count;
    UINT32 number;  // 1-based
    UINT32 startPage;
    UINT32 kind;
    UINT32 tray;
    UINT32 print;
    UINT32 endPage;  // from version 2
} ApiChapterRecord;

#pragma pack(pop)

#define API_RECORD_OFFSET(record, field) ((UINT32)offsetof(record, field))
#define API_RECORD_FIELD_BYTES(record, field) ((UINT32)sizeof(((record*)0)->field))

static_assert(sizeof(ApiStatusValueRecord) == 32 && offsetof(ApiStatusValueRecord, switchValue) == 28, "value record");
static_assert(sizeof(ApiStatusColorRecord) == 32 && offsetof(ApiStatusColorRecord, values) == 8, "colour record");
static_assert(sizeof(ApiSettingFileRecord) == 824 && offsetof(ApiSettingFileRecord, presetName) == 264 &&
                  offsetof(ApiSettingFileRecord, presetComment) == 301 &&
                  offsetof(ApiSettingFileRecord, presetNumber) == 816,
              "setting-file record");
static_assert(offsetof(ApiJobRecord, userId) == 12 && offsetof(ApiJobRecord, jobPassword4) == 21 &&
                  offsetof(ApiJobRecord, storedPassword4) == 26 && offsetof(ApiJobRecord, ownerName) == 31 &&
                  offsetof(ApiJobRecord, documentName) == 48 && offsetof(ApiJobRecord, mergeFileName) == 65 &&
                  offsetof(ApiJobRecord, overlayPath) == 130 && offsetof(ApiJobRecord, jobPassword8) == 390 &&
                  offsetof(ApiJobRecord, storedPassword8) == 399 && offsetof(ApiJobRecord, documentName8) == 408 &&
                  offsetof(ApiJobRecord, documentName9) == 425 && offsetof(ApiJobRecord, storedPassword9) == 442 &&
                  offsetof(ApiJobRecord, documentName10) == 451 && offsetof(ApiJobRecord, storedPassword10) == 468 &&
                  offsetof(ApiJobRecord, sharedPrnData) == 480 && sizeof(ApiJobRecord) == 484,
              "job record");
static_assert(offsetof(ApiWatermarkRecord, angle) == 40 && offsetof(ApiWatermarkRecord, text) == 44 &&
                  offsetof(ApiWatermarkRecord, fontName) == 77 && offsetof(ApiWatermarkRecord, imagePath) == 109 &&
                  offsetof(ApiWatermarkRecord, linePitch) == 372 && offsetof(ApiWatermarkRecord, hiddenPattern) == 400 &&
                  offsetof(ApiWatermarkRecord, reserved2) == 404 && offsetof(ApiWatermarkRecord, twoPlanePrint) == 412 &&
                  offsetof(ApiWatermarkRecord, order) == 416 && sizeof(ApiWatermarkRecord) == 420,
              "watermark record");
static_assert(offsetof(ApiHeaderFooterRecord, fontSize) == 40 && offsetof(ApiHeaderFooterRecord, datePosition) == 44 &&
                  offsetof(ApiHeaderFooterRecord, pagePosition) == 52 &&
                  offsetof(ApiHeaderFooterRecord, stringPosition) == 60 && offsetof(ApiHeaderFooterRecord, text) == 68 &&
                  offsetof(ApiHeaderFooterRecord, order) == 104 && sizeof(ApiHeaderFooterRecord) == 108,
              "header and footer record");
static_assert(offsetof(ApiDriverInfoRecord, u.text) == 8 && offsetof(ApiDriverInfoRecord, u.values.value24) == 24 &&
                  offsetof(ApiDriverInfoRecord, u.values.value28) == 28 &&
                  offsetof(ApiDriverInfoRecord, u.values.address) == 32 && offsetof(ApiDriverInfoRecord, text40) == 40 &&
                  sizeof(ApiDriverInfoRecord) == 300,
              "driver-information record");
static_assert(offsetof(ApiCopyProtectRecord, text) == 24 && offsetof(ApiCopyProtectRecord, fontName) == 89 &&
                  offsetof(ApiCopyProtectRecord, fontSize) == 124 && offsetof(ApiCopyProtectRecord, edge) == 148 &&
                  sizeof(ApiCopyProtectRecord) == 172,
              "copy-protect record");
static_assert(offsetof(ApiAuthRecord, userName) == 8 && offsetof(ApiAuthRecord, password) == 265 &&
                  sizeof(ApiAuthRecord) == 524,
              "authentication record");
static_assert(offsetof(ApiAuthKeyRecord, networkKey) == 8 && sizeof(ApiAuthKeyRecord) == 44, "network-key record");
static_assert(offsetof(ApiTrayInfoRecord, limits1) == 24 && offsetof(ApiTrayInfoRecord, limits2) == 40 &&
                  sizeof(ApiTrayInfoRecord) == 56,
              "tray record");
static_assert(offsetof(ApiChapterRecord, endPage) == 36 && sizeof(ApiChapterRecord) == 40, "chapter record");
