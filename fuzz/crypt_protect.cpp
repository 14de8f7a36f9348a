// Fuzz target of data protection and of the protected job fields kept as printer data. The
// first byte holds the flags (bit 0 the machine scope, bit 1 entropy, bit 2 the field values
// stored as the raw input rather than protected); the rest has four parts
// (fuzz/model_printer.h): the data, its description (UTF-16 little-endian), the entropy, and a
// change (2-byte position, 1-byte mask, 2-byte cut length).
//   - The data as a blob of its own never unprotects and gives no output.
//   - Protected, it unprotects to the same data and description, never with other entropy,
//     and never once a byte is changed or the blob is cut.
//   - As the printer-data value of every job field, the load keeps each password field's text
//     ended inside its setting and equal to the start of the data.
#include "model_printer.h"
#include <dpapi.h>
#include "devcomm/jobcred.h"
#include "settings/items/items.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }

BOOL Unprotect(const std::string& blob, const DATA_BLOB* entropy, DATA_BLOB* out, LPWSTR* desc)
{
    std::vector<BYTE> copy(blob.begin(), blob.end());  // exactly sized
    DATA_BLOB in = {(DWORD)copy.size(), copy.empty() ? NULL : copy.data()};
    return CryptUnprotectData(&in, desc, (DATA_BLOB*)entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, out);
}

void CheckRefused(const std::string& blob, const DATA_BLOB* entropy)
{
    DATA_BLOB out = {7, (BYTE*)&out};
    LPWSTR desc = (LPWSTR)&out;
    Check(!Unprotect(blob, entropy, &out, &desc) && out.pbData == NULL && out.cbData == 0 && desc == NULL);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    if (!data || !size) return 0;
    defaults.Restore(ctx);
    BYTE flags = data[0];
    std::vector<std::string> parts = fuzzprinter::Split(data + 1, size - 1, 4);
    const std::string& plain = parts[0];
    std::u16string description;
    for (size_t i = 0; i + 1 < parts[1].size(); i += 2)
        description.push_back((char16_t)((BYTE)parts[1][i] | (BYTE)parts[1][i + 1] << 8));
    std::string entropyBytes = parts[2];
    DATA_BLOB entropy = {(DWORD)entropyBytes.size(), (BYTE*)entropyBytes.data()};
    const DATA_BLOB* useEntropy = (flags & 2) ? &entropy : NULL;
    DWORD scope = (flags & 1) ? CRYPTPROTECT_LOCAL_MACHINE : 0;

    CheckRefused(plain, useEntropy);

    DATA_BLOB in = {(DWORD)plain.size(), (BYTE*)plain.data()}, blob = {0, NULL};
    Check(CryptProtectData(&in, description.c_str(), (DATA_BLOB*)useEntropy, NULL, NULL, scope | CRYPTPROTECT_UI_FORBIDDEN,
                           &blob) != FALSE);
    std::string sealed((const char*)blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    DATA_BLOB out = {0, NULL};
    LPWSTR desc = NULL;
    Check(Unprotect(sealed, useEntropy, &out, &desc) != FALSE);
    Check(std::string((const char*)out.pbData, out.cbData) == plain);
    Check(desc != NULL && std::u16string(desc) == std::u16string(description.c_str()));
    LocalFree(out.pbData);
    LocalFree(desc);
    // Other entropy, a changed byte, a cut blob.
    std::string otherEntropy = entropyBytes + "x";
    DATA_BLOB other = {(DWORD)otherEntropy.size(), (BYTE*)otherEntropy.data()};
    CheckRefused(sealed, &other);
    fuzzprinter::Bytes change(parts[3]);
    UINT32 at = change.Take(2), mask = change.Take(1), cut = change.Take(2);
    std::string changed = sealed;
    changed[at % changed.size()] ^= (char)(mask ? mask : 1);
    CheckRefused(changed, useEntropy);
    CheckRefused(sealed.substr(0, cut % sealed.size()), useEntropy);

    // The protected job fields.
    HANDLE printer = fuzzprinter::Printer();
    std::string stored = (flags & 4) ? plain : sealed;
    if (!(flags & 4) && (flags & 3) != 1) {
        // The driver protects for the machine without entropy: seal the data so.
        DATA_BLOB fieldBlob = {0, NULL};
        Check(CryptProtectData(&in, u"field", NULL, NULL, NULL, CRYPTPROTECT_LOCAL_MACHINE, &fieldBlob) != FALSE);
        stored.assign((const char*)fieldBlob.pbData, fieldBlob.cbData);
        LocalFree(fieldBlob.pbData);
    }
    for (UINT32 code = 1; code <= 11; code++) {
        ItemDescriptor* d = ItemFindById(ctx, JobCredFieldItem(code));
        if (!d || !d->aux || !d->aux->itemName) continue;
        SetPrinterDataW(printer, (LPWSTR)d->aux->itemName, REG_BINARY, (LPBYTE)stored.data(), (DWORD)stored.size());
        JobCredLoadField(ctx, code);
        DeletePrinterDataW(printer, (LPWSTR)d->aux->itemName);
    }
    for (UINT16 id : {207, 208, 1113, 1114}) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        Check(d != NULL);
        const BYTE* p = ItemValuePtr(ctx, d);
        UINT n = ITEM_SIZE(d->sizeType);
        Check(memchr(p, 0, n) != NULL);
        if (!(flags & 4) && memcmp(p, defaults.bytes.data() + (p - (BYTE*)ctx->values), n) != 0) {
            size_t same = plain.size() < n - 1 ? plain.size() : n - 1;
            Check(memcmp(p, plain.data(), same) == 0);
        }
    }
    return 0;
}
