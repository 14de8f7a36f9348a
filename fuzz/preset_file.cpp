// Fuzz target of the preset and quality files and the user's lists that point to them: a
// shipped preset file's [condition] and [disable] sections and watermark switch (the offer
// checks, and the condition terms parsed from the raw bytes), and a user settings file whose
// preset and quality entries name that file, applied, checked for read-only and given files of
// their own. The input has two parts (fuzz/model_printer.h): the preset file, then the user
// settings file. After each step every text setting ends inside its size.
#include "model_printer.h"
#include "settings/items.h"
#include "settings/storage_services.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        DriverContext* c = fuzzprinter::CreateContext(CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX);
        Check(c != NULL && c->values != NULL && c->items != NULL);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static std::vector<BYTE> defaults((BYTE*)ctx->values, (BYTE*)ctx->values + VB_BLOCK_SIZE);
    memcpy(ctx->values, defaults.data(), defaults.size());
    PresetSnapshot(ctx, NULL, 3);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    static const char16_t kPreset[] = u"C:\\fuzz\\preset.vsd";
    static const char16_t kUserCopy[] = u"C:\\fuzz\\preset.vsr";
    fuzzprinter::WriteFileBytes(kPreset, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(kUserCopy, parts[0].data(), parts[0].size());
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini && ini[0]);
    fuzzprinter::WriteFileBytes(ini, parts[1].data(), parts[1].size());

    // The terms of the raw bytes, as a condition value would hold them.
    std::string text = parts[0].substr(0, 3072);
    for (const char* p = text.c_str();;) {
        char name[260];
        BOOL negate, andOp;
        INT32 n = PresetParseConditionToken(p, name, sizeof name, &negate, &andOp);
        Check(n >= 0 && (size_t)n <= strlen(p));
        Check(strlen(name) < sizeof name);
        if (!name[0]) break;
        p += n;
    }
    PresetOfferedReason(kPreset, ctx);
    PresetCheckWatermarkOff(kUserCopy, ctx);

    // The lists: every entry the file may name, applied twice (the second time from its
    // snapshot), then the other list operations.
    for (INT32 i = 0; i < 4; i++) {
        PresetSelectIndex(ctx, i);
        PresetSelectIndex(ctx, i);
        fuzzprinter::CheckTextsEnded(ctx);
        PresetIsIndexWritable(ctx, i);
        UsetApplyQualityIndex(ctx, i);
        fuzzprinter::CheckTextsEnded(ctx);
    }
    PresetReloadFromDataDir(ctx, 0);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
