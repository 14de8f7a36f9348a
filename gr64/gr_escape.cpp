// The escapes of the graphics library: the answer to ExtEscape on a printer device context.
//
// Beside the standard escapes (support query, copy count, raw pass-through, technology name
// and the printable area in device units) the device offers private escapes through which the
// printer maker's applications hand job-credential fields to the current job, read back a few
// settings and learn the core version and the output library's name; the user-interface
// library hands over the page-number form names with escape 122 at every document start.
//
// Input and output buffers come from applications: every escape reads only what the caller's
// input size covers and writes only what its output size allows. An input shorter than a
// field is taken as a text that ends there; an output too small for its answer gets nothing.
#include "gr_device.h"
#include <string.h>
#include "out_channel.h"
#include "tpl_page_forms.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "gr_text.h"

// Settings the escapes read and write.
enum {
    EI_COPIES = 12,
    EI_DEFAULT_SOURCE = 13,
    EI_USER_ID = 202,
    EI_USER_CODE = 203,
    EI_OWNER_NAME = 204,
    EI_DOCUMENT_NAME = 206,
    EI_JOB_PASSWORD = 207,
    EI_STORED_PASSWORD = 208,
    EI_PRN_METHOD = 209,
    EI_TEL_NO = 231,
    EI_TEL_LINE = 232,
    EI_API_USE_FLAG = 243,
    EI_AUTH_USER_NAME = 1112,
    EI_AUTH_PASSWORD = 1113,
    EI_AUTH_NETWORK_KEY = 1114,
};

// Largest stored text among the job fields (the authentication password).
#define ESC_TEXT_FIELD_MAX 256

// The text escapes and the item each one sets.
static const struct {
    ULONG code;
    UINT16 item;
} kTextEscapes[] = {
    {ESC_SET_USER_CODE, EI_USER_CODE},
    {ESC_SET_OWNER_NAME, EI_OWNER_NAME},
    {ESC_SET_JOB_PASSWORD, EI_JOB_PASSWORD},
    {ESC_SET_USER_ID, EI_USER_ID},
    {ESC_SET_DOCUMENT_NAME, EI_DOCUMENT_NAME},
    {ESC_SET_TEL_NO, EI_TEL_NO},
    {ESC_SET_STORED_PASSWORD, EI_STORED_PASSWORD},
    {ESC_SET_AUTH_USER_NAME, EI_AUTH_USER_NAME},
    {ESC_SET_AUTH_NETWORK_KEY, EI_AUTH_NETWORK_KEY},
    {ESC_SET_AUTH_PASSWORD, EI_AUTH_PASSWORD},
};

// The read-back escapes and the item whose option value each one answers.
static const struct {
    ULONG code;
    UINT16 item;
} kReadEscapes[] = {
    {ESC_GET_DEFAULT_SOURCE, EI_DEFAULT_SOURCE},
    {ESC_GET_PRINT_METHOD, EI_PRN_METHOD},
    {ESC_GET_API_USE_FLAG, EI_API_USE_FLAG},
};

INT32 EscIsSupported(const PDEV* device, ULONG code)
{
    switch (code) {
    case QUERYESCSUPPORT:
    case SETCOPYCOUNT:
    case GETTECHNOLOGY:
    case GETDEVICEUNITS:
    case ESC_GET_CORE_VERSION:
    case ESC_GET_OUTPUT_LIBRARY: return 1;
    case PASSTHROUGH: return device && device->rawPassThrough ? 1 : 0;
    default: return code >= ESC_SET_USER_CODE && code <= ESC_GET_API_USE_FLAG ? 1 : 0;
    }
}

// Pending command records are flushed, then the bytes go to the output unchanged in pieces of
// at most 4,096 bytes. 1 on success, 0 when the flush or a write fails.
static INT32 EscPassThrough(CommandWriter* writer, const BYTE* bytes, DWORD count)
{
    if (!CmdBufFlush(writer)) return 0;
    for (DWORD done = 0; done < count;) {
        DWORD piece = count - done < ESC_PASS_THROUGH_PIECE ? count - done : ESC_PASS_THROUGH_PIECE;
        if (!OutWriteBytes(writer, bytes + done, piece)) return 0;
        done += piece;
    }
    return 1;
}

// The whole stored size of a text item from the caller's bytes: what the input covers, zeros
// behind it, and the last byte always the terminator. No input clears the field.
static ULONG SetTextField(DriverContext* ctx, UINT16 id, const BYTE* input, ULONG inputSize)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return 0;
    UINT size = ITEM_SIZE(d->sizeType);
    if (!input || size > ESC_TEXT_FIELD_MAX) return ItemWriteStoredValue(ctx, d, 0) ? 1 : 0;
    BYTE text[ESC_TEXT_FIELD_MAX];
    memset(text, 0, sizeof text);
    if (size) {
        memcpy(text, input, inputSize < size ? inputSize : size);
        text[size - 1] = 0;
    }
    return ItemWriteStoredValue(ctx, d, (LONG_PTR)text) ? 1 : 0;
}

// The decimal number of an 8-bit text that may lack its terminator, read as atoi reads it
// (blanks, a sign, digits up to the first other character); numbers beyond the 32-bit range
// stop at its ends.
static LONG ReadDecimal(const BYTE* input, ULONG inputSize)
{
    ULONG at = 0;
    if (!input) return 0;
    while (at < inputSize && (input[at] == ' ' || (input[at] >= '\t' && input[at] <= '\r'))) at++;
    BOOL negative = FALSE;
    if (at < inputSize && (input[at] == '+' || input[at] == '-')) negative = input[at++] == '-';
    INT64 value = 0;
    for (; at < inputSize && input[at] >= '0' && input[at] <= '9'; at++) {
        value = value * 10 + (input[at] - '0');
        if (value > (INT64)0x80000000LL) value = (INT64)0x80000000LL;
    }
    if (negative) return (LONG)-value;
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)value;
}

// The user setting-file path of the context from a wide text: only a whole path, ended inside
// the input and short enough for the field with its terminator, is taken.
static ULONG SetSettingFile(DriverContext* ctx, const BYTE* input, ULONG inputSize)
{
    if (!input) return 0;
    WCHAR path[MAX_PATH];
    ULONG chars = inputSize / sizeof(WCHAR);
    for (ULONG i = 0; i < chars && i < MAX_PATH; i++) {
        memcpy(&path[i], input + i * sizeof(WCHAR), sizeof(WCHAR));
        if (!path[i]) { return LocSetUserIniPath(ctx, path) ? 1 : 0; }
    }
    return 0;
}

// SETCOPYCOUNT: at most 999 (as an unsigned number, so negative counts too), at least 1.
static ULONG SetCopyCount(PDEV* device, const BYTE* input, ULONG inputSize, ULONG outputSize, BYTE* output)
{
    UINT32 requested;
    if (!input || inputSize < sizeof requested) return (ULONG)-1;
    memcpy(&requested, input, sizeof requested);
    if (requested >= ESC_MAX_COPIES) requested = ESC_MAX_COPIES;
    INT16 copies = (INT16)requested;
    if (copies < 1) copies = 1;
    device->copies = copies;
    ItemSetStoredValueById(device->context, EI_COPIES, copies, NULL);
    INT32 inForce = copies;
    if (output && outputSize >= sizeof inForce) memcpy(output, &inForce, sizeof inForce);
    return 1;
}

// PASSTHROUGH: a 16-bit count and that many bytes, all of which the input must hold.
static ULONG PassThrough(PDEV* device, const BYTE* input, ULONG inputSize)
{
    UINT16 count;
    if (!input || inputSize < sizeof count) return (ULONG)-1;
    memcpy(&count, input, sizeof count);
    if ((ULONG)count > inputSize - sizeof count) return (ULONG)-1;
    return EscPassThrough(&device->writer, input + sizeof count, count) ? count : (ULONG)-1;
}

// GETDEVICEUNITS: printable width and length in dots, then the printable offsets while a page
// is open.
static ULONG DeviceUnits(const PDEV* device, ULONG outputSize, BYTE* output)
{
    FLOAT units[4];
    if (!output || outputSize < sizeof units) return 0;
    BOOL pageOpen = (device->stateFlags & PDEV_STATE_PAGE_OPEN) != 0;
    units[0] = (FLOAT)device->printableDots.width;
    units[1] = (FLOAT)device->printableDots.length;
    units[2] = pageOpen ? (FLOAT)device->printOffset.x : 0.0f;
    units[3] = pageOpen ? (FLOAT)device->printOffset.y : 0.0f;
    memcpy(output, units, sizeof units);
    return 1;
}

// A fixed text with its zero into an output that holds it.
static ULONG FixedText(const char* text, ULONG outputSize, BYTE* output)
{
    SIZE_T bytes = strlen(text) + 1;
    if (!output || outputSize < bytes) return 0;
    memcpy(output, text, bytes);
    return 1;
}

// The output library's file name as printer bytes with a terminating zero.
static ULONG OutputLibraryName(const PDEV* device, ULONG outputSize, BYTE* output)
{
    if (!output || !outputSize) return 0;
    BYTE name[MAX_PATH * 2];
    DWORD length = TextUnicodeToPrinterBytes(device->outputLibraryName, name, sizeof name);
    if (outputSize < length + 1) return 0;
    memcpy(output, name, length + 1);
    return 1;
}

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    PDEV* device = pso ? (PDEV*)pso->dhpdev : NULL;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!EscIsSupported(device, iEsc)) return 0;
    const BYTE* input = (const BYTE*)pvIn;
    BYTE* output = (BYTE*)pvOut;
    // A buffer of no bytes is no buffer.
    if (!cjIn) input = NULL;
    if (!cjOut) output = NULL;
    DriverContext* ctx = device->context;

    switch (iEsc) {
    case QUERYESCSUPPORT: {
        UINT16 asked;
        if (!input || cjIn < sizeof asked) return 0;
        memcpy(&asked, input, sizeof asked);
        if (asked == SETCOPYCOUNT) return ESC_MAX_COPIES;
        return (ULONG)EscIsSupported(device, asked);
    }
    case SETCOPYCOUNT: return SetCopyCount(device, input, cjIn, cjOut, output);
    case PASSTHROUGH: return PassThrough(device, input, cjIn);
    case GETTECHNOLOGY: return FixedText(ESC_TECHNOLOGY_TEXT, cjOut, output);
    case GETDEVICEUNITS: return DeviceUnits(device, cjOut, output);
    case ESC_GET_CORE_VERSION: return FixedText(ESC_CORE_VERSION_TEXT, cjOut, output);
    case ESC_GET_OUTPUT_LIBRARY: return OutputLibraryName(device, cjOut, output);
    case ESC_SET_PAGE_FORM_NAMES:
        if (input) EscCopyNameTable(PageFormNameTable, input, cjIn);
        return 1;
    default: break;
    }

    // The rest work on the device's settings.
    if (!ctx) return 0;
    for (const auto& e : kTextEscapes)
        if (e.code == iEsc) return SetTextField(ctx, e.item, input, cjIn);
    for (const auto& e : kReadEscapes) {
        if (e.code != iEsc) continue;
        UINT16 value = (UINT16)ItemGetOptionValueById(ctx, e.item, NULL);
        if (output && cjOut >= sizeof value) memcpy(output, &value, sizeof value);
        return 1;
    }
    if (iEsc == ESC_SET_TEL_LINE) return ItemSetStoredValueById(ctx, EI_TEL_LINE, ReadDecimal(input, cjIn), NULL) ? 1 : 0;
    if (iEsc == ESC_SET_SETTING_FILE) return SetSettingFile(ctx, input, cjIn);
    return 0;
}
