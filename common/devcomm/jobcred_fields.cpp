// The job fields between the job-credential library and a context's settings: the field table,
// fetching and sending one field, clearing it, its printer-data copy (passwords protected), the
// language record, the driver identity and the card-authentication probe.
//
// Everything the library answers is outside input: sizes are checked before a buffer is read,
// every text is cut to its buffer and terminated, and buffers that held a field are cleared
// before they are freed (some fields are passwords).
#include "devcomm/jobcred.h"
#include <vector>
#include "devcomm/usercode.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_tables.h"

enum {
    TEL_LINE_CHARS = 16,
    IDENTITY_CHARS = 16,
    LOG_CODE_CHARS = 8,
};

static const JobCredFieldRow s_Fields[JOBCRED_FIELD_ROWS] = {
    {JOBCRED_FIELD_USER_CODE, 0x1, ITEM_vdmUserCode, 9},
    {JOBCRED_FIELD_OWNER_NAME, 0x2, ITEM_vdmOwnerName, 17},
    {JOBCRED_FIELD_JOB_PASSWORD, 0x4, ITEM_vdmJOBPassword, 9},
    {JOBCRED_FIELD_USER_ID, 0x8, ITEM_vdmUserID, 9},
    {JOBCRED_FIELD_DOCUMENT_NAME, 0x10, ITEM_vdmDocumentName, 17},
    {JOBCRED_FIELD_TEL_NO, 0x20, ITEM_vdmTelNo, 65},
    {JOBCRED_FIELD_TEL_LINE, 0x40, ITEM_vdmTelLine, 16},  // as decimal text
    {JOBCRED_FIELD_STORED_PASSWORD, 0x80, ITEM_vdmStoredPassword, 9},
    {JOBCRED_FIELD_PRODUCT, 0x100, 0, 16},                             // the product word, sent only
    {JOBCRED_FIELD_DRIVER_VERSION, 0x200, ITEM_wdmDriverVersion, 16},  // sent only
    {JOBCRED_FIELD_LANGUAGE, 0x400, ITEM_vdmLanguageID, 0},            // vdmLanguageID as a Windows language id, sent only
    {JOBCRED_FIELD_AUTH_USER_NAME, 0x800, ITEM_wdmAuthenticationUserName, 129},
    {JOBCRED_FIELD_AUTH_PASSWORD, 0x1000, ITEM_wdmAuthenticationPassword, 193},
    {JOBCRED_FIELD_AUTH_NETWORK_KEY, 0x2000, ITEM_wdmAuthenticationNetworkKey, 33},
};

const JobCredFieldRow* JobCredFieldTable(void) { return s_Fields; }

BOOL JobCredFieldsHoldText(DriverContext* ctx, UINT32 mask)
{
    if (!ctx) return FALSE;
    for (const JobCredFieldRow& f : s_Fields) {
        if (!(mask & f.maskBit) || !f.itemId) continue;
        if (f.code == JOBCRED_FIELD_PRODUCT || f.code == JOBCRED_FIELD_DRIVER_VERSION || f.code == JOBCRED_FIELD_LANGUAGE ||
            f.code == JOBCRED_FIELD_TEL_LINE)
            continue;
        ItemDescriptor* d = ItemFindById(ctx, f.itemId);
        if (!d) continue;
        std::vector<WCHAR> text(ItemStringCapacity(d) + 1, 0);
        ItemGetString(ctx, d, text.data());
        BOOL filled = text[0] != 0;
        SecureZeroMemory(text.data(), text.size() * sizeof(WCHAR));
        if (filled) return TRUE;
    }
    return FALSE;
}

const JobCredFieldRow* JobCredFindField(UINT32 code)
{
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++)
        if (s_Fields[i].code == code) return &s_Fields[i];
    return NULL;
}

UINT16 JobCredFieldItem(UINT code)
{
    const JobCredFieldRow* r = code >= 1 && code <= 11 ? JobCredFindField(code) : NULL;
    return r ? r->itemId : 0;
}

static BOOL IsJobField(UINT32 code) { return code >= 1 && code <= 11; }
static BOOL IsAuthField(UINT32 code) { return code >= 9 && code <= 11; }
static BOOL IsPasswordField(UINT32 code)
{
    return code == JOBCRED_FIELD_JOB_PASSWORD || code == JOBCRED_FIELD_STORED_PASSWORD ||
           code == JOBCRED_FIELD_AUTH_PASSWORD || code == JOBCRED_FIELD_AUTH_NETWORK_KEY;
}

// The binding when a session is open on a bound table, else NULL.
static JobCredentialBinding* OpenBinding(DriverContext* ctx)
{
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    return b && b->session && b->ops ? b : NULL;
}

static void FreeSecret(void* block, SIZE_T bytes)
{
    if (!block) return;
    SecureZeroMemory(block, bytes);
    UtilFreeGlobal(block);
}

// The leading decimal digits of a text, saturated at 255 (the telephone line is one byte).
static UINT32 LeadingNumber(LPCWSTR text)
{
    UINT32 v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        v = v * 10 + (UINT32)(*text - '0');
        if (v > 255) v = 255;
    }
    return v;
}

static void FormatNumber(LPWSTR buf, UINT capacity, UINT32 value)
{
    WCHAR digits[12];
    int n = 0;
    do {
        digits[n++] = (WCHAR)('0' + value % 10);
        value /= 10;
    } while (value && n < 11);
    UINT i = 0;
    while (n > 0 && i + 1 < capacity) buf[i++] = digits[--n];
    buf[i] = 0;
}

// ---- fetch ------------------------------------------------------------------------------------------

UINT32 JobCredFetchField(DriverContext* ctx, UINT32 code)
{
    JobCredentialBinding* b = OpenBinding(ctx);
    if (!b) return 0;
    if (!IsJobField(code)) return JOBCRED_MORE_DATA;
    if (IsAuthField(code) && !TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0)) return 0;
    const JobCredFieldRow* row = JobCredFindField(code);
    const JobCredentialOps* ops = b->ops;
    if (!ops->getFieldState || !ops->getField) return ERROR_INVALID_FUNCTION;

    UINT capacity = row->capacity;
    UINT32 bufferBytes = capacity * sizeof(WCHAR);
    // One character more than is exchanged: the setting's text may lack a terminator.
    LPWSTR buffer = (LPWSTR)UtilAllocZero(bufferBytes + sizeof(WCHAR));
    if (!buffer) return 0;

    UINT32 state = 0;
    UINT32 answer = ops->getFieldState(b->session, code, &state);
    if (answer != 0 || !(state & JOBCRED_STATE_HAS_VALUE)) {
        FreeSecret(buffer, bufferBytes + sizeof(WCHAR));
        return answer;
    }
    UINT32 needed = 0;
    answer = ops->getField(b->session, code, JOBCRED_TYPE_TEXT, NULL, 0, &needed);
    BOOL read = FALSE;
    if ((answer == 0 || answer == JOBCRED_MORE_DATA) && needed > 0) {
        if (needed > JOBCRED_MAX_FIELD_BYTES) {
            // A size no field can have: the value is not read.
            answer = ERROR_INSUFFICIENT_BUFFER;
        } else if (needed <= bufferBytes) {
            UINT32 again = 0;
            answer = ops->getField(b->session, code, JOBCRED_TYPE_TEXT, buffer, needed, &again);
            read = answer == 0;
        } else {
            // Read whole into a block of its size, then keep what fits the setting.
            BYTE* block = (BYTE*)UtilAllocZero(needed + sizeof(WCHAR));
            if (!block) {
                FreeSecret(buffer, bufferBytes + sizeof(WCHAR));
                return 0;
            }
            UINT32 again = 0;
            answer = ops->getField(b->session, code, JOBCRED_TYPE_TEXT, block, needed, &again);
            if (answer == 0) {
                memcpy(buffer, block, bufferBytes);
                read = TRUE;
            }
            FreeSecret(block, needed + sizeof(WCHAR));
        }
    }
    buffer[capacity - 1] = 0;
    // A failed read may have left part of a value behind: only a value read whole is stored,
    // and an empty value leaves the setting as it is.
    if (read && buffer[0]) {
        if (code == JOBCRED_FIELD_TEL_LINE) {
            ItemSetStoredValueById(ctx, row->itemId, (LONG_PTR)LeadingNumber(buffer), NULL);
        } else {
            ItemDescriptor* d = ItemFindById(ctx, row->itemId);
            if (d) ItemSetString(ctx, d, buffer);
        }
    }
    FreeSecret(buffer, bufferBytes + sizeof(WCHAR));
    return answer;
}

// ---- send ------------------------------------------------------------------------------------------------

UINT32 JobCredWindowsLanguageId(DriverContext* ctx)
{
    UINT16 sub = 0;
    UINT id = (UINT)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL);
    BYTE primary = TblGetLanguagePrimaryId(id, &sub);
    return primary ? ((UINT32)sub << 10) | primary : 0;
}

UINT32 JobCredSendField(DriverContext* ctx, UINT32 code, UINT32 request)
{
    JobCredentialBinding* b = OpenBinding(ctx);
    if (!b) return 0;
    const JobCredFieldRow* row = JobCredFindField(code);
    if (!row) return JOBCRED_MORE_DATA;
    if (IsAuthField(code) && !TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0)) return 0;
    const JobCredentialOps* ops = b->ops;
    if (!ops->putField) return ERROR_INVALID_FUNCTION;

    if (code == JOBCRED_FIELD_LANGUAGE) {
        UINT32 language = JobCredWindowsLanguageId(ctx);
        return ops->putField(b->session, code, JOBCRED_TYPE_U32, &language, sizeof language);
    }
    ItemDescriptor* d = row->itemId ? ItemFindById(ctx, row->itemId) : NULL;
    // Clear, then send the cleared value: only the job fields have a setting to clear.
    if (request == JOBCRED_REQ_PUT_CLEARED && IsJobField(code)) {
        if (code == JOBCRED_FIELD_TEL_LINE)
            ItemSetStoredValueById(ctx, ITEM_vdmTelLine, DescGetFeatureDefault(ITEM_vdmTelLine, ctx), NULL);
        else if (d) ItemSetString(ctx, d, TEXT(""));
    }
    // Codes 9 and 10 are not sent while the printer authenticates by card.
    if ((code == JOBCRED_FIELD_AUTH_USER_NAME || code == JOBCRED_FIELD_AUTH_PASSWORD) &&
        b->interfaceVersion >= JOBCRED_VERSION_517 && (JobCredQueryCardAuth(ops, b->session) & JOBCRED_CARD_AUTH))
        return 0;

    UINT capacity = row->capacity;
    UINT32 bufferBytes = capacity * sizeof(WCHAR);
    LPWSTR buffer = (LPWSTR)UtilAllocZero(bufferBytes + sizeof(WCHAR));
    if (!buffer) return 0;
    if (code == JOBCRED_FIELD_TEL_LINE) {
        FormatNumber(buffer, capacity, (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmTelLine, NULL));
    } else if (code == JOBCRED_FIELD_PRODUCT) {
        lstrcpynW(buffer, TEXT("VPLX"), (int)capacity);
    } else {
        // The setting's text; a setting no larger than the buffer always fits with its terminator.
        if (d && ItemStringCapacity(d) <= capacity + 1) ItemGetString(ctx, d, buffer);
        if (code == JOBCRED_FIELD_DRIVER_VERSION) {
            buffer[capacity - 1] = 0;
            JobCredVersionEvent ev = {buffer, (INT64)capacity};
            CtxBroadcastEvent(ctx, EVENT_DRIVER_VERSION, &ev);
        }
    }
    buffer[capacity - 1] = 0;
    UINT32 answer = ops->putField(b->session, code, JOBCRED_TYPE_TEXT, buffer, bufferBytes);
    FreeSecret(buffer, bufferBytes + sizeof(WCHAR));
    return answer;
}

// ---- clear -----------------------------------------------------------------------------------------------

UINT32 JobCredClearField(DriverContext* ctx, UINT32 code)
{
    if (!IsJobField(code)) return JOBCRED_MORE_DATA;
    const JobCredFieldRow* row = JobCredFindField(code);
    if (code == JOBCRED_FIELD_TEL_LINE) {
        ItemSetStoredValueById(ctx, row->itemId, 0, NULL);
    } else {
        ItemDescriptor* d = ItemFindById(ctx, row->itemId);
        if (d) ItemSetString(ctx, d, TEXT(""));
    }
    return 0;
}

UINT32 JobCredClearOneField(DriverContext* ctx, UINT32 code) { return JobCredClearField(ctx, code); }

// ---- the printer-data copy ---------------------------------------------------------------------------------

// Reads a protected password value into its setting: the text is cut to the setting's size and
// always terminated. A value that is missing or does not unprotect leaves the setting as it is.
static void LoadProtected(DriverContext* ctx, ItemDescriptor* d)
{
    BYTE* p = ItemValuePtr(ctx, d);
    UINT size = ITEM_SIZE(d->sizeType);
    if (!p || !size || !ctx->printer) return;
    DWORD type = 0, needed = 0;
    LPWSTR name = (LPWSTR)d->aux->itemName;
    DWORD status = GetPrinterDataW(ctx->printer, name, &type, NULL, 0, &needed);
    if ((status != ERROR_MORE_DATA && status != ERROR_SUCCESS) || needed == 0 || needed > JOBCRED_MAX_FIELD_BYTES) return;
    BYTE* blob = (BYTE*)UtilAllocZero(needed);
    if (!blob) return;
    DWORD got = 0;
    if (GetPrinterDataW(ctx->printer, name, &type, blob, needed, &got) == ERROR_SUCCESS && got <= needed) {
        DATA_BLOB in = {got, blob}, out = {0, NULL};
        if (CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
            ItemWriteStoredValue(ctx, d, 0);
            UINT n = out.cbData < size ? out.cbData : size;
            memset(p, 0, size);
            memcpy(p, out.pbData, n);
            p[size - 1] = 0;
            SecureZeroMemory(out.pbData, out.cbData);
            LocalFree(out.pbData);
        }
    }
    UtilFreeGlobal(blob);
}

static BOOL SaveProtected(DriverContext* ctx, ItemDescriptor* d)
{
    BYTE* p = ItemValuePtr(ctx, d);
    UINT size = ITEM_SIZE(d->sizeType);
    if (!p || !size || !ctx->printer) return FALSE;
    DATA_BLOB in = {size, p}, out = {0, NULL};
    if (!CryptProtectData(&in, d->aux->itemName, NULL, NULL, NULL, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
        return FALSE;
    BOOL ok = SetPrinterDataW(ctx->printer, (LPWSTR)d->aux->itemName, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
    LocalFree(out.pbData);
    return ok;
}

UINT32 JobCredLoadField(DriverContext* ctx, UINT32 code)
{
    if (!IsJobField(code)) return JOBCRED_MORE_DATA;
    ItemDescriptor* d = ItemFindById(ctx, JobCredFieldItem(code));
    if (!d || !d->aux || !d->aux->itemName) return 0;
    if (IsPasswordField(code)) LoadProtected(ctx, d);
    else PrnDataReadItemAltKey(ctx->printer, ctx, d);
    return 0;
}

UINT32 JobCredSaveField(DriverContext* ctx, UINT32 code)
{
    if (!IsJobField(code)) return JOBCRED_MORE_DATA;
    ItemDescriptor* d = ItemFindById(ctx, JobCredFieldItem(code));
    if (!d || !d->aux || !d->aux->itemName) return 0;
    if (IsPasswordField(code)) SaveProtected(ctx, d);
    else PrnDataWriteItemAltKey(ctx->printer, ctx, d);
    return 0;
}

// ---- language ------------------------------------------------------------------------------------------------

UINT32 JobCredSetLanguage(DriverContext* ctx, UINT32 code)
{
    JobCredentialBinding* b = OpenBinding(ctx);
    if (!b || !b->ops->setLanguage) return 0;
    JobCredLanguageRecord rec;
    UINT16 sub = 0;
    rec.size = sizeof rec;
    rec.primary = TblGetLanguagePrimaryId((UINT)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL), &sub);
    rec.sublanguage = rec.primary ? sub : 0;
    return b->ops->setLanguage(b->session, code, &rec);
}

// ---- card authentication ---------------------------------------------------------------------------------------

UINT32 JobCredQueryCardAuth(const JobCredentialOps* ops, UINT64 session)
{
    if (!ops || !ops->setFlags || !ops->getFieldProperty) return 0;
    ops->setFlags(session, JOBCRED_FLAGS_PROBE, 0);
    UINT32 value = 0, needed = 0;
    if (ops->getFieldProperty(session, JOBCRED_FIELD_AUTH_USER_NAME, JOBCRED_PROPERTY_AUTH, JOBCRED_TYPE_U32, &value,
                              sizeof value, &needed) != 0)
        value = 0;
    ops->setFlags(session, 0, JOBCRED_FLAGS_PROBE);
    return value;
}

UINT32 JobCredSetSessionFlags(DriverContext* ctx, UINT32 set, UINT32 clear)
{
    JobCredentialBinding* b = OpenBinding(ctx);
    if (!b || !b->ops->setFlags) return 0;
    return b->ops->setFlags(b->session, set, clear);
}

UINT32 JobCredGetFieldProperty(DriverContext* ctx, UINT32 code, UINT32* value)
{
    if (value) *value = 0;
    JobCredentialBinding* b = OpenBinding(ctx);
    if (!b || !value || !b->ops->getFieldProperty) return 0;
    UINT32 v = 0, needed = 0;
    UINT32 answer = b->ops->getFieldProperty(b->session, code, JOBCRED_PROPERTY_AUTH, JOBCRED_TYPE_U32, &v, sizeof v,
                                             &needed);
    if (answer == 0) *value = v;
    return answer;
}

UINT32 JobCredSyncFields(DriverContext* ctx)
{
    if (!TblSwitchOn()) return 0;
    UINT32 value = 0;
    JobCredRequest(ctx, JOBCRED_REQ_OPEN, 0);
    JobCredentialBinding* b = OpenBinding(ctx);
    if (b && b->interfaceVersion >= JOBCRED_VERSION_517) {
        JobCredSetSessionFlags(ctx, JOBCRED_FLAGS_PROBE, 0);
        JobCredGetFieldProperty(ctx, JOBCRED_FIELD_AUTH_USER_NAME, &value);
        JobCredSetSessionFlags(ctx, 0, JOBCRED_FLAGS_PROBE);
    }
    JobCredRequest(ctx, JOBCRED_REQ_CLOSE, 0);
    return (value & JOBCRED_CARD_AUTH) ? 1 : 0;
}

// ---- the driver identity ------------------------------------------------------------------------------------------

UINT32 JobCredProbe(DriverContext* ctx)
{
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    if (!b || JobCredBind(b, ctx) != 0) return 0;
    if (b->session) return 1;
    UINT32 probe = 0;
    if (JobCredOpenSession(ctx) == 0) {
        JobCredCloseSession(ctx);
        probe = 1;
    }
    JobCredRelease(b, ctx);
    return probe;
}

static UINT32 JobCredPushLogCode(DriverContext* ctx)
{
    if (!UserCodeLoadLogCode(ctx) || !ItemGetStoredValueById(ctx, ITEM_vdmLogCodeUse, NULL)) return 0;
    ItemDescriptor* log = ItemFindById(ctx, ITEM_vdmLogCode);
    ItemDescriptor* user = ItemFindById(ctx, ITEM_vdmUserCode);
    if (!log || !user) return 0;
    WCHAR code[ENV_NAME_CHARS];
    memset(code, 0, sizeof code);
    if (ItemStringCapacity(log) > ENV_NAME_CHARS) return 0;
    ItemGetString(ctx, log, code);
    code[LOG_CODE_CHARS] = 0;
    if (!code[0]) return 0;
    ItemSetString(ctx, user, code);
    return JobCredRequest(ctx, JOBCRED_REQ_PUSH, JOBCRED_MASK_USER_CODE);
}

UINT32 JobCredPushDriverIdentity(DriverContext* ctx)
{
    if (!TblSwitchOn()) return 0;
    if (!JobCredProbe(ctx)) {
        JobCredRequest(ctx, JOBCRED_REQ_CHECK, 0);
        JobCredPushLogCode(ctx);
    }
    return JobCredRequest(ctx, JOBCRED_REQ_PUSH, JOBCRED_MASK_IDENTITY);
}
