// Fuzz target of the status records an application passes to VPLXDrvSetStatus and
// VPLXDrvGetStatus on the default model: the input picks the interface version, the status,
// the operation and the mode, and the rest is the caller's record (in a buffer of exactly the
// size the status's records have, so that any read or write past it is caught). A refused set
// must leave the settings byte for byte as they were and the changed-status bitmap clear; every
// answer stays in its range.
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "model_printer.h"
#include "api_entry.h"
#include "api_status.h"
#include "api_status_int.h"
#include "exc_session.h"
#include "exc_tables.h"
#include "settings/devmode/devmode_fields.h"

namespace {

UINT32 StatusId(UINT32 pick)
{
    UINT32 n = pick % (79 + 13 + 4);
    if (n < 79) return n + 1;
    if (n < 92) return 257 + (n - 79);
    static const UINT32 odd[] = {0, 80, 270, 513};
    return odd[n - 92];
}

// The largest record of the status (every record version).
UINT32 RecordSize(UINT32 id)
{
    if (!ApiStatusIsVersioned(id)) return (UINT32)ApiStatusFixedRecordSize(id);
    INT32 most = 4;
    for (UINT32 v = 0; v < 4; v++) {
        const ApiStatusRecordVersion* r = ApiStatusRecordVersionOf(id, v);
        if (r && r->size > most) most = r->size;
    }
    return (UINT32)most;
}

std::vector<BYTE> Settings(DriverContext* ctx)
{
    std::vector<BYTE> b((BYTE*)ctx->values, (BYTE*)ctx->values + DmGetExchangeSize());
    BYTE* s3 = CtxGetDevmodeSection3(ctx);
    if (s3) b.insert(b.end(), s3, s3 + DmGetSection3Size());
    return b;
}

ApiHandle Handle()
{
    static ApiHandle h = [] {
        HANDLE p = fuzzprinter::Printer();
        ExcLibraryAttach();
        std::u16string dir = RootInstalledDriverDir(p);
        static const char ini[] = "[VPLXAPI]\r\nVPLXAPIVer=16\r\n";
        fuzzprinter::WriteFileBytes((dir + u"VX95D172.ini").c_str(), ini, sizeof ini - 1);
        fuzzprinter::Check(ApiCheckVersion("VPLX Fuzz") == 16);
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        ApiHandle handle = ApiEnable("VPLX Fuzz");
        fuzzprinter::Check(handle != 0);
        return handle;
    }();
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApiHandle h = Handle();
    if (size < 4) return 0;
    static const INT32 versions[] = {16, 16, 16, 14, 12, 9, 5, 3};
    INT32 rec[6] = {24, versions[data[0] & 7], 0, 0, 0, 0};
    ApiInit(1, rec);
    UINT32 id = StatusId(data[1]);
    BOOL isSet = (data[2] & 1) != 0;
    INT32 mode = (data[2] >> 1) & 3;
    UINT32 getVersion = data[3] & 7;
    data += 4;
    size -= 4;
    UINT32 bytes = RecordSize(id);
    std::vector<BYTE> record(bytes, 0);
    memcpy(record.data(), data, size < bytes ? size : bytes);
    // The buffer of sub-command 248 is the caller's memory: the fuzzer names none.
    if (id == 50 && bytes >= API_DRV_SIZE && RecU32(record.data(), API_DRV_OFF_SUB) == 248) {
        RecPutU32(record.data(), API_DRV_OFF_V24, RecU32(record.data(), API_DRV_OFF_V24) & ~1u);
        memset(record.data() + API_DRV_OFF_V28, 0, 12);
    }
    DriverContext* ctx = ApiContextOf(h);
    fuzzprinter::Check(ctx != NULL);
    if (isSet) {
        std::vector<BYTE> before = Settings(ctx);
        BYTE bitmap[64];
        memset(bitmap, 0xA5, sizeof bitmap);
        INT32 r = ApiSetStatus(h, id, record.data(), bitmap, mode);
        fuzzprinter::Check(r >= -1 && r <= 3);
        const ApiStatusRow* row = ApiStatusFindRow(id);
        if (r == -1 && row && row->supported && row->set && ApiIsIdEnabled(h, 1, id)) {
            fuzzprinter::Check(Settings(ctx) == before);
            UINT32 cleared = ApiGetCurrentVersion() < 6 ? 32 : 64;
            for (UINT32 i = 0; i < cleared; i++) fuzzprinter::Check(bitmap[i] == 0);
        }
    } else {
        INT32 r = ApiGetStatus(h, id, record.data(), getVersion);
        fuzzprinter::Check(r >= -1 && r <= (INT32)bytes);
        INT32 probe = ApiGetStatus(h, id, NULL, getVersion);
        fuzzprinter::Check(probe >= -1 && probe <= (INT32)bytes);
    }
    return 0;
}
