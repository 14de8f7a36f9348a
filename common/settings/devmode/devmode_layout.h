// Byte layout of the driver's devmode (`VplxDM`) and of the settings value block that holds it.
// Both are external formats: the spooler stores the devmode per queue and per job, applications
// exchange it, and the graphics library writes it into every print stream. All multi-byte
// fields are little-endian; the private part has fields at odd offsets, so they are read and
// written only through the memcpy helpers below, never through typed pointers.
#pragma once
#include <windows.h>
#include <string.h>

// ---- sizes --------------------------------------------------------------------------------------

enum {
    VDM_PUBLIC_SIZE = 220,    // dmSize: DEVMODEW
    VDM_PRIVATE_SIZE = 1016,  // dmDriverExtra
    VDM_SIZE = 1236,          // the exchanged devmode: public + private part
    VDM_SECTION2_SIZE = 5264,
    VDM_SECTION3_SIZE = 4136,
    VDM_BLOCK_SIZE = 10636,  // whole settings value block
    VDM_SECTION1_BASE = 0,
    VDM_SECTION2_BASE = 1236,
    VDM_SECTION3_BASE = 6500,
};
static_assert(VDM_PUBLIC_SIZE + VDM_PRIVATE_SIZE == VDM_SIZE, "devmode size");
static_assert(VDM_SIZE + VDM_SECTION2_SIZE + VDM_SECTION3_SIZE == VDM_BLOCK_SIZE, "value block size");
static_assert(VDM_SECTION2_BASE + VDM_SECTION2_SIZE == VDM_SECTION3_BASE, "section 3 follows section 2");

// ---- private part: byte offsets from the start of the devmode -------------------------------------

enum {
    VDM_OFS_SIGNATURE = 220,      // 4 ANSI characters "VPLX", no terminator inside the field
    VDM_OFS_QUIREWELL = 224,      // u32 flags word, item 704
    VDM_OFS_INI_FILE_NAME = 228,  // 16 bytes ANSI, item 697
    VDM_OFS_CDC_VERSION = 244,    // 16 bytes ANSI, item 698
    VDM_OFS_VPJL_VERSION = 260,   // 16 bytes ANSI, item 699
    VDM_OFS_VCOM_MARK = 276,      // 8 bytes "VCOMMON\0", item 700
    VDM_OFS_VCOM_VERSION = 284,   // u8, item 701
    VDM_OFS_VCOM_MEMBER = 285,    // 32 bytes: the common settings block, item 702
    VDM_OFS_VCOM_CAPS = 317,      // 32 bytes: its capability bytes, item 703
    VDM_OFS_MODEL_TAG = 349,      // u32
    VDM_OFS_PRIVATE_SIZE = 353,   // u32
    VDM_OFS_VERSION = 357,        // u32 devmode version
    VDM_OFS_SECTION1_WORD = 361,  // u16 base of section 1
    VDM_OFS_SECTION2_WORD = 363,  // u16 base of section 2
    VDM_OFS_SECTION3_WORD = 365,  // u16 base of section 3
    VDM_OFS_RESERVED_367 = 367,
    VDM_OFS_SETTINGS = 368,             // 820 bytes: the private settings, items 35-696
    VDM_OFS_MACHINE_ID = 368,           // u8, item 35
    VDM_OFS_NUP_POST_KIND = 446,        // u8, item 91
    VDM_OFS_QUALITY_FUNC_BITS = 576,    // u16, the bits of items 153-168
    VDM_OFS_MACHINE_TYPE_BITS = 810,    // u8, the bits of items 234-241
    VDM_OFS_DRIVER_TYPE = 811,          // u8, item 242 (the sub-model byte)
    VDM_OFS_FRONT_FUNC = 852,           // u32, item 348
    VDM_OFS_HIDDEN2_FUNC_BITS = 896,    // u32, the bits of items 447-478
    VDM_OFS_SUPPORT_FUNC2_BITS = 1020,  // u32, the bits of items 562-593
    VDM_OFS_LOCK_PRN_METHOD = 1178,     // u8, item 689
    VDM_OFS_RESERVED_1188 = 1188,       // 30 bytes
    VDM_OFS_ENVIRONMENT = 1218,         // 18 environment bytes, items 705-722
};

enum {
    VDM_SIGNATURE_SIZE = 4,
    VDM_TEXT_FIELD_SIZE = 16,
    VDM_VCOM_MARK_SIZE = 8,
    VDM_VCOM_BLOCK_SIZE = 32,
    VDM_SETTINGS_SIZE = 820,
    VDM_ENVIRONMENT_COUNT = 18,
    VDM_VCOM_VERSION_CURRENT = 5,
};

// The environment bytes, one u8 each, in item order 705-722.
enum {
    VDM_ENV_FIRST_ITEM = 705,
    VDM_ENV_MV_INSTALLED = 0,    // 705 vdmMVInstalled
    VDM_ENV_CALL_SRC,            // 706 vdmCallSrc
    VDM_ENV_OS_KIND,             // 707 vdmOSKind
    VDM_ENV_BATCH_INST,          // 708 vdmBatchInst
    VDM_ENV_PRINT_LOG,           // 709 vdmPrintLog
    VDM_ENV_BI_DIRECT,           // 710 vdmBiDirect
    VDM_ENV_NO_PERMISSION,       // 711 vdmNoPermission
    VDM_ENV_PRESENT_UI_MODE,     // 712 vdmPresentUIMode
    VDM_ENV_BIDI_SUPPORT,        // 713 vdmBidiSupport
    VDM_ENV_SERVER_CLIENT_MODE,  // 714 vdmServerClientMode
    VDM_ENV_USER_CODE_FIX,       // 715 vdmUserCodeFIX
    VDM_ENV_USER_CODE_GET,       // 716 vdmUserCodeGet
    VDM_ENV_QW_INSTALLED,        // 717 vdmQWInstalled
    VDM_ENV_PROPERTY_TYPE,       // 718 vdmPropertyType
    VDM_ENV_USER_CODE_DLL,       // 719 vdmUserCodeDLL
    VDM_ENV_TSE,                 // 720 vdmTSE
    VDM_ENV_ADMIN,               // 721 vdmAdmin
    VDM_ENV_BIDI_FUNC,           // 722 vdmBidiFunc
};
static_assert(VDM_ENV_BIDI_FUNC + 1 == VDM_ENVIRONMENT_COUNT, "eighteen environment bytes");
#define VDM_ENV_OFFSET(index) ((UINT)VDM_OFS_ENVIRONMENT + (UINT)(index))

// The fixed values of the private header.
#define VDM_SIGNATURE "VPLX"
#define VDM_VCOM_MARK "VCOMMON"

// ---- the record ------------------------------------------------------------------------------------

// The private part as bytes, field by field. Every multi-byte number is a byte array because
// it lies at an offset its type could not be aligned to.
typedef struct _VplxDMPrivate {
    char signature[VDM_SIGNATURE_SIZE];
    BYTE quirewell[4];
    char iniFileName[VDM_TEXT_FIELD_SIZE];
    char cdcVersion[VDM_TEXT_FIELD_SIZE];
    char vpjlVersion[VDM_TEXT_FIELD_SIZE];
    char vcomMark[VDM_VCOM_MARK_SIZE];
    BYTE vcomVersion;
    BYTE vcomMember[VDM_VCOM_BLOCK_SIZE];
    BYTE vcomCaps[VDM_VCOM_BLOCK_SIZE];
    BYTE modelTag[4];
    BYTE privateSize[4];
    BYTE version[4];
    BYTE sectionBase[3][2];
    BYTE reserved367;
    BYTE settings[VDM_SETTINGS_SIZE];
    BYTE reserved1188[30];
    BYTE environment[VDM_ENVIRONMENT_COUNT];
} VplxDMPrivate;

// The driver's devmode: the public DEVMODEW and the private part right behind it.
typedef struct _VplxDM {
    DEVMODEW dm;
    VplxDMPrivate priv;
} VplxDM;

#define VDM_PRIV_AT(field) (VDM_PUBLIC_SIZE + offsetof(VplxDMPrivate, field))
static_assert(sizeof(VplxDMPrivate) == VDM_PRIVATE_SIZE, "private part is 1,016 bytes");
static_assert(sizeof(VplxDM) == VDM_SIZE, "VplxDM is 1,236 bytes");
static_assert(offsetof(VplxDM, priv) == VDM_PUBLIC_SIZE, "private part follows DEVMODEW");
static_assert(VDM_PRIV_AT(signature) == VDM_OFS_SIGNATURE && VDM_PRIV_AT(quirewell) == VDM_OFS_QUIREWELL &&
                  VDM_PRIV_AT(iniFileName) == VDM_OFS_INI_FILE_NAME && VDM_PRIV_AT(cdcVersion) == VDM_OFS_CDC_VERSION &&
                  VDM_PRIV_AT(vpjlVersion) == VDM_OFS_VPJL_VERSION && VDM_PRIV_AT(vcomMark) == VDM_OFS_VCOM_MARK &&
                  VDM_PRIV_AT(vcomVersion) == VDM_OFS_VCOM_VERSION && VDM_PRIV_AT(vcomMember) == VDM_OFS_VCOM_MEMBER &&
                  VDM_PRIV_AT(vcomCaps) == VDM_OFS_VCOM_CAPS && VDM_PRIV_AT(modelTag) == VDM_OFS_MODEL_TAG &&
                  VDM_PRIV_AT(privateSize) == VDM_OFS_PRIVATE_SIZE && VDM_PRIV_AT(version) == VDM_OFS_VERSION &&
                  VDM_PRIV_AT(sectionBase) == VDM_OFS_SECTION1_WORD && VDM_PRIV_AT(reserved367) == VDM_OFS_RESERVED_367 &&
                  VDM_PRIV_AT(settings) == VDM_OFS_SETTINGS && VDM_PRIV_AT(reserved1188) == VDM_OFS_RESERVED_1188 &&
                  VDM_PRIV_AT(environment) == VDM_OFS_ENVIRONMENT,
              "private header offsets");
static_assert(VDM_OFS_SECTION2_WORD == VDM_OFS_SECTION1_WORD + 2 && VDM_OFS_SECTION3_WORD == VDM_OFS_SECTION1_WORD + 4,
              "section-base words");
static_assert((UINT)VDM_OFS_ENVIRONMENT + (UINT)VDM_ENVIRONMENT_COUNT == (UINT)VDM_SIZE,
              "environment bytes end the devmode");
static_assert(VDM_OFS_DRIVER_TYPE > VDM_OFS_SETTINGS && VDM_OFS_DRIVER_TYPE < VDM_OFS_RESERVED_1188, "driver type byte");

// ---- field access at any byte offset -----------------------------------------------------------------

static inline BYTE DmReadU8(const void* dm, UINT offset) { return ((const BYTE*)dm)[offset]; }
static inline UINT16 DmReadU16(const void* dm, UINT offset)
{
    UINT16 v;
    memcpy(&v, (const BYTE*)dm + offset, sizeof v);
    return v;
}
static inline UINT32 DmReadU32(const void* dm, UINT offset)
{
    UINT32 v;
    memcpy(&v, (const BYTE*)dm + offset, sizeof v);
    return v;
}
static inline void DmWriteU8(void* dm, UINT offset, BYTE v) { ((BYTE*)dm)[offset] = v; }
static inline void DmWriteU16(void* dm, UINT offset, UINT16 v) { memcpy((BYTE*)dm + offset, &v, sizeof v); }
static inline void DmWriteU32(void* dm, UINT offset, UINT32 v) { memcpy((BYTE*)dm + offset, &v, sizeof v); }

// The public header fields of any devmode, read as bytes (the pointer need not be aligned and
// only the first 72 bytes are touched).
enum {
    VDM_OFS_SPEC_VERSION = 64,
    VDM_OFS_DRIVER_VERSION = 66,
    VDM_OFS_DM_SIZE = 68,
    VDM_OFS_DRIVER_EXTRA = 70,
    VDM_OFS_FIELDS = 72,
    VDM_PUBLIC_HEADER_BYTES = 76,  // through dmFields
};
static_assert(offsetof(DEVMODEW, dmSpecVersion) == VDM_OFS_SPEC_VERSION &&
                  offsetof(DEVMODEW, dmDriverVersion) == VDM_OFS_DRIVER_VERSION &&
                  offsetof(DEVMODEW, dmSize) == VDM_OFS_DM_SIZE &&
                  offsetof(DEVMODEW, dmDriverExtra) == VDM_OFS_DRIVER_EXTRA &&
                  offsetof(DEVMODEW, dmFields) == VDM_OFS_FIELDS,
              "public header offsets");

// ---- format checks without a context --------------------------------------------------------------------

// What an incoming devmode's private header is compared with: the model's tag, devmode
// version, model code and sub-model flag.
typedef struct _DmFormatReference {
    UINT32 modelTag;
    UINT32 version;
    UINT32 modelCode;
    UINT32 subModel;
} DmFormatReference;

// Which comparisons a check makes beside model tag, machine id and sub-model.
enum {
    DM_CHECK_PRIVATE_SIZE = 0x1,
    DM_CHECK_VERSION = 0x2,
    DM_CHECK_SAME_MODEL = 0,
    DM_CHECK_SAME_SIZE_AND_MODEL = DM_CHECK_PRIVATE_SIZE,
    DM_CHECK_CURRENT_FORMAT = DM_CHECK_PRIVATE_SIZE | DM_CHECK_VERSION,
};

// Why a devmode failed a check, in the order the fields are compared.
typedef enum _DmFormatResult {
    DMFMT_OK = 0,
    DMFMT_NULL,       // no devmode
    DMFMT_TOO_SHORT,  // dmSize + dmDriverExtra does not reach the compared bytes
    DMFMT_MODEL_TAG,
    DMFMT_PRIVATE_SIZE,
    DMFMT_VERSION,
    DMFMT_MACHINE_ID,
    DMFMT_SUB_MODEL,
} DmFormatResult;

// The devmode must cover the bytes the checks read: through the sub-model byte at 811.
#define VDM_FORMAT_CHECK_EXTENT ((UINT)VDM_OFS_DRIVER_TYPE + 1u)

VPLX_BEGIN_DECLS
// Compares a devmode's private header with the reference. The devmode must hold at least
// dmSize + dmDriverExtra bytes; one whose sizes do not reach the compared bytes fails with
// DMFMT_TOO_SHORT before any of them is read.
DmFormatResult DmCheckFormat(const void* devmode, const DmFormatReference* ref, UINT checks);
// A short English text for a result ("model tag differs", ...).
const char* DmFormatResultText(DmFormatResult result);
VPLX_END_DECLS
