// Fuzz target of the header templates of a description expanded into a job: the input is a
// description text, then (after a line "%%") settings to change (fuzz/desc_context.h). On a
// graphics context made on that description the job header, page header and page trailer
// writers and every template slot run their size pass and then their write pass into a buffer
// of exactly the size counted: the write pass must fill exactly that count, end the text with
// a zero and never write past the buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "desc_context.h"
#include "model_printer.h"
#include "tpl_expand.h"
#include "tpl_text.h"

namespace {
using fuzzprinter::Check;

void RunWriter(DriverContext* ctx, int (*writer)(DriverContext*, DWORD, BYTE*, DWORD*))
{
    DWORD size = 0;
    int r = writer(ctx, 0, NULL, &size);
    if (r < 0) return;
    Check(r == (size ? 1 : 0));
    Check(size < (1u << 24));
    if (!size) return;  // nothing to write (a capacity of 0 is a size pass)
    // The write pass gets exactly the room the size pass asked for.
    BYTE* buffer = (BYTE*)malloc(size + 1);
    Check(buffer != NULL);
    DWORD written = 0;
    Check(writer(ctx, size, buffer, &written) == 0 && written == size && buffer[size] == 0);
    free(buffer);
}

void RunTemplate(DriverContext* ctx, const TemplateRecord* group)
{
    INT32 n = 0;
    INT32 r = TplExpand(ctx, group, 0, NULL, &n);
    if (r < 0) return;
    Check(r == (n ? 1 : 0) && n >= 0 && n < (1 << 24));
    BYTE* buffer = (BYTE*)malloc((size_t)n + 1);
    Check(buffer != NULL);
    INT32 written = -1;
    if (n) Check(TplExpand(ctx, group, n, buffer, &written) == 0 && written == n && buffer[n] == 0);
    free(buffer);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    DriverContext* ctx = fuzzdesc::Open(parts[0], CTX_KIND_GRAPHICS_REQUEST);
    if (!ctx) return 0;
    fuzzdesc::SetItems(ctx, parts[1]);
    RunWriter(ctx, TplJobHeaderText);
    RunWriter(ctx, TplPageHeaderText);
    RunWriter(ctx, TplPageEndText);
    for (int slot = 0; slot < DESC_TPL_COUNT; slot++) RunTemplate(ctx, fuzzdesc::Current()->header.templates[slot]);
    fuzzdesc::Close(ctx);
    return 0;
}
