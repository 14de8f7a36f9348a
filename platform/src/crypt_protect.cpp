// Data protection (CryptProtectData, CryptUnprotectData) on a key of the machine root.
//
// The machine key is 32 random bytes in the root's file "machine.key", made on first use (by
// whichever process comes first; the file is written aside and linked into place, so no
// process ever reads half a key). A blob is protected for the machine (any user of the root)
// or for the current user, and with the caller's optional entropy:
//
//   "VPDP" | u32 version 1 | u32 scope flags | 16-byte nonce | u32 description bytes |
//   description (UTF-16, with its terminator) | u32 data bytes | data | 32-byte tag
//
// The scope key is HMAC-SHA256(machine key, scope label | user name | entropy); the data is
// XORed with the keystream HMAC(scope key, "stream" | nonce | block counter) and the tag is
// HMAC(scope key, "tag" | every byte before the tag), checked before anything is decrypted.
#include "internal.h"
#include <dpapi.h>
#include <errno.h>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- SHA-256 and HMAC ------------------------------------------------------------------------

struct Sha256 {
    UINT32 h[8];
    BYTE block[64];
    UINT64 total;
    UINT32 used;
};

const UINT32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

UINT32 Ror(UINT32 x, int n) { return (x >> n) | (x << (32 - n)); }

void ShaBlock(Sha256* s, const BYTE* p)
{
    UINT32 w[64];
    for (int i = 0; i < 16; i++)
        w[i] = (UINT32)p[4 * i] << 24 | (UINT32)p[4 * i + 1] << 16 | (UINT32)p[4 * i + 2] << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; i++) {
        UINT32 s0 = Ror(w[i - 15], 7) ^ Ror(w[i - 15], 18) ^ (w[i - 15] >> 3);
        UINT32 s1 = Ror(w[i - 2], 17) ^ Ror(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    UINT32 a = s->h[0], b = s->h[1], c = s->h[2], d = s->h[3], e = s->h[4], f = s->h[5], g = s->h[6], h = s->h[7];
    for (int i = 0; i < 64; i++) {
        UINT32 t1 = h + (Ror(e, 6) ^ Ror(e, 11) ^ Ror(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        UINT32 t2 = (Ror(a, 2) ^ Ror(a, 13) ^ Ror(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    s->h[0] += a;
    s->h[1] += b;
    s->h[2] += c;
    s->h[3] += d;
    s->h[4] += e;
    s->h[5] += f;
    s->h[6] += g;
    s->h[7] += h;
}

void ShaInit(Sha256* s)
{
    static const UINT32 init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(s->h, init, sizeof init);
    s->total = 0;
    s->used = 0;
}

void ShaAdd(Sha256* s, const void* data, size_t n)
{
    const BYTE* p = (const BYTE*)data;
    s->total += n;
    while (n) {
        size_t take = 64 - s->used < n ? 64 - s->used : n;
        memcpy(s->block + s->used, p, take);
        s->used += (UINT32)take;
        p += take;
        n -= take;
        if (s->used == 64) {
            ShaBlock(s, s->block);
            s->used = 0;
        }
    }
}

void ShaEnd(Sha256* s, BYTE out[32])
{
    UINT64 bits = s->total * 8;
    BYTE pad = 0x80;
    ShaAdd(s, &pad, 1);
    BYTE zero = 0;
    while (s->used != 56) ShaAdd(s, &zero, 1);
    BYTE len[8];
    for (int i = 0; i < 8; i++) len[i] = (BYTE)(bits >> (56 - 8 * i));
    ShaAdd(s, len, 8);
    for (int i = 0; i < 8; i++) {
        out[4 * i] = (BYTE)(s->h[i] >> 24);
        out[4 * i + 1] = (BYTE)(s->h[i] >> 16);
        out[4 * i + 2] = (BYTE)(s->h[i] >> 8);
        out[4 * i + 3] = (BYTE)s->h[i];
    }
}

struct Hmac {
    Sha256 inner, outer;
};

void HmacInit(Hmac* m, const BYTE* key, size_t keyLen)
{
    BYTE k[64];
    memset(k, 0, sizeof k);
    if (keyLen > 64) {
        Sha256 s;
        ShaInit(&s);
        ShaAdd(&s, key, keyLen);
        ShaEnd(&s, k);
    } else {
        memcpy(k, key, keyLen);
    }
    BYTE ipad[64], opad[64];
    for (int i = 0; i < 64; i++) {
        ipad[i] = k[i] ^ 0x36;
        opad[i] = k[i] ^ 0x5c;
    }
    ShaInit(&m->inner);
    ShaAdd(&m->inner, ipad, 64);
    ShaInit(&m->outer);
    ShaAdd(&m->outer, opad, 64);
    RtlSecureZeroMemory(k, sizeof k);
    RtlSecureZeroMemory(ipad, sizeof ipad);
    RtlSecureZeroMemory(opad, sizeof opad);
}

void HmacAdd(Hmac* m, const void* data, size_t n) { ShaAdd(&m->inner, data, n); }

void HmacEnd(Hmac* m, BYTE out[32])
{
    BYTE inner[32];
    ShaEnd(&m->inner, inner);
    ShaAdd(&m->outer, inner, 32);
    ShaEnd(&m->outer, out);
    RtlSecureZeroMemory(inner, sizeof inner);
    RtlSecureZeroMemory(m, sizeof *m);
}

// ---- the machine key -------------------------------------------------------------------------

std::mutex g_keyLock;

bool ReadKey(const std::string& path, BYTE key[32])
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, key, 32);
    close(fd);
    return n == 32;
}

bool RandomBytes(BYTE* out, size_t n)
{
    while (n) {
        ssize_t got = getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += got;
        n -= (size_t)got;
    }
    return true;
}

bool MachineKey(BYTE key[32])
{
    std::lock_guard<std::mutex> hold(g_keyLock);
    std::string path = PlatRootFile("machine.key");
    if (ReadKey(path, key)) return true;
    BYTE fresh[32];
    if (!RandomBytes(fresh, sizeof fresh)) return false;
    PlatNoteTempWriter(PlatGetRootDir());
    std::string aside = path + ".new." + std::to_string(getpid());
    int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = write(fd, fresh, sizeof fresh) == (ssize_t)sizeof fresh && fsync(fd) == 0;
    close(fd);
    // link fails when another process was first: its key is the machine's.
    if (written) (void)link(aside.c_str(), path.c_str());
    unlink(aside.c_str());
    RtlSecureZeroMemory(fresh, sizeof fresh);
    return ReadKey(path, key);
}

// ---- blobs -------------------------------------------------------------------------------------

const BYTE kMagic[4] = {'V', 'P', 'D', 'P'};
enum : DWORD { kVersion = 1, kNonceSize = 16, kTagSize = 32, kHeadSize = 4 + 4 + 4 + kNonceSize };
const DWORD kScopeFlags = CRYPTPROTECT_LOCAL_MACHINE;

void Put32(BYTE* p, DWORD v) { memcpy(p, &v, 4); }
DWORD Get32(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

// The key of a scope: the machine's, or the current user's, bound to the entropy.
bool ScopeKey(DWORD scope, const DATA_BLOB* entropy, BYTE out[32])
{
    BYTE machine[32];
    if (!MachineKey(machine)) return false;
    Hmac m;
    HmacInit(&m, machine, sizeof machine);
    RtlSecureZeroMemory(machine, sizeof machine);
    if (scope & CRYPTPROTECT_LOCAL_MACHINE) {
        HmacAdd(&m, "machine", 8);
    } else {
        std::string user = PlatWideToUtf8(PlatConfig().userName);
        for (char& c : user) c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        HmacAdd(&m, "user", 5);
        HmacAdd(&m, user.c_str(), user.size() + 1);
    }
    BYTE n[4];
    Put32(n, entropy && entropy->pbData ? entropy->cbData : 0);
    HmacAdd(&m, n, 4);
    if (entropy && entropy->pbData && entropy->cbData) HmacAdd(&m, entropy->pbData, entropy->cbData);
    HmacEnd(&m, out);
    return true;
}

// XORs the keystream of (key, nonce) over the bytes.
void Stream(const BYTE key[32], const BYTE* nonce, BYTE* data, DWORD n)
{
    BYTE block[32];
    for (DWORD done = 0, counter = 0; done < n; counter++) {
        Hmac m;
        HmacInit(&m, key, 32);
        HmacAdd(&m, "stream", 6);
        HmacAdd(&m, nonce, kNonceSize);
        BYTE c[4];
        Put32(c, counter);
        HmacAdd(&m, c, 4);
        HmacEnd(&m, block);
        for (DWORD i = 0; i < 32 && done < n; i++, done++) data[done] ^= block[i];
    }
    RtlSecureZeroMemory(block, sizeof block);
}

void Tag(const BYTE key[32], const BYTE* bytes, DWORD n, BYTE out[32])
{
    Hmac m;
    HmacInit(&m, key, 32);
    HmacAdd(&m, "tag", 3);
    HmacAdd(&m, bytes, n);
    HmacEnd(&m, out);
}

// Constant-time comparison of two tags.
bool SameTag(const BYTE* a, const BYTE* b)
{
    BYTE d = 0;
    for (DWORD i = 0; i < kTagSize; i++) d |= (BYTE)(a[i] ^ b[i]);
    return d == 0;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

PLAT_EXPORT BOOL WINAPI CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy,
                                         PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                                         DATA_BLOB* pDataOut)
{
    if (!pDataIn || !pDataOut || (pDataIn->cbData && !pDataIn->pbData)) return Fail(ERROR_INVALID_PARAMETER);
    pDataOut->cbData = 0;
    pDataOut->pbData = NULL;
    size_t descChars = szDataDescr ? PlatWcsLen(szDataDescr) + 1 : 0;
    UINT64 total = (UINT64)kHeadSize + 4 + descChars * 2 + 4 + pDataIn->cbData + kTagSize;
    if (descChars > 0x10000 || total > 0x7FFFFFFF) return Fail(ERROR_INVALID_PARAMETER);
    DWORD scope = dwFlags & kScopeFlags;
    BYTE key[32];
    if (!ScopeKey(scope, pOptionalEntropy, key)) return Fail(NTE_BAD_KEYSET);
    BYTE* out = (BYTE*)LocalAlloc(LMEM_FIXED, (SIZE_T)total);
    if (!out) {
        RtlSecureZeroMemory(key, sizeof key);
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    BYTE* p = out;
    memcpy(p, kMagic, 4);
    Put32(p + 4, kVersion);
    Put32(p + 8, scope);
    BYTE* nonce = p + 12;
    if (!RandomBytes(nonce, kNonceSize)) {
        RtlSecureZeroMemory(key, sizeof key);
        LocalFree(out);
        return Fail(NTE_FAIL);
    }
    p += kHeadSize;
    Put32(p, (DWORD)(descChars * 2));
    p += 4;
    if (descChars) memcpy(p, szDataDescr, descChars * 2);
    p += descChars * 2;
    Put32(p, pDataIn->cbData);
    p += 4;
    if (pDataIn->cbData) memcpy(p, pDataIn->pbData, pDataIn->cbData);
    Stream(key, nonce, p, pDataIn->cbData);
    p += pDataIn->cbData;
    Tag(key, out, (DWORD)(p - out), p);
    RtlSecureZeroMemory(key, sizeof key);
    pDataOut->cbData = (DWORD)total;
    pDataOut->pbData = out;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                                           PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                                           DATA_BLOB* pDataOut)
{
    if (ppszDataDescr) *ppszDataDescr = NULL;
    if (!pDataIn || !pDataOut || (pDataIn->cbData && !pDataIn->pbData)) return Fail(ERROR_INVALID_PARAMETER);
    pDataOut->cbData = 0;
    pDataOut->pbData = NULL;
    const BYTE* in = pDataIn->pbData;
    DWORD size = pDataIn->cbData;
    // Every length is checked against what is left before it is used.
    if (size < kHeadSize + 4 + 4 + kTagSize || memcmp(in, kMagic, 4) != 0 || Get32(in + 4) != kVersion)
        return Fail(ERROR_INVALID_DATA);
    DWORD scope = Get32(in + 8);
    if (scope & ~kScopeFlags) return Fail(ERROR_INVALID_DATA);
    DWORD left = size - kHeadSize - kTagSize;
    const BYTE* p = in + kHeadSize;
    DWORD descBytes = Get32(p);
    p += 4;
    left -= 4;
    if (descBytes > left - 4 || (descBytes & 1)) return Fail(ERROR_INVALID_DATA);
    const BYTE* desc = p;
    p += descBytes;
    left -= descBytes;
    DWORD dataBytes = Get32(p);
    p += 4;
    left -= 4;
    if (dataBytes != left) return Fail(ERROR_INVALID_DATA);
    BYTE key[32], tag[32];
    if (!ScopeKey(scope, pOptionalEntropy, key)) return Fail(NTE_BAD_KEYSET);
    Tag(key, in, size - kTagSize, tag);
    if (!SameTag(tag, in + size - kTagSize)) {
        RtlSecureZeroMemory(key, sizeof key);
        return Fail(ERROR_INVALID_DATA);
    }
    BYTE* out = (BYTE*)LocalAlloc(LMEM_FIXED, dataBytes ? dataBytes : 1);
    LPWSTR descOut = NULL;
    if (ppszDataDescr && descBytes) descOut = (LPWSTR)LocalAlloc(LMEM_FIXED, descBytes);
    if (!out || (ppszDataDescr && descBytes && !descOut)) {
        RtlSecureZeroMemory(key, sizeof key);
        if (out) LocalFree(out);
        if (descOut) LocalFree(descOut);
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    memcpy(out, p, dataBytes);
    Stream(key, in + 12, out, dataBytes);
    RtlSecureZeroMemory(key, sizeof key);
    if (descOut) {
        memcpy(descOut, desc, descBytes);
        descOut[descBytes / 2 - 1] = 0;
        *ppszDataDescr = descOut;
    }
    pDataOut->cbData = dataBytes;
    pDataOut->pbData = out;
    return TRUE;
}
