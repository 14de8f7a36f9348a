// kolstat64: the per-model status data library of the printer's status monitor. The monitor
// loads it, gathers what it learns of a printer in a PrnInfoEx record (from its port monitor's
// PMInfo records and from the answers to the PJL queries built here), and asks for the text
// and picture of the printer's most urgent state, localised names, and version constants.
//
// Every record and container below crosses the library boundary: offsets and sizes are fixed.
// Texts are ANSI (the code page of the selected language for the status texts). The exports
// return TRUE/FALSE (or a pointer) and report through the thread's last error: 0 on success,
// ERROR_INVALID_PARAMETER, ERROR_NOT_ENOUGH_MEMORY, ERROR_INSUFFICIENT_BUFFER or the
// library's own codes below.
#pragma once
#include <windows.h>

#define PAT_ERROR_UNKNOWN_LANGUAGE 0x20000001u  // no such language, or no code page for it
#define PAT_ERROR_NOT_ANSWERED 0x20000002u      // the answer does not answer the query
#define PAT_ERROR_NO_COLOURS 0x20000003u        // the model has no palette colours
#define PAT_ERROR_MISSING 0x2000FFFFu           // a table row, string or resource is missing

// --- typed containers -----------------------------------------------------------------------
// One node: a 48-byte head followed by its data, allocated from the global heap in one block.
typedef struct PatNode {
    DWORD id;
    DWORD reserved0;
    struct PatNode* parent;
    struct PatNode* firstChild;
    struct PatNode* nextSibling;
    struct PatNode* lastChild;
    DWORD length;  // bytes of data after the head
    DWORD reserved1;
} PatNode;
static_assert(sizeof(PatNode) == 48, "container head is 48 bytes");
static_assert(offsetof(PatNode, firstChild) == 16 && offsetof(PatNode, lastChild) == 32 && offsetof(PatNode, length) == 40,
              "container head offsets");
#define PAT_NODE_DATA(node) ((BYTE*)(node) + sizeof(PatNode))

typedef PatNode QueryInfo;   // root 1: child 1002 (device-id request), child 1000 (PJL query text)
typedef PatNode StatusData;  // root 10: children 1-5, each an 8-byte pointer to a PrnInfoEx

#define PAT_ID_QUERY 1
#define PAT_ID_ANSWER 2
#define PAT_ID_ANSWER_EMULATION 3
#define PAT_ID_STATUS 10
#define PAT_ID_PJL_TEXT 1000
#define PAT_ID_DEVICE_ID 1002

// --- printer-information record ---------------------------------------------------------------
// Lists of the record: singly linked nodes from the global heap with a 16-bit id at +12.
typedef struct PrnListNode {
    struct PrnListNode* next;
    DWORD reserved;
    WORD id;
} PrnListNode;

typedef struct PrnEngineState {  // "pEngineStatus", 280 bytes
    struct PrnEngineState* next;
    DWORD reserved;
    WORD id;  // low 16 bits of the code
    WORD pad;
    DWORD code;
    CHAR text[260];
} PrnEngineState;

typedef struct PrnEmulation {  // "pLoadedEmul", 32 bytes
    struct PrnEmulation* next;
    DWORD reserved;
    WORD id;
    CHAR version[16];
    WORD pad;
} PrnEmulation;

typedef struct PrnSimpleNode {  // "pLoadedFont", "pDeviceInfo": 16 bytes
    struct PrnSimpleNode* next;
    DWORD reserved;
    WORD id;
    WORD pad;
} PrnSimpleNode;

typedef struct PrnTray {  // "pTrayInfo", 24 bytes
    struct PrnTray* next;
    DWORD reserved;
    WORD id;  // 3 Tray 1, 4 Tray 2, 5 Tray 3, 1 Bypass Tray
    WORD paperSize;
    WORD paperLevel;  // percent
    WORD media;
    DWORD flags;  // PRN_TRAY_LOCKED, PRN_TRAY_FRONT_COVER
} PrnTray;
#define PRN_TRAY_LOCKED 0x1
#define PRN_TRAY_FRONT_COVER 0x4

typedef struct PrnOutBin {  // "pOutBinInfo", 16 bytes
    struct PrnOutBin* next;
    DWORD reserved;
    WORD id;     // 1 Standard Tray
    WORD state;  // 0 ready, 1 paper present, 2 full
} PrnOutBin;

typedef struct PrnEmulUnique {  // "pEmulUniqInfo", 64 bytes
    struct PrnEmulUnique* next;
    DWORD reserved;
    WORD id;
    WORD pad;
    DWORD memoryUse;  // 1 PAGE, 2 USER
    CHAR other[33];
    BYTE pad2[3];
    DWORD imageRotation;  // 1 POSSIBLE, 2 IMPOSSIBLE
    DWORD pad3;
} PrnEmulUnique;

typedef struct PrnValueNode {  // "pCounterInfo", "pSupplyInfo": 24 bytes
    struct PrnValueNode* next;
    DWORD reserved;
    WORD id;
    WORD pad;
    DWORD value;
    DWORD pad2;
} PrnValueNode;

static_assert(sizeof(PrnEngineState) == 280 && offsetof(PrnEngineState, code) == 16 && offsetof(PrnEngineState, text) == 20,
              "engine-state node");
static_assert(sizeof(PrnEmulation) == 32 && offsetof(PrnEmulation, version) == 14, "emulation node");
static_assert(sizeof(PrnSimpleNode) == 16 && offsetof(PrnSimpleNode, id) == 12, "simple node");
static_assert(sizeof(PrnTray) == 24 && offsetof(PrnTray, paperSize) == 14 && offsetof(PrnTray, paperLevel) == 16 &&
                  offsetof(PrnTray, media) == 18 && offsetof(PrnTray, flags) == 20,
              "tray node");
static_assert(sizeof(PrnOutBin) == 16 && offsetof(PrnOutBin, state) == 14, "output-bin node");
static_assert(sizeof(PrnEmulUnique) == 64 && offsetof(PrnEmulUnique, memoryUse) == 16 &&
                  offsetof(PrnEmulUnique, other) == 20 && offsetof(PrnEmulUnique, imageRotation) == 56,
              "emulation-unique node");
static_assert(sizeof(PrnValueNode) == 24 && offsetof(PrnValueNode, value) == 16, "counter node");

#define PRN_INFO_EX_MIN_SIZE 404
#define PRN_INFO_EX_FIXED_SIZE 288  // the part this library reads and writes

// The caller allocates it (size at least 404) and owns it; the texts and nodes in it come from
// the global heap and are freed by whoever discards the record. The library reads and writes
// only its first 288 bytes, so a record of exactly 404 bytes serves as well as this declaration
// (which alignment rounds up to 408).
typedef struct PrnInfoEx {
    DWORD size;
    DWORD reserved0;
    DWORD engineCount;
    DWORD reserved1;
    PrnEngineState* engineStates;  // "pEngineStatus"
    CHAR* modelName;               // "pModelName"
    CHAR* makerName;               // "pMakerName"
    CHAR* description;             // "pDescription"
    CHAR* sysVersion;              // "pSYSVersion"
    CHAR* mainProgVersion;         // "pMainProgVersion"
    CHAR* vpsVersion;              // "pVPSVersion"
    DWORD memoryKB;
    BYTE online;
    BYTE modelIndex;  // 255 unknown
    BYTE offline;
    BYTE error;
    BYTE statusBit22;
    BYTE noResponse;
    BYTE reserved2[2];
    DWORD emulationField;
    DWORD emulationCount;
    DWORD reserved3;
    PrnEmulation* emulations;  // "pLoadedEmul"
    DWORD fontCount;
    DWORD reserved4;
    PrnSimpleNode* fonts;  // "pLoadedFont"
    DWORD trayField;
    DWORD trayCount;
    PrnTray* trays;  // "pTrayInfo"
    DWORD outBinField;
    DWORD outBinCount;
    PrnOutBin* outBins;  // "pOutBinInfo"
    DWORD deviceInfoCount;
    DWORD reserved5;
    PrnSimpleNode* deviceInfo;  // "pDeviceInfo": 16 bypass, 105 Tray 2 unit, 106 Tray 3 unit, 1 duplex, 3 disk
    DWORD emulUniqueCount;
    DWORD reserved6;
    PrnEmulUnique* emulUnique;  // "pEmulUniqInfo"
    BYTE reserved7[36];
    DWORD counterCount;
    PrnValueNode* counters;  // "pCounterInfo"
    DWORD supplyCount;
    DWORD reserved8;
    PrnValueNode* supplies;  // "pSupplyInfo"
    DWORD colourCorrectionCount;
    DWORD reserved9;
    PrnListNode* colourCorrection;  // "pColorCorrection"
    DWORD customMediaCount;
    DWORD reserved10;
    PrnListNode* customMedia;  // "pCustomMediaInfo"
    DWORD option2008;
    DWORD reserved11;
    BYTE monitorPart[PRN_INFO_EX_MIN_SIZE - PRN_INFO_EX_FIXED_SIZE];  // the monitor's own fields
} PrnInfoEx;
static_assert(offsetof(PrnInfoEx, engineCount) == 8 && offsetof(PrnInfoEx, engineStates) == 16 &&
                  offsetof(PrnInfoEx, modelName) == 24 && offsetof(PrnInfoEx, vpsVersion) == 64 &&
                  offsetof(PrnInfoEx, memoryKB) == 72 && offsetof(PrnInfoEx, online) == 76 &&
                  offsetof(PrnInfoEx, modelIndex) == 77 && offsetof(PrnInfoEx, noResponse) == 81 &&
                  offsetof(PrnInfoEx, emulationField) == 84 && offsetof(PrnInfoEx, emulationCount) == 88 &&
                  offsetof(PrnInfoEx, emulations) == 96 && offsetof(PrnInfoEx, fontCount) == 104 &&
                  offsetof(PrnInfoEx, fonts) == 112 && offsetof(PrnInfoEx, trayField) == 120 &&
                  offsetof(PrnInfoEx, trayCount) == 124 && offsetof(PrnInfoEx, trays) == 128 &&
                  offsetof(PrnInfoEx, outBinField) == 136 && offsetof(PrnInfoEx, outBinCount) == 140 &&
                  offsetof(PrnInfoEx, outBins) == 144 && offsetof(PrnInfoEx, deviceInfoCount) == 152 &&
                  offsetof(PrnInfoEx, deviceInfo) == 160 && offsetof(PrnInfoEx, emulUniqueCount) == 168 &&
                  offsetof(PrnInfoEx, emulUnique) == 176 && offsetof(PrnInfoEx, counterCount) == 220 &&
                  offsetof(PrnInfoEx, counters) == 224 && offsetof(PrnInfoEx, supplyCount) == 232 &&
                  offsetof(PrnInfoEx, supplies) == 240 && offsetof(PrnInfoEx, colourCorrection) == 256 &&
                  offsetof(PrnInfoEx, customMediaCount) == 264 && offsetof(PrnInfoEx, customMedia) == 272 &&
                  offsetof(PrnInfoEx, option2008) == 280 && offsetof(PrnInfoEx, monitorPart) == 288 &&
                  sizeof(PrnInfoEx) >= PRN_INFO_EX_MIN_SIZE,
              "PrnInfoEx layout");

// --- the port monitor's records (PMInfo) --------------------------------------------------------
// Every pointer may be NULL or all ones (absent). A count list holds the number of records and
// an array of pointers to them.
typedef struct PMCountList {
    DWORD count;
    DWORD reserved;
    void** records;
} PMCountList;
#define PM_ABSENT(p) ((p) == NULL || (ULONG_PTR)(p) == ~(ULONG_PTR)0)

// Layout of kind 1, tag 'd'.
typedef struct PMInfoD {
    DWORD* statusBits;
    PMCountList* fonts;       // PMFontRecord
    PMCountList* emulations;  // PMEmulationRecord
    void* reserved[3];
    PMCountList* engineStates;  // PMEngineRecord
} PMInfoD;
typedef struct PMFontRecord {
    CHAR* name;
} PMFontRecord;
typedef struct PMEmulationRecord {
    void* reserved;
    CHAR* version;
    CHAR* name;
} PMEmulationRecord;
typedef struct PMEngineRecord {
    DWORD reserved;
    DWORD code;
    CHAR* text;
    INT severity;
    DWORD pad;
} PMEngineRecord;
static_assert(offsetof(PMInfoD, engineStates) == 48 && offsetof(PMEmulationRecord, version) == 8 &&
                  offsetof(PMEmulationRecord, name) == 16 && offsetof(PMEngineRecord, code) == 4 &&
                  offsetof(PMEngineRecord, text) == 8 && offsetof(PMEngineRecord, severity) == 16,
              "PMInfo d");

// Layout of kind 0x8000, tag 'h'.
typedef struct PMDeviceRecord {
    CHAR* modelName;
    CHAR* sysVersion;
    DWORD memoryBytes;
    DWORD pad;
    CHAR* makerName;
} PMDeviceRecord;
typedef struct PMTrayRecordA {
    CHAR* name;
    DWORD levelBits;
    BYTE reserved0[20];
    DWORD width, length;  // millimetres; all ones unknown
    BYTE reserved1[16];
    CHAR* mediaName;
    BYTE reserved2[24];
    DWORD mediaBits;
    DWORD reserved3;
    INT* extendedMediaBits;
    DWORD reserved4;
    DWORD trayFlags;
} PMTrayRecordA;
typedef struct PMTrayRecordB {
    CHAR* name;
    DWORD levelBits;
    BYTE reserved0[20];
    DWORD width, length;
    CHAR* mediaName;
    BYTE reserved1[12];
    DWORD mediaBits;
    DWORD reserved2;
    DWORD trayFlags;
    DWORD reserved3;
} PMTrayRecordB;
typedef struct PMOutBinRecord {
    CHAR* name;
    DWORD flags;
    DWORD pad;
} PMOutBinRecord;
typedef struct PMDeviceInfoRecord {
    DWORD optionCode;
} PMDeviceInfoRecord;
typedef struct PMOptionRecord {
    INT optionNumber;
} PMOptionRecord;
typedef struct PMInfoH {
    PMDeviceRecord* device;
    PMCountList* traysA;   // PMTrayRecordA
    PMCountList* outBins;  // PMOutBinRecord
    void* reserved0[3];
    PMCountList* deviceInfo;  // PMDeviceInfoRecord
    PMCountList* options;     // PMOptionRecord
    void* reserved1[2];
    PMCountList* traysB;  // PMTrayRecordB
} PMInfoH;
static_assert(offsetof(PMDeviceRecord, memoryBytes) == 16 && offsetof(PMDeviceRecord, makerName) == 24, "device record");
static_assert(offsetof(PMTrayRecordA, levelBits) == 8 && offsetof(PMTrayRecordA, width) == 32 &&
                  offsetof(PMTrayRecordA, length) == 36 && offsetof(PMTrayRecordA, mediaName) == 56 &&
                  offsetof(PMTrayRecordA, mediaBits) == 88 && offsetof(PMTrayRecordA, extendedMediaBits) == 96 &&
                  offsetof(PMTrayRecordA, trayFlags) == 108,
              "tray record A");
static_assert(offsetof(PMTrayRecordB, width) == 32 && offsetof(PMTrayRecordB, mediaName) == 40 &&
                  offsetof(PMTrayRecordB, mediaBits) == 60 && offsetof(PMTrayRecordB, trayFlags) == 68,
              "tray record B");
static_assert(offsetof(PMOutBinRecord, flags) == 8 && offsetof(PMInfoH, deviceInfo) == 48 &&
                  offsetof(PMInfoH, options) == 56 && offsetof(PMInfoH, traysB) == 80,
              "PMInfo h");

// --- the flat record of older monitors --------------------------------------------------------
typedef struct PrnInfoPair {
    DWORD id, value;
} PrnInfoPair;
typedef struct PrnInfo {
    DWORD engineState;
    DWORD online;
    DWORD trayField;
    DWORD reserved0;
    DWORD memoryKB;
    CHAR sysVersion[16];
    CHAR mainProgVersion[16];
    CHAR vpsVersion[16];
    DWORD emulationField;
    DWORD emulationIds[32];
    DWORD emulationCount;
    DWORD fontIds[32];
    DWORD fontCount;
    PrnInfoPair trayPaperSizes[64];
    DWORD trayCount;
    CHAR modelName[256];
    CHAR makerName[16];
    CHAR description[256];
    BYTE modelIndex;
    BYTE offline;
    BYTE error;
    BYTE statusBit22;
    DWORD size;  // 2400
    BYTE reserved1[36];
    PrnInfoPair trayPaperLevels[16];
    DWORD trayLevelCount;
    PrnInfoPair outBins[16];
    DWORD outBinCount;
    DWORD duplex;
    DWORD hardDisk;  // 0x10003 with a hard disk
    BYTE reserved2[20];
    DWORD outBinField;
    DWORD engineCodes[32];
    DWORD engineCount;
    DWORD reserved3;
    DWORD noResponse;
    DWORD reserved4;
    PrnInfoPair trayMedia[64];
    BYTE reserved5[24];
} PrnInfo;
static_assert(sizeof(PrnInfo) == 2400, "PrnInfo is 2400 bytes");
static_assert(offsetof(PrnInfo, memoryKB) == 0x10 && offsetof(PrnInfo, sysVersion) == 0x14 &&
                  offsetof(PrnInfo, mainProgVersion) == 0x24 && offsetof(PrnInfo, vpsVersion) == 0x34 &&
                  offsetof(PrnInfo, emulationField) == 0x44 && offsetof(PrnInfo, emulationIds) == 0x48 &&
                  offsetof(PrnInfo, emulationCount) == 0xC8 && offsetof(PrnInfo, fontIds) == 0xCC &&
                  offsetof(PrnInfo, fontCount) == 0x14C && offsetof(PrnInfo, trayPaperSizes) == 0x150 &&
                  offsetof(PrnInfo, trayCount) == 0x350 && offsetof(PrnInfo, modelName) == 0x354 &&
                  offsetof(PrnInfo, makerName) == 0x454 && offsetof(PrnInfo, description) == 0x464 &&
                  offsetof(PrnInfo, modelIndex) == 0x564 && offsetof(PrnInfo, statusBit22) == 0x567 &&
                  offsetof(PrnInfo, size) == 0x568 && offsetof(PrnInfo, trayPaperLevels) == 0x590 &&
                  offsetof(PrnInfo, trayLevelCount) == 0x610 && offsetof(PrnInfo, outBins) == 0x614 &&
                  offsetof(PrnInfo, outBinCount) == 0x694 && offsetof(PrnInfo, duplex) == 0x698 &&
                  offsetof(PrnInfo, hardDisk) == 0x69C && offsetof(PrnInfo, outBinField) == 0x6B4 &&
                  offsetof(PrnInfo, engineCodes) == 0x6B8 && offsetof(PrnInfo, engineCount) == 0x738 &&
                  offsetof(PrnInfo, noResponse) == 0x740 && offsetof(PrnInfo, trayMedia) == 0x748,
              "PrnInfo layout");

// --- pictures, version and profile records ------------------------------------------------------
typedef struct BitmapLayer {
    CHAR name[32];  // bitmap resource name
    INT x, y;
    DWORD rop;  // SRCCOPY, SRCAND (the mask) or SRCPAINT
    BYTE number;
    BYTE reserved[3];
} BitmapLayer;
typedef struct BitmapInfoEntry {
    BYTE kind;  // 200
    BYTE reserved[3];
    DWORD count;
    DWORD layerSize;  // 48
    DWORD pad;
    BitmapLayer* layers;
} BitmapInfoEntry;
typedef struct BitmapInfo {
    BYTE kind;  // 201
    BYTE reserved[3];
    DWORD count;
    DWORD entrySize;  // 24
    DWORD pad;
    BitmapInfoEntry* entries;
} BitmapInfo;
#define PAT_BITMAP_INFO_KIND 201
#define PAT_BITMAP_ENTRY_KIND 200
static_assert(sizeof(BitmapLayer) == 48 && offsetof(BitmapLayer, x) == 32 && offsetof(BitmapLayer, rop) == 40 &&
                  offsetof(BitmapLayer, number) == 44,
              "BitmapLayer");
static_assert(sizeof(BitmapInfoEntry) == 24 && offsetof(BitmapInfoEntry, layers) == 16 && sizeof(BitmapInfo) == 24 &&
                  offsetof(BitmapInfo, entries) == 16,
              "BitmapInfo");

typedef struct PatDllVersion {
    DWORD size;         // at least 32, set by the caller
    DWORD fileVersion;  // major, minor, build, revision as bytes from high to low
    DWORD constant1;    // 0x2000100
    DWORD constant2;    // 0x3060000
    DWORD reserved[4];
} PatDllVersion;
static_assert(sizeof(PatDllVersion) == 32, "version record");

typedef struct PatPeripheralProfile {
    DWORD value[5];
} PatPeripheralProfile;
static_assert(sizeof(PatPeripheralProfile) == 20, "peripheral profile");

// --- exports ----------------------------------------------------------------------------------
#define PATAPI DECLSPEC_EXPORT
VPLX_BEGIN_DECLS
PATAPI BOOL WINAPI PatPMInfoToPrnInfoEx(DWORD kind, const void* pmInfo, CHAR tag, DWORD flags, PrnInfoEx* record);
PATAPI BOOL WINAPI PatPrnInfoExToPrnInfo(const PrnInfoEx* record, PrnInfo* old, DWORD flags);
PATAPI QueryInfo* WINAPI PatCreateQueryInfo(const PrnInfoEx* record, BYTE version, DWORD flags);
PATAPI QueryInfo* WINAPI PatCreateEmulUniqQueryInfo(const void* record, BYTE version, DWORD emulation, DWORD flags);
PATAPI BOOL WINAPI PatSetCentroDataTo(PatNode* answer, DWORD length, PrnInfoEx* record, BYTE version);

PATAPI BOOL WINAPI PatGetDllVersion(PatDllVersion* version);
PATAPI BOOL WINAPI PatSetLocale(LPCSTR code);
PATAPI BOOL WINAPI PatGetDeviceName(DWORD kind, const void* key, BYTE check, LPSTR buffer, DWORD* length);
PATAPI BOOL WINAPI PatGetPeripheralProfile(DWORD kind, PatPeripheralProfile* profile, DWORD* size);
PATAPI BOOL WINAPI PatGetStatusString(DWORD kind, const StatusData* input, BYTE version, DWORD textKind, LPSTR buffer,
                                      DWORD* length);
PATAPI BOOL WINAPI PatGetStatusHelpFileName(DWORD kind, const PrnInfoEx* record, LPVOID ignored, LPSTR buffer,
                                            DWORD* length);
PATAPI HBITMAP WINAPI PatLoadBitmap(LPCSTR name);
PATAPI LPVOID WINAPI PatLoadDIBitmap(LPCSTR name);
PATAPI BitmapInfo* WINAPI PatCreateBitmapInfo(DWORD kind, const StatusData* input, BYTE version);
PATAPI BOOL WINAPI PatDisposeBitmapInfo(void* info);
PATAPI BOOL WINAPI PatGetPalette(LOGPALETTE* palette, DWORD* size);
VPLX_END_DECLS

// The exports as the monitor binds them with GetProcAddress.
typedef BOOL(WINAPI* PFN_PatPMInfoToPrnInfoEx)(DWORD, const void*, CHAR, DWORD, PrnInfoEx*);
typedef BOOL(WINAPI* PFN_PatPrnInfoExToPrnInfo)(const PrnInfoEx*, PrnInfo*, DWORD);
typedef QueryInfo*(WINAPI* PFN_PatCreateQueryInfo)(const PrnInfoEx*, BYTE, DWORD);
typedef QueryInfo*(WINAPI* PFN_PatCreateEmulUniqQueryInfo)(const void*, BYTE, DWORD, DWORD);
typedef BOOL(WINAPI* PFN_PatSetCentroDataTo)(PatNode*, DWORD, PrnInfoEx*, BYTE);
typedef BOOL(WINAPI* PFN_PatGetDllVersion)(PatDllVersion*);
typedef BOOL(WINAPI* PFN_PatSetLocale)(LPCSTR);
typedef BOOL(WINAPI* PFN_PatGetDeviceName)(DWORD, const void*, BYTE, LPSTR, DWORD*);
typedef BOOL(WINAPI* PFN_PatGetPeripheralProfile)(DWORD, PatPeripheralProfile*, DWORD*);
typedef BOOL(WINAPI* PFN_PatGetStatusString)(DWORD, const StatusData*, BYTE, DWORD, LPSTR, DWORD*);
typedef BOOL(WINAPI* PFN_PatGetStatusHelpFileName)(DWORD, const PrnInfoEx*, LPVOID, LPSTR, DWORD*);
typedef HBITMAP(WINAPI* PFN_PatLoadBitmap)(LPCSTR);
typedef LPVOID(WINAPI* PFN_PatLoadDIBitmap)(LPCSTR);
typedef BitmapInfo*(WINAPI* PFN_PatCreateBitmapInfo)(DWORD, const StatusData*, BYTE);
typedef BOOL(WINAPI* PFN_PatDisposeBitmapInfo)(void*);
typedef BOOL(WINAPI* PFN_PatGetPalette)(LOGPALETTE*, DWORD*);
