// The job fields of the application interface on both platforms.
#include "api_jobfields.h"
#include <stdio.h>
#include <string.h>
#include "api_jobcode.h"
#include "devcomm/jobcred.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/items/item_tables.h"

// The mask bits of the fields read on the 9x platform, and those sent.
#define API_PULL_BITS 0x08FFu
#define API_PUSH_BITS 0x38FFu
#define API_AUTH_BITS 0x3800u
// The telephone line is exchanged as decimal text.
#define API_TEL_LINE_BIT 0x40u
// Room for any field's text (the longest setting holds 193 characters).
#define API_FIELD_CHARS 260

static const JobCredFieldRow* RowOfBit(UINT32 bit)
{
    const JobCredFieldRow* rows = JobCredFieldTable();
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++)
        if (rows[i].maskBit == bit && rows[i].itemId) return &rows[i];
    return NULL;
}

static UINT32 AllowedBits(DriverContext* ctx, UINT32 mask, UINT32 fields)
{
    mask &= fields;
    if (!TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0)) mask &= ~API_AUTH_BITS;
    return mask;
}

// Reads one field through the bridge and stores it into its setting.
static BOOL PullOne(DriverContext* ctx, const JobCredFieldRow* row)
{
    ItemDescriptor* d = ItemFindById(ctx, row->itemId);
    if (!d) return FALSE;
    WCHAR wide[API_FIELD_CHARS];
    wide[0] = 0;
    if (!ApiJobCodeGetValue(ctx->printer, row->code, 1, wide, sizeof wide)) return FALSE;
    char ansi[API_FIELD_CHARS];
    UINT capacity = row->capacity && row->capacity < API_FIELD_CHARS ? row->capacity : API_FIELD_CHARS;
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, (int)capacity, NULL, NULL) <= 0) {
        // A text longer than the setting: what fits, never half a character.
        int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
        if (n <= 0) return FALSE;
        char* all = (char*)UtilAllocZero((SIZE_T)n);
        if (!all) return FALSE;
        WideCharToMultiByte(CP_ACP, 0, wide, -1, all, n, NULL, NULL);
        UINT k = 0;
        while (k + 1 < capacity && all[k]) {
            UINT step = IsDBCSLeadByte((BYTE)all[k]) ? 2 : 1;
            if (k + step + 1 > capacity) break;
            k += step;
        }
        memcpy(ansi, all, k);
        ansi[k] = 0;
        SecureZeroMemory(all, (SIZE_T)n);
        UtilFreeGlobal(all);
    }
    ansi[capacity - 1] = 0;
    BOOL stored = FALSE;
    if (row->maskBit == API_TEL_LINE_BIT) {
        // Only a plain decimal number is a line number, ...
        UINT32 line = 0;
        BOOL number = ansi[0] != 0;
        for (const char* p = ansi; number && *p; p++) {
            if (*p < '0' || *p > '9' || line > 0x0FFFFFFFu) number = FALSE;
            else line = line * 10 + (UINT32)(*p - '0');
        }
        // ... and one the setting can hold.
        UINT size = ITEM_SIZE(d->sizeType);
        if (size < 4 && line >= (1u << (8 * size))) number = FALSE;
        if (number) stored = ItemWriteStoredValue(ctx, d, (LONG_PTR)line);
    } else {
        stored = ItemWriteStoredValue(ctx, d, (LONG_PTR)ansi);
    }
    // Some fields are passwords: no copy stays on the stack.
    SecureZeroMemory(wide, sizeof wide);
    SecureZeroMemory(ansi, sizeof ansi);
    return stored;
}

UINT32 ApiPullJobFields(DriverContext* ctx, UINT32 mask)
{
    if (!ctx) return 0;
    if (!EnvIsWin9x()) return JobCredPullFields(ctx, mask);
    UINT32 read = 0;
    mask = AllowedBits(ctx, mask, API_PULL_BITS);
    for (UINT32 bit = 1; bit && bit <= mask; bit <<= 1) {
        if (!(mask & bit)) continue;
        const JobCredFieldRow* row = RowOfBit(bit);
        if (row && PullOne(ctx, row)) read++;
    }
    return read;
}

UINT32 ApiPushJobField(DriverContext* ctx, UINT32 bit)
{
    if (!ctx) return 0;
    if (!EnvIsWin9x()) return JobCredPushFields(ctx, bit);
    if (!bit || (bit & (bit - 1)) || !AllowedBits(ctx, bit, API_PUSH_BITS)) return 0;
    const JobCredFieldRow* row = RowOfBit(bit);
    ItemDescriptor* d = row ? ItemFindById(ctx, row->itemId) : NULL;
    if (!d) return 0;
    WCHAR wide[API_FIELD_CHARS];
    memset(wide, 0, sizeof wide);
    if (bit == API_TEL_LINE_BIT) {
        char number[16];
        snprintf(number, sizeof number, "%u", (unsigned)(UINT32)ItemGetStoredValueById(ctx, row->itemId, NULL));
        MultiByteToWideChar(CP_ACP, 0, number, -1, wide, API_FIELD_CHARS);
    } else {
        // The setting's ANSI text, read within the setting's size.
        const BYTE* p = ItemValuePtr(ctx, d);
        UINT size = ITEM_SIZE(d->sizeType);
        if (!p || !size) return 0;
        char ansi[API_FIELD_CHARS];
        UINT n = 0;
        while (n < size && n < API_FIELD_CHARS - 1 && p[n]) {
            ansi[n] = (char)p[n];
            n++;
        }
        ansi[n] = 0;
        UINT chars = row->capacity && row->capacity < API_FIELD_CHARS ? row->capacity : API_FIELD_CHARS;
        if (n && MultiByteToWideChar(CP_ACP, 0, ansi, (int)n, wide, (int)chars - 1) <= 0) return 0;
    }
    UINT32 bytes = (UINT32)(lstrlenW(wide) + 1) * sizeof(WCHAR);
    UINT32 r = ApiJobCodeSetValue(ctx->printer, row->code, 1, wide, bytes) ? 1 : 0;
    SecureZeroMemory(wide, sizeof wide);
    return r;
}
