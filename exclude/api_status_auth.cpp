// The authentication statuses (59 user name and password, 60 mode and network key) and the
// header and footer (47): texts an application hands in are checked character by character
// before they reach the settings, and the secrets go to the job-credential store.
#include "api_status_int.h"
#include "api_status_ids.h"
#include <string.h>
#include "api_checks.h"
#include "api_jobfields.h"
#include "settings/base/env.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

#define AU(field) API_RECORD_OFFSET(ApiAuthRecord, field)
#define AU_BYTES(field) API_RECORD_FIELD_BYTES(ApiAuthRecord, field)
#define HF(field) API_RECORD_OFFSET(ApiHeaderFooterRecord, field)
#define HF_BYTES(field) API_RECORD_FIELD_BYTES(ApiHeaderFooterRecord, field)
enum {
    AU_OFF_MODE = AU(mode),
    AU_OFF_USER = AU(userName),
    AU_USER_BYTES = AU_BYTES(userName),
    AU_OFF_PASSWORD = AU(password),
    AU_PASSWORD_BYTES = AU_BYTES(password),
    AU_OFF_KEY = API_RECORD_OFFSET(ApiAuthKeyRecord, networkKey),
    AU_KEY_BYTES = API_RECORD_FIELD_BYTES(ApiAuthKeyRecord, networkKey),
    AU_KEY_CHARS = AU_KEY_BYTES - 1,
    AU_SIZE_59 = sizeof(ApiAuthRecord),
    AU_SIZE_60 = sizeof(ApiAuthKeyRecord),
    AU_CRED_USER = 0x800,
    AU_CRED_PASSWORD = 0x1000,
    AU_CRED_KEY = 0x2000,
    HF_OFF_FLAGS = HF(flags),
    HF_OFF_FONT = HF(fontName),
    HF_FONT_BYTES = HF_BYTES(fontName),
    HF_OFF_SIZE = HF(fontSize),
    HF_OFF_DATE = HF(datePosition),
    HF_OFF_PAGE = HF(pagePosition),
    HF_OFF_STRING = HF(stringPosition),
    HF_OFF_TEXT = HF(text),
    HF_TEXT_BYTES = HF_BYTES(text),
    HF_OFF_ORDER = HF(order),
};

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }

static BOOL CapsOn(DriverContext* ctx, UINT32 caps, INT32* value)
{
    INT32 c = ApiStatusCaps(ctx, caps);
    if (value) *value = c;
    return c != -1 && c != 0;
}

// The text's characters: no double-byte lead byte and each allowed for the kind.
static BOOL TextCharsOk(const BYTE* r, UINT32 off, UINT32 n, int kind)
{
    for (UINT32 i = 0; i < n; i++)
        if (IsDBCSLeadByte(r[off + i]) || !ItemIsTextCharAllowed((WCHAR)r[off + i], kind)) return FALSE;
    return TRUE;
}

static UINT32 AuthMode(DriverContext* ctx)
{
    if (!Stored(ctx, ITEM_vdmPrnFuncAuthenticationMode)) return 0;
    return Stored(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode) ? 2 : 1;
}

INT32 ApiStatusSetAuth(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    if (id == API_STATUS_AUTH_USER) {
        INT32 userMost = 0, passwordMost = 0;
        if (!CapsOn(ctx, 89, NULL) || !CapsOn(ctx, 90, &userMost) || !CapsOn(ctx, 91, &passwordMost)) return -1;
        UINT32 user = RecTextLength(r, AU_OFF_USER, AU_USER_BYTES),
               password = RecTextLength(r, AU_OFF_PASSWORD, AU_PASSWORD_BYTES);
        if (!user || user >= AU_USER_BYTES || (INT32)user > userMost) return -1;
        if (!TextCharsOk(r, AU_OFF_USER, user, 1)) return ApiStatusSetError(ctx, API_ERR_BAD_CHARS), -1;
        if (ApiGetCurrentVersion() == 12 && AuthMode(ctx) == 2 && !password) return -1;
        if (password >= AU_PASSWORD_BYTES || (INT32)password > passwordMost) return -1;
        if (!TextCharsOk(r, AU_OFF_PASSWORD, password, 2)) return ApiStatusSetError(ctx, API_ERR_BAD_CHARS), -1;
        if (!ApiItemSetTextField(ctx, ITEM_wdmAuthenticationUserName, r, AU_OFF_USER, AU_USER_BYTES) ||
            !ApiItemSetTextField(ctx, ITEM_wdmAuthenticationPassword, r, AU_OFF_PASSWORD, AU_PASSWORD_BYTES))
            return -1;
        ApiPushJobField(ctx, AU_CRED_USER);
        ApiPushJobField(ctx, AU_CRED_PASSWORD);
        return 1;
    }
    INT32 levels = 0;
    if (!CapsOn(ctx, 82, &levels)) return -1;
    if (!EnvIsWin9x() && !ApiGetStatusServices()->callerIsAdmin()) return ApiStatusSetError(ctx, 14), -1;
    UINT32 mode = RecU32(r, AU_OFF_MODE);
    if (mode > 2 || (mode == 2 && levels < 2)) return -1;
    if (mode == 2) {
        UINT32 n = RecTextLength(r, AU_OFF_KEY, AU_KEY_BYTES);
        if (n > AU_KEY_CHARS) return -1;
        for (UINT32 i = 0; i < n; i++) {
            BYTE c = r[AU_OFF_KEY + i];
            if (IsDBCSLeadByte(c) || c < 0x20 || c == 0x7F) return ApiStatusSetError(ctx, API_ERR_BAD_CHARS), -1;
        }
    }
    LONG_PTR oldMode = Stored(ctx, ITEM_vdmPrnFuncAuthenticationMode),
             oldSecure = Stored(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode);
    Put(ctx, ITEM_vdmPrnFuncAuthenticationMode, mode ? 1 : 0);
    Put(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, mode == 2 ? 1 : 0);
    ItemDescriptor* m = ItemFindById(ctx, ITEM_vdmPrnFuncAuthenticationMode);
    ItemDescriptor* s = ItemFindById(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode);
    BOOL first = m && PrnDataWriteItem(ctx->printer, ctx, m);
    BOOL second = first && s && PrnDataWriteItem(ctx->printer, ctx, s);
    if (!second) {
        // Printer data refused: both items back, and the first one written back too.
        Put(ctx, ITEM_vdmPrnFuncAuthenticationMode, oldMode);
        Put(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, oldSecure);
        if (first) PrnDataWriteItem(ctx->printer, ctx, m);
        return -1;
    }
    if (mode == 2) {
        if (!ApiItemSetTextField(ctx, ITEM_wdmAuthenticationNetworkKey, r, AU_OFF_KEY, AU_KEY_BYTES)) return -1;
        ApiPushJobField(ctx, AU_CRED_KEY);
    }
    return 1;
}

INT32 ApiStatusVerifyAuth(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    if (id == API_STATUS_AUTH_USER) return 1;
    return AuthMode(ctx) == RecU32(r, AU_OFF_MODE) ? 1 : -1;
}

INT32 ApiStatusGetAuth(DriverContext* ctx, UINT32 id, BYTE* r, UINT32)
{
    if (!r) return id == API_STATUS_AUTH_USER ? AU_SIZE_59 : AU_SIZE_60;
    RecPutU32(r, AU_OFF_MODE, AuthMode(ctx));
    return id == API_STATUS_AUTH_USER ? AU_SIZE_59 : AU_SIZE_60;
}

// ---- status 47 ---------------------------------------------------------------------------------

typedef struct _HfPart {
    UINT32 bit, off;
    UINT16 on, position, form;
} HfPart;

static const HfPart s_Parts[3] = {
    {1, HF_OFF_DATE, ITEM_vdmHFFuncSelectDate, ITEM_vdmHFDatePosi, ITEM_vdmHFDateForm},
    {2, HF_OFF_PAGE, ITEM_vdmHFFuncSelectPage, ITEM_vdmHFPagePosi, ITEM_vdmHFPageForm},
    {4, HF_OFF_STRING, ITEM_vdmHFFuncSelectString, ITEM_vdmHFStrPosi, ITEM_vdmHFStrForm},
};

INT32 ApiStatusSetHeaderFooter(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 2 ? 2 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_HEADER_FOOTER, version)) return -1;
    const FeatureNode* margin = ApiFindItemNode(ITEM_vdmFuncSelectMargin, ctx);
    if (margin && RuleIsOptionGreyed(margin, 0, ctx)) return -1;
    UINT32 flags = RecU32(r, HF_OFF_FLAGS) & 7;
    for (const HfPart& p : s_Parts) {
        if (!(flags & p.bit)) continue;
        UINT32 position = RecU32(r, p.off), form = RecU32(r, p.off + 4);
        if (!ApiStatusAccepted(ctx, p.position, position) || !ApiStatusAccepted(ctx, p.form, form)) return -1;
        if (p.bit == 4 && form == 2 && !r[HF_OFF_TEXT]) return -1;
    }
    BOOL order = version >= 2 && CapsOn(ctx, 79, NULL);
    if (flags) {
        char face[HF_FONT_BYTES + 1];
        UINT32 n = RecTextLength(r, HF_OFF_FONT, HF_FONT_BYTES);
        memcpy(face, r + HF_OFF_FONT, n);
        face[n] = 0;
        if (!n || !ApiIsFontInstalled(ctx, face)) return ApiStatusSetError(ctx, API_ERR_NO_FONT), -1;
        if (!ApiStatusAccepted(ctx, ITEM_vdmHFFontPoint, RecU32(r, HF_OFF_SIZE))) return -1;
        if (order && !ApiStatusAccepted(ctx, ITEM_vdmHFFuncSelectOrder, RecU32(r, HF_OFF_ORDER))) return -1;
    }
    for (const HfPart& p : s_Parts) {
        BOOL on = (flags & p.bit) != 0;
        Put(ctx, p.on, on ? 1 : 0);
        if (!on) continue;
        Put(ctx, p.position, RecU32(r, p.off));
        Put(ctx, p.form, RecU32(r, p.off + 4));
        if (p.bit == 4 && RecU32(r, p.off + 4) == 2)
            ApiItemSetTextField(ctx, ITEM_vdmHFString, r, HF_OFF_TEXT, HF_TEXT_BYTES);
    }
    if (flags) {
        Put(ctx, ITEM_vdmFuncSelectMargin, 1);
        ApiItemSetTextField(ctx, ITEM_vdmHFFontName, r, HF_OFF_FONT, HF_FONT_BYTES);
        Put(ctx, ITEM_vdmHFFontPoint, RecU32(r, HF_OFF_SIZE));
        if (order) Put(ctx, ITEM_vdmHFFuncSelectOrder, RecU32(r, HF_OFF_ORDER));
    }
    return 1;
}

INT32 ApiStatusVerifyHeaderFooter(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 flags = RecU32(r, HF_OFF_FLAGS) & 7;
    for (const HfPart& p : s_Parts) {
        BOOL on = (flags & p.bit) != 0;
        if ((Stored(ctx, p.on) != 0) != on) return -1;
        if (on &&
            (Stored(ctx, p.position) != (LONG_PTR)RecU32(r, p.off) || Stored(ctx, p.form) != (LONG_PTR)RecU32(r, p.off + 4)))
            return -1;
    }
    return 1;
}

INT32 ApiStatusGetHeaderFooter(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    if (size < 0) return -1;
    if (!r) return size;
    UINT32 flags = 0;
    for (const HfPart& p : s_Parts) {
        if (Stored(ctx, p.on)) flags |= p.bit;
        RecPutU32(r, p.off, (UINT32)Stored(ctx, p.position));
        RecPutU32(r, p.off + 4, (UINT32)Stored(ctx, p.form));
    }
    RecPutU32(r, HF_OFF_FLAGS, flags);
    char text[HF_FONT_BYTES + 2];
    ApiItemGetText(ctx, ITEM_vdmHFFontName, text, HF_FONT_BYTES);
    RecPutText(r, HF_OFF_FONT, HF_FONT_BYTES, text);
    RecPutU32(r, HF_OFF_SIZE, (UINT32)Stored(ctx, ITEM_vdmHFFontPoint));
    ApiItemGetText(ctx, ITEM_vdmHFString, text, HF_TEXT_BYTES);
    RecPutText(r, HF_OFF_TEXT, HF_TEXT_BYTES, text);
    if ((version ? version : 1) >= 2)
        RecPutU32(r, HF_OFF_ORDER, CapsOn(ctx, 79, NULL) ? (UINT32)Stored(ctx, ITEM_vdmHFFuncSelectOrder) : 0);
    return size;
}
