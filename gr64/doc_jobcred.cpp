// The job-credential step of a document: the library "ZANJC64.DLL" of the driver directory is
// asked for the spooler job's credentials, which go into the context's settings; the
// authentication password is encoded through the library's encoder table first. Any failure
// ends the step quietly and the document prints with the credentials it had.
#include "doc_settings.h"
#include "jobcred_encoder.h"
#include <winspool.h>
#include <string.h>
#include "devcomm/jobcred.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

#define JC_AUTH_MANAGED 0x100u
#define JC_PASSWORD_BYTES 257
#define JC_WIDE_BYTES 258
#define JC_FIELD_NOT_FOUND 13u

// Rows of the step: code, mask bit, read buffer in bytes of UTF-16.
typedef struct _DocJcRow {
    UINT32 code, maskBit, bytes;
} DocJcRow;
static const DocJcRow g_rows[] = {
    {1, 0x1, 18},  {2, 0x2, 34},    {3, 0x4, 18},    {4, 0x8, 18},    {5, 0x10, 34},   {6, 0x20, 130},    {7, 0x40, 18},
    {8, 0x80, 18}, {256, 0x100, 0}, {257, 0x200, 0}, {258, 0x400, 0}, {9, 0x800, 258}, {10, 0x1000, 386}, {11, 0x2000, 66},
};
static const UINT16 g_versions[] = {517, 0};

BOOL JobCredIsSecureMode(HANDLE printer)
{
    DWORD type = 0, needed = 0, v = 0;
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("AuthenticationSecureMode"), &type, (LPBYTE)&v, sizeof v, &needed) !=
        ERROR_SUCCESS)
        return FALSE;
    return needed == sizeof v && (v & 1);
}

BOOL JobCredCheckText(LPCWSTR text, UINT32 code)
{
    int kind = code == 9 ? 1 : 2;
    for (; *text; text++)
        if (!ItemIsTextCharAllowed(*text, kind)) return FALSE;
    return TRUE;
}

// Reads a field as UTF-16 into out (capacity bytes, always terminated): 0, or the failure.
static UINT32 ReadField(const JobCredentialOps* ops, UINT64 conn, UINT32 code, LPWSTR out, UINT32 capacity)
{
    UINT32 size = 0;
    memset(out, 0, capacity);
    UINT32 rc = ops->getField(conn, code, JOBCRED_TYPE_TEXT, NULL, 0, &size);
    if (rc != 0 && rc != JOBCRED_MORE_DATA) return rc;
    if (rc == JC_FIELD_NOT_FOUND || size == 0) return JC_FIELD_NOT_FOUND;
    if (size > JOBCRED_MAX_FIELD_BYTES) return JOBCRED_MORE_DATA;
    if (size <= capacity) {
        rc = ops->getField(conn, code, JOBCRED_TYPE_TEXT, out, capacity, &size);
    } else {
        BYTE* big = (BYTE*)LocalAlloc(LPTR, size + 2);
        if (!big) return ERROR_NOT_ENOUGH_MEMORY;
        rc = ops->getField(conn, code, JOBCRED_TYPE_TEXT, big, size, &size);
        if (rc == 0) memcpy(out, big, capacity);
        SecureZeroMemory(big, size + 2);
        LocalFree(big);
    }
    out[capacity / 2 - 1] = 0;
    return rc;
}

static UINT32 JobCredReadWideField(const JobCredentialOps* ops, UINT32 code, UINT32 capacity, LPWSTR out, UINT64 conn)
{
    UINT32 attributes = 0;
    UINT32 rc = ops->getFieldState(conn, code, &attributes);
    if (rc) return rc;
    if (!(attributes & 1)) return (UINT32)-1;
    return ReadField(ops, conn, code, out, capacity);
}

// The transform of input into output (capacity bytes): the length, or -1.
static INT32 JobCredTransform(const BYTE* input, UINT32 length, BYTE* output, UINT32 capacity, const JobCredEncoderOps* enc,
                              UINT64 handle)
{
    UINT32 need = 0;
    if (enc->transform(handle, input, length, NULL, 0, &need)) return -1;
    if (!need || !capacity) return 0;
    BYTE* block = (BYTE*)LocalAlloc(LPTR, need + 1);
    if (!block) return -1;
    UINT32 got = need;
    INT32 result = -1;
    if (!enc->transform(handle, input, length, block, need + 1, &got)) {
        if (got > need) got = need;
        if (got > capacity - 1) got = capacity - 1;
        memcpy(output, block, got);
        output[got] = 0;
        result = (INT32)got;
    }
    SecureZeroMemory(block, need + 1);
    LocalFree(block);
    return result;
}

// The encoded password into out (JC_PASSWORD_BYTES): 0, a failure status, or -1.
static INT32 JobCredEncodePassword(HANDLE printer, LPSTR out, const JobCredEncoderOps* enc, const JobCredentialOps* ops,
                                   UINT64 conn)
{
    BYTE first[512], second[512];
    memset(first, 0, sizeof first);
    memset(second, 0, sizeof second);
    UINT32 mode = JobCredIsSecureMode(printer) ? JOBCRED_ENCODE_SECURE : JOBCRED_ENCODE_PLAIN;
    UINT64 handle = 0;
    UINT32 rc = enc->open(mode, &handle);
    if (rc) return (INT32)rc;
    if (mode == JOBCRED_ENCODE_SECURE) {
        WCHAR user[JC_WIDE_BYTES / 2], key[JC_WIDE_BYTES / 2];
        rc = JobCredReadWideField(ops, 9, JC_WIDE_BYTES, user, conn);
        if (!rc) rc = JobCredReadWideField(ops, 11, JC_WIDE_BYTES, key, conn);
        JobCredEncoderKeys keys = {user, key};
        if (!rc) rc = enc->setParameter(handle, JOBCRED_ENCODER_PARAM_KEYS, &keys, sizeof keys);
        SecureZeroMemory(key, sizeof key);
        if (rc) {
            enc->close(handle);
            return (INT32)rc;
        }
    }
    rc = JobCredReadWideField(ops, 10, sizeof first, (LPWSTR)first, conn);
    if (rc) {
        enc->close(handle);
        SecureZeroMemory(first, sizeof first);
        return (INT32)rc;
    }
    UtilWideToAnsi((LPSTR)second, (LPCWSTR)first, sizeof second);
    memset(first, 0, sizeof first);
    INT32 n = JobCredTransform(second, (UINT32)lstrlenA((LPCSTR)second), first, sizeof first, enc, handle);
    enc->close(handle);
    INT32 result = 0;
    if (n > 0) {
        memset(second, 0, sizeof second);
        result = -1;
        if (!enc->open(JOBCRED_ENCODE_SECOND, &handle)) {
            INT32 m = JobCredTransform(first, (UINT32)n, second, sizeof second, enc, handle);
            enc->close(handle);
            if (m >= 0) {
                if (m > JC_PASSWORD_BYTES - 1) m = JC_PASSWORD_BYTES - 1;
                memcpy(out, second, m);
                out[m] = 0;
                result = 0;
            }
        }
    } else if (n < 0) {
        result = -1;
    }
    SecureZeroMemory(first, sizeof first);
    SecureZeroMemory(second, sizeof second);
    return result;
}

// The ANSI value stored into the field's item (as a number for code 7).
static void StoreText(DriverContext* ctx, UINT32 code, LPCSTR ansi)
{
    UINT16 id = JobCredFieldItem(code);
    if (!id) return;
    if (code == 7) {
        {
            WCHAR number[32];
            UtilAnsiToWide(number, ansi, 32);
            ItemSetStoredValueById(ctx, id, (LONG_PTR)UtilParseLong(number), NULL);
        }
        return;
    }
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return;
    WCHAR wide[JC_PASSWORD_BYTES + 1];
    UtilAnsiToWide(wide, ansi, JC_PASSWORD_BYTES + 1);
    ItemSetString(ctx, d, wide);
    SecureZeroMemory(wide, sizeof wide);
}

// The job's user name (else the logged-on user's) into name (257 characters).
static BOOL JobUserName(HANDLE printer, DWORD jobId, LPWSTR name)
{
    name[0] = 0;
    DWORD needed = 0;
    GetJobW(printer, jobId, 1, NULL, 0, &needed);
    if (needed) {
        BYTE* info = (BYTE*)LocalAlloc(LPTR, needed);
        if (info && GetJobW(printer, jobId, 1, info, needed, &needed)) {
            LPCWSTR user = ((JOB_INFO_1W*)info)->pUserName;
            if (user && lstrcmpW(user, TEXT("UNKNOWN"))) lstrcpynW(name, user, 257);
        }
        if (info) LocalFree(info);
    }
    if (!name[0]) {
        DWORD n = 256;
        if (!GetUserNameW(name, &n)) name[0] = 0;
    }
    return name[0] != 0;
}

static void ReadFields(DriverContext* ctx, HANDLE printer, const JobCredentialOps* ops, const JobCredEncoderOps* enc,
                       UINT64 conn, UINT32 mask, BOOL managed)
{
    BOOL userStored = FALSE;
    WCHAR* wide = (WCHAR*)LocalAlloc(LPTR, 512);
    CHAR* ansi = (CHAR*)LocalAlloc(LPTR, 512);
    if (!wide || !ansi) goto done;
    for (SIZE_T i = 0; i < sizeof g_rows / sizeof g_rows[0]; i++) {
        const DocJcRow* row = &g_rows[i];
        if (!(mask & row->maskBit) || !row->bytes) continue;
        BOOL auth = managed && (row->code == 9 || row->code == 10);
        if (auth) {
            JobCredClearOneField(ctx, row->code);
            if (row->code == 10 && !userStored) continue;
        }
        if (ReadField(ops, conn, row->code, wide, row->bytes)) continue;
        memset(ansi, 0, 512);
        UtilWideToAnsi(ansi, wide, (int)(row->bytes / 2));
        if (auth && (!JobCredCheckText(wide, row->code) || lstrlenW(wide) > 128)) {
            if (row->code == 10) JobCredClearOneField(ctx, 9);
            continue;
        }
        if (row->code == 10) {
            CHAR encoded[JC_PASSWORD_BYTES];
            memset(encoded, 0, sizeof encoded);
            if (!enc || JobCredEncodePassword(printer, encoded, enc, ops, conn) != 0) continue;
            StoreText(ctx, 10, encoded);
            SecureZeroMemory(encoded, sizeof encoded);
        } else {
            StoreText(ctx, row->code, ansi);
        }
        if (row->code == 9) userStored = TRUE;
    }
done:
    if (wide) {
        SecureZeroMemory(wide, 512);
        LocalFree(wide);
    }
    if (ansi) {
        SecureZeroMemory(ansi, 512);
        LocalFree(ansi);
    }
}

INT32 JobCredFetch(DriverContext* ctx, HANDLE printer, DWORD jobId, UINT32 mask)
{
    if (!ctx) return 0;
    LPWSTR nameBuf = (LPWSTR)LocalAlloc(LPTR, 522);
    PRINTER_INFO_2W* info = nameBuf ? (PRINTER_INFO_2W*)JobCredGetPrinterInfoAlloc(printer, 2) : NULL;
    INT32 result = 0;
    HMODULE module = NULL;
    WCHAR path[MAX_PATH + 16];
    if (!nameBuf || !info) goto out;
    if (!LocGetDriverDirByHandle(printer, path, MAX_PATH) || lstrlenW(path) + 12 > MAX_PATH) goto out;
    lstrcatW(path, JOBCRED_LIBRARY_NAME);
    module = LoadLibraryW(path);
    if (!module) goto out;
    {
        // The export has one type whatever table it hands out; it is called through that type.
        JobCredGetInterfaceFn get = (JobCredGetInterfaceFn)(void*)GetProcAddress(module, JOBCRED_EXPORT_GET_INTERFACE);
        JobCredDisposeInterfaceFn dispose = (JobCredDisposeInterfaceFn)(void*)
            GetProcAddress(module, JOBCRED_EXPORT_DISPOSE_INTERFACE);
        if (!get || !dispose) goto out;
        const JobCredentialOps* ops = NULL;
        const JobCredEncoderOps* enc = NULL;
        UINT16 version = 0;
        for (const UINT16* v = g_versions; *v; v++) {
            const JobCredentialOps* t = NULL;
            if (get(*v, &t) == 0 && t) {
                ops = t;
                version = *v;
                break;
            }
        }
        if (!ops) goto out;
        BOOL ok = TRUE;
        if (version > 516) {
            // The encoder id answers with the encoder table in the same out-parameter.
            const JobCredentialOps* t = NULL;
            if (get(JOBCRED_ENCODER_ID, &t) == 0 && t) enc = (const JobCredEncoderOps*)(const void*)t;
            else ok = FALSE;
        }
        WCHAR user[257];
        if (ok && version > 516) ok = JobUserName(printer, jobId, user);
        UINT64 conn = 0;
        if (ok) {
            LPWSTR name = LocResolveCsrPrinterName(printer, nameBuf, 261, info);
            ok = name && ops->open(name, &conn) == 0;
        }
        if (ok) {
            BOOL managed = FALSE;
            if (ItemGetStoredValueById(ctx, ITEM_vdmPrnFuncAuthenticationMode, NULL) && version > 516)
                managed = (JobCredQueryCardAuth(ops, conn) & JC_AUTH_MANAGED) != 0;
            if (managed) ops->setFlags(conn, 2, 0);
            ReadFields(ctx, printer, ops, enc, conn, mask, managed);
            if (managed) ops->setFlags(conn, 0, 2);
            ops->close(conn);
            result = 1;
        }
        if (enc) dispose((const JobCredentialOps*)(const void*)enc);
        dispose(ops);
    }
out:
    if (module) FreeLibrary(module);
    if (info) UtilFreeGlobal(info);
    if (nameBuf) LocalFree(nameBuf);
    return result;
}

INT32 JobCredStep(DriverContext* ctx, HANDLE printer, DWORD jobId)
{
    JobCredFetch(ctx, printer, jobId, DOC_JOBCRED_MASK);
    return 1;
}
